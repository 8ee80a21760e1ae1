// An engine with the value model's two registrars for tests that run Rhai
// snippets written the way translated JavaScript calls them.
#pragma once

#include <string>

#include "domain/script/js/builtin_registry.h"
#include "domain/script/js/null.h"
#include "domain/script/objects/object_model_registry.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/format.h"

namespace js_test {

inline void register_script_fns(platform::rhai::Engine& engine) {
    domain::script::js::register_js_builtin_fns(engine);
    domain::script::objects::register_js_object_model_fns(engine);
    // The core registry gives scripts null; the snippets need it too.
    engine.register_fn("js_null", {},
                       [](platform::rhai::CallContext&, std::span<platform::rhai::Value* const>) {
                           return platform::rhai::NativeResult(domain::script::js::js_null());
                       });
}

inline platform::rhai::Engine script_engine() {
    platform::rhai::Engine engine;
    register_script_fns(engine);
    return engine;
}

// The thrown text of an error (a JavaScript error's "Kind: message"), or
// the engine's own text for other errors.
inline std::string error_text(platform::rhai::EvalError const& error) {
    auto const& inner = error.innermost();
    if (inner.kind == platform::rhai::ErrorKind::Runtime) return platform::rhai::display_text(inner.value);
    return inner.to_string();
}

// The debug text of the script's value, or "error: " and the error's text.
inline std::string run_script(std::string const& script) {
    auto engine = script_engine();
    auto r = engine.eval(script);
    if (!r) return "error: " + error_text(r.error());
    return platform::rhai::debug_text(*r);
}

}  // namespace js_test
