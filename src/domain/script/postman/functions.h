// The native functions translated Postman scripts call by name, bound to one
// run's sandbox state: the test functions behind `pm.test`, the top-level
// globals (`pm_global_*`, `js_call_global` and the variable resolver that
// makes the sandbox globals readable as plain variables), the legacy-use
// hook and the inert library function.
#pragma once

#include "domain/script/postman/sandbox.h"
#include "platform/rhai/engine.h"

namespace domain::script::postman {

// Replaces the engine's variable resolver with the sandbox's.
void register_pm_functions(rhai::Engine& engine, SharedPmState const& state);

// "<name> is not defined" for a call of a name that is neither a global
// nor a function of the engine.
rhai::NativeResult call_global(rhai::CallContext& ctx, PmSandboxState& state, std::string const& name,
                               std::vector<rhai::Value> args);

}  // namespace domain::script::postman
