/*
 * Runs whole scripts through run_script_and_drain and checks what happens once the body has ended:
 * whether the event loop is drained, whether the hook is called, and what is skipped when the body
 * fails. A harness on virtual time carries each run, and its notes show which callbacks fired and
 * in which order. Drains are counted by replacing the script-visible drain function, which has to
 * happen after the harness is built and before the script runs. The last test stands apart and
 * checks placeholder substitution on plain text, with no engine.
 */
#include "domain/script/run_script.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/harness.h"

namespace domain::script::testing {
namespace {

using Notes = std::vector<std::string>;

// Counts the drains by standing in for js_drain_event_loop.
void count_drains(Harness& h, std::shared_ptr<int> const& drains) {
    // Still performs the real drain, so queued work runs and its error reaches the caller. The
    // count goes up first, so a drain that fails is counted too.
    h.engine.register_fn("js_drain_event_loop", {}, [loop = h.loop, drains](rhai::CallContext& ctx, auto) {
        ++*drains;
        auto drained = el::drain(loop, ctx);
        if (!drained) return rhai::NativeResult(platform::unexpected(std::move(drained.error())));
        return rhai::NativeResult(rhai::Value());
    });
}

TEST(ScriptRunAndDrain, DrainsOnlyWhenWorkIsLeft) {
    Harness h;
    auto drains = std::make_shared<int>(0);
    count_drains(h, drains);
    int hooks = 0;
    // test("t", true) settles on the spot and leaves nothing queued, so no drain is needed. The
    // hook must run all the same, once, which shows that it does not hang on the drain.
    auto r = run_script_and_drain(h.engine, h.scope, "let x = 1; note(x); test(\"t\", true);", h.loop,
                                  [&] { ++hooks; });
    ASSERT_TRUE(r);
    EXPECT_EQ(*drains, 0);
    EXPECT_EQ(hooks, 1);

    struct Case {
        char const* name;
        char const* script;
    };
    // Each script leaves exactly one kind of unfinished work behind, so a kind that the check for
    // remaining work overlooks shows up under its own name.
    Case const cases[] = {
        {"a microtask", "js_promise_then(js_promise_resolve(1), |v| ());"},
        {"a timer", "js_set_timeout(|| (), 5, []);"},
        {"a pending test", "test(\"p\", |done| ());"},
        {"an unhandled rejection", "js_promise_reject(1);"},
    };
    for (auto const& c : cases) {
        // A fresh harness for each case keeps leftover work and rows of one script from causing
        // the drain of the next.
        Harness with_work;
        auto counted = std::make_shared<int>(0);
        count_drains(with_work, counted);
        ASSERT_TRUE(with_work.run(c.script)) << c.name;
        EXPECT_EQ(*counted, 1) << c.name;
    }
}

TEST(ScriptRunAndDrain, TheDrainSeesTheScriptsFunctionsAndVariables) {
    Harness h;
    // Both callbacks run after the body has ended: Fn("later") has to find a script function by
    // name, and the closure has to reach a variable of the script's top level. The 5 ms timer
    // comes before the 6 ms one, which fixes the order of the notes.
    auto r = h.run(R"(
        let seen = "top-level";
        fn later(v) { note(`later ${v}`); }
        js_set_timeout(Fn("later"), 5, [1]);
        js_set_timeout(|| note(seen), 6, []);
        note("body ran once");
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*h.notes, (Notes{"body ran once", "later 1", "top-level"}));
}

TEST(ScriptRunAndDrain, FailuresAreNotDrained) {
    Harness h;
    auto drains = std::make_shared<int>(0);
    count_drains(h, drains);
    int hooks = 0;
    // The timer is already queued when the throw ends the body. Even at 0 ms it must not fire,
    // because a failed body skips both the drain and the hook.
    auto thrown =
        run_script_and_drain(h.engine, h.scope, "js_set_timeout(|| note(\"fired\"), 0, []); throw \"stop\";",
                             h.loop, [&] { ++hooks; });
    ASSERT_FALSE(thrown);
    EXPECT_EQ(el::error_value_text(thrown.error(), false).text(), "stop");
    EXPECT_EQ(*drains, 0);
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(h.notes->empty());

    // The missing parenthesis fails the parse, so nothing of the script runs and no note is added.
    auto parse = h.run("note(\"never\"");
    ASSERT_FALSE(parse);
    EXPECT_EQ(parse.error().kind, rhai::ErrorKind::Parsing);
    EXPECT_TRUE(h.notes->empty());

    // Positions stay as written: the error is on line 3.
    auto line = h.run("let a = 1;\nlet b = 2;\nmissing_fn();");
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error().pos.line, 3u);
}

TEST(ScriptRunAndDrain, ARepeatedTextRunsAfreshInEachEngine) {
    // The same text in new engines: each run finds its own engine's
    // functions, its own scope and its own script functions.
    std::string const script = R"(
        fn twice(v) { v * 2 }
        let total = twice(base());
        note(total);
        js_set_timeout(|| note(`later ${twice(total)}`), 1, []);
    )";
    // Three different bases make a value or function carried over from an earlier engine visible.
    // For base 5, `total` is twice(5) = 10 and the timer notes twice(10) = 20, giving "10" and
    // "later 20".
    for (int base : {1, 5, 7}) {
        Harness h;
        h.engine.register_fn("base", {}, [base](rhai::CallContext&, std::span<rhai::Value* const>) {
            return rhai::NativeResult(rhai::Value::integer(base));
        });
        auto r = h.run(script);
        ASSERT_TRUE(r) << r.error().to_string();
        EXPECT_EQ(*h.notes, (Notes{std::to_string(base * 2), "later " + std::to_string(base * 4)}));
        EXPECT_EQ(h.scope.get("total")->deref().as_int(), base * 2);
    }
    // Limits are part of what a text compiles to.
    for (std::size_t limit : {0u, 3u, 0u}) {
        // Zero means no limit. The literal has 9 characters, so it fails under a limit of 3.
        // Running the same text with 0, 3 and 0 would expose a compiled form reused without regard
        // to the limit: the second run would pass, or the third would fail.
        Harness h;
        h.engine.limits.max_string_size = limit;
        auto r = h.run("note(\"long text\");");
        EXPECT_EQ(r.has_value(), limit == 0) << limit;
    }
}

