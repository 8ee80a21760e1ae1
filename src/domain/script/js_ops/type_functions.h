// Questions about values and objects for translated code and Rhai scripts:
// truthiness, loose value equality, delete, Object.values, Object.entries
// and Object.assign, instanceof, and typeof with its variants.
#pragma once

#include <string>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

// A copy of a map without the key's entry; any other value as it is.
rhai::Value js_delete(rhai::Value const& object, rhai::Value const& key);
rhai::Value object_values(rhai::Map const& map);
rhai::Value object_entries(rhai::Map const& map);
// A copy of the target with every entry of each map source stored into it.
rhai::Map object_assign(rhai::Map target, std::vector<rhai::Value> const& sources);
bool js_instanceof(rhai::Value const& value, rhai::Value const& constructor);
// typeof with classes and callable host objects as "function" and arrays
// as "object".
std::string js_typeof(rhai::Value const& value);
bool js_type_is(rhai::Value const& value, std::string_view type_name);

// Truthiness, loose equality, delete, Object.values, Object.entries and
// instanceof.
std::vector<js::Registration> object_registrations();
// Object.assign and typeof with its variants.
std::vector<js::Registration> type_registrations();

}  // namespace domain::script::js_ops
