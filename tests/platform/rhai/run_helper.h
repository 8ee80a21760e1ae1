// Runs a script on a fresh engine and renders the outcome as one text, so
// tests can be tables of script and expected result.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/engine.h"

namespace rhai_test {

// The debug form of the result, or "ERR: " and the full error text.
inline std::string run(platform::rhai::Engine& e, std::string_view script) {
    auto r = e.eval(script);
    if (!r) return "ERR: " + r.error().to_string();
    return e.debug(*r);
}

inline std::string run(std::string_view script) {
    platform::rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    return run(e, script);
}

struct Case {
    char const* name;
    char const* script;
    char const* expected;
};

}  // namespace rhai_test
