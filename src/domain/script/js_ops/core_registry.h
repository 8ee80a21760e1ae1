// The core script library of every script run: the 138 native functions
// translated scripts call by name (operators and conversions, toFixed,
// typeof and instanceof, the Postman-only Sugar helpers, vault, header
// rows, URL, form, JSON, JSON Schema, regex, hash and encoding functions,
// chai helpers, the Node and npm module emulations), registered in a fixed
// order together with the cookie, object-model, chai, Bruno-object,
// crypto-js, moment, lodash and built-in registrars.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/script/js/registration.h"
#include "domain/script/js_ops/random_values.h"
#include "domain/script/run_state.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;
using opencollection::ScriptSyntax;

// One step of the registration: a run of native functions, or a call of
// another module's registrar (named for the record).
struct RegistryStep {
    std::vector<js::Registration> functions;
    std::string registrar;
    std::function<void(rhai::Engine&)> call;
};

// The steps in their order for a run of that syntax, with `resolver` behind
// `dynamic`; `cookie_registrar` registers the run's cookie-jar functions.
std::vector<RegistryStep> core_registry_steps(ScriptSyntax syntax,
                                              std::shared_ptr<Interpolator const> resolver,
                                              std::function<void(rhai::Engine&)> cookie_registrar);

// Registers the whole core library into a run's new engine, by the run's
// syntax, with its placeholder interpolator behind `dynamic` and its cookie
// jar behind the cookie functions.
void register_core_fns(rhai::Engine& engine, ScriptRunState const& run);

// Runs the steps on a new engine. The JSON Schema errors that this thread's
// last run kept are dropped first, so no run sees another's.
void register_core_steps(rhai::Engine& engine, std::vector<RegistryStep> const& steps);

}  // namespace domain::script::js_ops
