// Looking into script values that may hold host objects without going
// through the engine: a property of an object map or pm object, a callback
// that is a function value or a callable pm object, and percent-decoding of
// list and cookie texts. None changes the value it inspects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

// An object map's entry (undefined included), or a host object's property
// when it is neither undefined nor an error; none otherwise.
std::optional<rhai::Value> js_get_property(rhai::Value const& value, std::string_view name);

// None: the value holds no host object. Otherwise the property, an error
// of the object's `get` reading as undefined.
std::optional<rhai::Value> host_property(rhai::Value const& value, std::string_view name);

// Calls a function value or a callable host object; anything else raises
// TypeError "callback is not a function".
rhai::NativeResult invoke_callback(rhai::CallContext& ctx, rhai::Value const& callee,
                                   std::vector<rhai::Value> args);

// "%XX" escapes decoded ("+" stays); none for a malformed escape or bytes
// that are no UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

// A function value (also in a shared cell), or a pm object that is callable.
bool is_callable_value(rhai::Value const& value);

}  // namespace domain::script::postman
