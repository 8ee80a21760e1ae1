// An engine with the library emulations registered as the core registry
// registers them (lodash_call, then crypto-js, moment and lodash), for tests
// that call them from Rhai written the way translated scripts do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/crypto_js/register.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/lodash/lodash.h"
#include "domain/script/moment/moment.h"
#include "platform/rhai/format.h"

namespace library_test {

namespace rhai = platform::rhai;

inline rhai::Engine library_engine() {
    rhai::Engine engine = js_test::script_engine();
    engine.register_fn(
        "lodash_call", {rhai::ParamType::of(rhai::Kind::String), rhai::ParamType::of(rhai::Kind::Array)},
        [](rhai::CallContext& ctx, std::span<rhai::Value* const> args) {
            return domain::script::lodash::call(ctx, args[0]->deref().text(), args[1]->deref().items());
        });
    domain::script::crypto_js::register_fns(engine);
    domain::script::moment::register_fns(engine);
    domain::script::lodash::register_fns(engine);
    return engine;
}

// The debug text of the script's value, or "error: " and the thrown text.
inline std::string run(rhai::Engine& engine, std::string const& script) {
    auto r = engine.eval(script);
    if (!r) return "error: " + js_test::error_text(r.error());
    return engine.debug(*r);
}

inline std::string run(std::string const& script) {
    auto engine = library_engine();
    return run(engine, script);
}

// The expected text "error" alone stands for any engine error (a call
// that matches no registration, a missing setter).
struct Case {
    std::string script;
    std::string expected;
};

inline void expect_result(std::string const& actual, std::string const& expected, std::string const& script) {
    if (expected == "error")
        EXPECT_TRUE(actual.starts_with("error: ")) << script << " gave " << actual;
    else
        EXPECT_EQ(actual, expected) << script;
}

}  // namespace library_test
