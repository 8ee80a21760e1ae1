// An engine with the core registry of a run of the given syntax (the
// registrars of other modules are the recording stand-ins), a stand-in for
// the run's variable functions over a map, and helpers that run Rhai
// snippets written the way translated scripts call the core functions.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/script/js_ops/core_registry.h"
#include "domain/script/js_ops/outside_stubs.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/format.h"

namespace js_ops_test {

namespace rhai = platform::rhai;
using domain::opencollection::ScriptSyntax;

struct CoreEngine {
    rhai::Engine engine;
    // The variables the stand-in `set_global_var` wrote (names to debug texts).
    std::shared_ptr<std::map<std::string, rhai::Value>> globals =
        std::make_shared<std::map<std::string, rhai::Value>>();

    explicit CoreEngine(ScriptSyntax syntax = ScriptSyntax::postman) {
        auto resolver = std::make_shared<domain::script::Interpolator const>(
            [](std::string_view text) { return "resolved " + std::string(text); });
        auto steps = domain::script::js_ops::core_registry_steps(
            syntax, resolver, [](rhai::Engine&) { calls().push_back("register_cookie_api"); });
        domain::script::js_ops::register_core_steps(engine, steps);
        auto vars = globals;
        engine.register_fn("vars_has", {rhai::ParamType::of(rhai::Kind::String)},
                           [vars](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               return rhai::Value::boolean(vars->contains(a[0]->deref().text()));
                           });
        engine.register_fn("get_var", {rhai::ParamType::of(rhai::Kind::String)},
                           [vars](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               auto it = vars->find(a[0]->deref().text());
                               return it == vars->end() ? rhai::Value() : it->second;
                           });
        engine.register_fn("set_global_var",
                           {rhai::ParamType::of(rhai::Kind::String), rhai::ParamType::any_value()},
                           [vars](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               (*vars)[a[0]->deref().text()] = *a[1];
                               return rhai::Value();
                           });
        engine.register_fn("unset_global_var", {rhai::ParamType::of(rhai::Kind::String)},
                           [vars](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               vars->erase(a[0]->deref().text());
                               return rhai::Value();
                           });
    }

    // The debug text of the script's value, or "error: " and the thrown
    // text (the engine's own text for its own errors).
    std::string run(std::string const& script) {
        auto r = engine.eval(script);
        if (!r) {
            auto const& inner = r.error().innermost();
            if (inner.kind == rhai::ErrorKind::Runtime) return "error: " + rhai::display_text(inner.value);
            return "error: " + inner.text_without_position();
        }
        return engine.debug(*r);
    }
};

struct ScriptCase {
    char const* script;
    char const* expected;
};

// Each script through one engine of the syntax: its value's debug text or
// its error, as `CoreEngine::run` gives them.
inline void run_cases(std::vector<ScriptCase> const& cases, ScriptSyntax syntax = ScriptSyntax::postman) {
    CoreEngine core(syntax);
    for (auto const& c : cases) EXPECT_EQ(core.run(c.script), c.expected) << c.script;
}

}  // namespace js_ops_test