TEST(ScriptPlaceholders, FillsWhatTheMapHolds) {
    // "loop" holds a placeholder of its own to show that inserted text is not expanded again, and
    // the empty key is what {{}} looks up.
    PlaceholderValues values{{"host", "example.com"}, {"empty", ""}, {"", "nameless"}, {"loop", "{{host}}"}};
    struct Case {
        char const* text;
        char const* result;
    };
    // A name runs from the first {{ to the next }}, with spaces around it ignored. In
    // "{{a{{host}}" the name is therefore "a{{host", which the map lacks, so the whole text stays,
    // inner {{host}} included. A known name with an empty value does disappear, while an unknown
    // or unclosed one is left as written.
    Case const cases[] = {
        {"no braces", "no braces"},
        {"https://{{host}}/x", "https://example.com/x"},
        {"{{ host }}", "example.com"},
        {"{{ missing }}", "{{ missing }}"},
        {"a{{empty}}b", "ab"},
        {"{{}}", "nameless"},
        {"{{loop}}", "{{host}}"},
        {"{{host", "{{host"},
        {"x {{host}} {{", "x example.com {{"},
        {"{{a{{host}}", "{{a{{host}}"},
        {"}}{{host}}{{", "}}example.com{{"},
    };
    for (auto const& c : cases) EXPECT_EQ(substitute_placeholders(c.text, &values), c.result) << c.text;
    // A null map means no substitution, and the text comes back unchanged.
    EXPECT_EQ(substitute_placeholders("{{host}}", nullptr), "{{host}}");
}

}  // namespace
}  // namespace domain::script::testing
