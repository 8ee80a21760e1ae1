// Runs a script on a fresh engine and renders the outcome as one text, so
// tests can be tables of script and expected result.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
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

// Each case on a fresh engine, or all on the given one.
inline void run_table(std::span<Case const> cases) {
    for (auto const& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.name << ": " << c.script;
}
inline void run_table(std::initializer_list<Case> cases) {
    run_table(std::span<Case const>(cases.begin(), cases.size()));
}
inline void run_table(platform::rhai::Engine& e, std::span<Case const> cases) {
    for (auto const& c : cases) EXPECT_EQ(run(e, c.script), c.expected) << c.name << ": " << c.script;
}
inline void run_table(platform::rhai::Engine& e, std::initializer_list<Case> cases) {
    run_table(e, std::span<Case const>(cases.begin(), cases.size()));
}

}  // namespace rhai_test
