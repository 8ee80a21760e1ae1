// Functions that tie a translated script to state outside it: Bruno's
// response query, the Postman vault (entries kept as Globals variables
// named "vault:<key>", read and written through the run's variable
// functions) and `then` on a plain value.
#pragma once

#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

rhai::NativeResult vault_get(rhai::CallContext& ctx, rhai::Value const& key);
rhai::NativeResult vault_set(rhai::CallContext& ctx, rhai::Value const& key, rhai::Value value);
rhai::NativeResult vault_unset(rhai::CallContext& ctx, rhai::Value const& key);

// The response query and the vault's get, set and unset.
std::vector<js::Registration> query_and_vault_registrations();
// `then` on a value that is no promise.
js::Registration then_registration();

}  // namespace domain::script::js_ops
