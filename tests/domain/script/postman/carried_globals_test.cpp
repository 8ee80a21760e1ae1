// Sandbox globals passed from one script of a run to the next: what the
// next script finds, and that what passes holds nothing of the engine that
// made it (the next script may run on another thread).
#include "domain/script/postman/carried_globals.h"

#include <gtest/gtest.h>

#include "domain/script/run_script.h"
#include "platform/rhai/ast.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

using domain::script::SandboxGlobals;

// A run whose scripts share the given globals, started with them.
struct CarriedRun : PmRun {
    explicit CarriedRun(std::shared_ptr<SandboxGlobals> const& globals)
        : PmRun(false, {}, [&](domain::script::ScriptRunState& run) { run.sandbox_globals = globals; }) {
        pm::take_run_globals(*sandbox.state);
    }
    // Runs the text as a phase runs a script, through the compiled-program
    // cache.
    void script(std::string const& text) {
        if (!scope.contains("pm")) sandbox.push_pm(scope, text);
        auto ran = domain::script::run_script_and_drain(engine, scope, text, loop, {});
        ASSERT_TRUE(ran) << ran.error().to_string();
    }
    void leave() { pm::leave_run_globals(*sandbox.state); }
};

rhai::Value const& stored(SandboxGlobals const& globals, std::string_view name) {
    for (auto const& [key, value] : globals.values)
        if (key == name) return value;
    static rhai::Value const none;
    ADD_FAILURE() << "nothing stored as " << name;
    return none;
}

rhai::Value const& member(rhai::Value const& object, std::string_view name) {
    auto const* v = object.deref().entries().find(name);
    static rhai::Value const none;
    return v ? *v : none;
}

TEST(CarriedGlobals, TheNextScriptFindsWhatAnEarlierOneAssigned) {
    auto globals = std::make_shared<SandboxGlobals>();
    {
        CarriedRun first(globals);
        first.script(R"(pm_global_set("utils", #{ ok: || true, n: 1 }); pm_global_set("count", 1);)");
        // Declared for the script, never assigned: nothing to hand on.
        first.script(R"(pm_global_declare("flag");)");
        first.leave();
    }
    {
        CarriedRun second(globals);
        EXPECT_EQ(second.run("utils.ok.call()"), "true");
        // A change made here reaches the scripts after this one.
        second.script(R"(utils.n += 1; pm_global_set("count", count + 1);)");
        EXPECT_EQ(second.run("flag"), "error: Variable not found: flag (line 1, position 1)");
        second.leave();
    }
    CarriedRun third(globals);
    EXPECT_EQ(third.run("[utils.n, count]"), "[2, 2]");
    ASSERT_EQ(globals->values.size(), 2u);
}

TEST(CarriedGlobals, WhatPassesSharesNoCountedValueWithTheScriptThatMadeIt) {
    auto globals = std::make_shared<SandboxGlobals>();
    CarriedRun first(globals);
    // A text, a closure that captured a variable of the script, and an
    // object held twice.
    first.script(R"(let step = 10;
                    pm_global_set("o", #{ text: "made here", add: |x| x + step });
                    let o = pm_global_get("o");
                    pm_global_set("pair", [o, o]);)");
    // And an object that holds itself.
    for (auto& [name, value] : first.sandbox.state->globals)
        if (name == "o") value.deref().entries().set("self", value);
    first.leave();
    auto const& held = *first.sandbox.state->global("o");
    auto const& passed = stored(*globals, "o");
    EXPECT_NE(held.object(), passed.object());
    EXPECT_NE(member(held, "text").object(), member(passed, "text").object());
    EXPECT_NE(member(held, "add").object(), member(passed, "add").object());
    auto const& fn = member(passed, "add").deref().fn_ptr();
    ASSERT_FALSE(fn.curried.empty());
    EXPECT_NE(fn.curried.front().object(), member(held, "add").deref().fn_ptr().curried.front().object());
    // What it shares inside itself it still shares.
    EXPECT_EQ(member(passed, "self").object(), passed.object());
    auto const& pair = stored(*globals, "pair").deref().items();
    auto const& held_pair = first.sandbox.state->global("pair")->deref().items();
    ASSERT_EQ(pair.size(), 2u);
    ASSERT_EQ(held_pair[0].object(), held_pair[1].object());
    EXPECT_EQ(pair[0].object(), pair[1].object());
    EXPECT_NE(pair[0].object(), held_pair[0].object());

    CarriedRun second(globals);
    EXPECT_EQ(second.run("[o.add.call(1), o.self.text, pair[1].text]"), R"([11, "made here", "made here"])");
    // The cycles go, so that the objects do.
    for (auto* state : {first.sandbox.state.get(), second.sandbox.state.get()})
        for (auto& [name, value] : state->globals)
            if (name == "o") value.deref().entries().remove("self");
    for (auto& [name, value] : globals->values)
        if (name == "o") value.deref().entries().remove("self");
}

TEST(CarriedGlobals, AFunctionThatPassesOnTakesItsProgramOutOfThisThreadsCache) {
    auto globals = std::make_shared<SandboxGlobals>();
    std::string const text = R"(pm_global_set("f", || 1);)";
    rhai::Program const* first_program = nullptr;
    {
        CarriedRun first(globals);
        first.script(text);
        first.leave();
        first_program = stored(*globals, "f").deref().fn_ptr().def->program;
    }
    // The same text again on this thread compiles anew, so no other run's
    // script shares the program the passed function runs in.
    CarriedRun again(std::make_shared<SandboxGlobals>());
    again.script(text);
    EXPECT_NE(again.sandbox.state->global("f")->deref().fn_ptr().def->program, first_program);
}

}  // namespace
}  // namespace pm_test
