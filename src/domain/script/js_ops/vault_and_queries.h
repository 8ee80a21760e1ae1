// Functions that tie a translated script to state outside it: Bruno's
// response query, the Postman vault (entries kept as Globals variables
// named "vault:<key>", read and written through the run's variable
// functions) and `then` on a plain value. Rows 39 to 44 of the core
// registry.
#pragma once

#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

rhai::NativeResult vault_get(rhai::CallContext& ctx, rhai::Value const& key);
rhai::NativeResult vault_set(rhai::CallContext& ctx, rhai::Value const& key, rhai::Value value);
rhai::NativeResult vault_unset(rhai::CallContext& ctx, rhai::Value const& key);

// Rows 39 to 43.
std::vector<js::Registration> query_and_vault_registrations();
// Row 44.
js::Registration then_registration();

}  // namespace domain::script::js_ops
