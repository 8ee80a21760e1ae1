/*
 * Checks the sandbox as a whole: the `pm` object, its members for each kind of run, the test
 * runner, legacy names, script globals, and what is read back or released at the end. Most tests
 * drive a `PmRun` and then look at what the script left behind in the test rows, the journal or
 * the sandbox state. Calls on one `PmRun` share a scope and a sandbox, so several tests depend on
 * their order. Journal and results are read under their locks.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/members.h"
#include "domain/script/postman/pm.h"
#include "domain/script/postman/run_sandbox.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// A test result cut down to the fields compared here. `skipped` comes last with a default, so the
// expected lists can leave it out. Equality covers the four fields.
struct SandboxRow {
    std::string name;
    bool passed;
    std::optional<std::string> error;
    bool skipped = false;
    friend bool operator==(SandboxRow const&, SandboxRow const&) = default;
    // gtest uses this to print rows when a comparison fails; a row without an error shows "-".
    friend std::ostream& operator<<(std::ostream& out, SandboxRow const& r) {
        return out << "{" << r.name << ", " << r.passed << ", " << r.error.value_or("-") << ", " << r.skipped
                   << "}";
    }
};

// Keeps the order in which the results were recorded, which the tests rely on.
std::vector<SandboxRow> rows_of(PmRun& run) {
    std::vector<SandboxRow> out;
    for (auto const& r : run.rows()) out.push_back({r.name, r.passed, r.error, r.skipped});
    return out;
}

TEST(PmSandbox, GlobalsAtCreationAndLocalIds) {
    PmRun a;
    std::vector<std::string> names;
    for (auto const& [name, value] : a.sandbox.state->globals) names.push_back(name);
    // The names are compared as a list, so a new global or another order fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"Buffer", "File", "Blob", "atob", "btoa"}));
    PmRun b;
    auto id_of = [](PmRun& run) {
        return pm::as_host<pm::PmVariableScope>(run.sandbox.root->members().variables)->id;
    };
    std::string ia = id_of(a), ib = id_of(b);
    EXPECT_EQ(ia.size(), 36u);
    // In the 8-4-4-4-12 text form of a UUID, the character at index 14 is the version digit, here
    // 4 for a random one.
    EXPECT_EQ(ia[14], '4');
    EXPECT_NE(ia, ib);
}

// `PmRun` pushes `pm` when the scope doesn't have it yet, so the scripts below work on one object.
// A name that isn't set is left out of the keys of `info`. Assigning to `pm.request` or to an
// unknown member is ignored without an error. Calling `pm.require` fails as a non-function,
// because this run has no package library.
TEST(PmSandbox, PushPmOncePerScope) {
    PmRun run;
    EXPECT_EQ(run.run("pm.info.eventName"), "\"prerequest\"");
    // The scope has pm now; a second script keeps the same one.
    EXPECT_EQ(run.run("pm.info.requestName"), "()");
    auto info = run.sandbox.root->members().info;
    EXPECT_EQ(info->keys(), (std::vector<std::string>{"eventName", "iteration", "iterationCount"}));
    EXPECT_EQ(run.engine.debug(info->to_json()),
              "#{\"eventName\": \"prerequest\", \"iteration\": 0, \"iterationCount\": 0}");
    EXPECT_EQ(run.run("pm_invoke(pm)"), "error: TypeError: Postman is not a function");
    EXPECT_EQ(run.run("pm_invoke(pm.info)"), "error: TypeError: Info is not a function");
    EXPECT_EQ(run.run("pm.request = 1; pm.fresh = 2; [type_of(pm.request), pm.fresh]"), "[\"Object\", ()]");
    EXPECT_EQ(run.run("pm.require()"), "error: TypeError: Postman.require is not a function");
    std::size_t count = 0;
    for (auto const& name : {"pm"})
        if (run.scope.contains(name)) ++count;
    EXPECT_EQ(count, 1u);
}

// A member that the run doesn't offer is undefined and also left out of the keys. The first run
// has neither a response nor a package library; the second has both but switches "vault" off
// through `disabled_apis`.
TEST(PmRoot, KeysAndMembersByRun) {
    PmRun before;
    EXPECT_EQ(before.run("pm.response"), "()");
    auto keys = before.sandbox.root->keys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "response"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "require"), keys.end());
    EXPECT_EQ(before.run("pm.require"), "()");
    EXPECT_EQ(keys.front(), "info");

    pm::PmRunContext context;
    context.disabled_apis = {"vault"};
    context.package_library = true;
    PmRun after(true, context);
    EXPECT_EQ(after.run("type_of(pm.response)"), "\"Object\"");
    EXPECT_EQ(after.run("pm.vault"), "()");
    auto all = after.sandbox.root->keys();
    EXPECT_NE(std::find(all.begin(), all.end(), "response"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "require"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), "vault"), all.end());
    EXPECT_EQ(after.run("pm.info.eventName"), "\"test\"");
}

// Null means that no request follows. Other values are turned into text: 7 becomes "7" and a call
// without an argument becomes "undefined". Spaces are kept, since the name is not trimmed.
TEST(PmRoot, NextRequestChoices) {
    using domain::response::NextRequestChoice;
    struct Case {
        std::string script;
        NextRequestChoice expected;
    };
    Case const cases[] = {
        {"pm.setNextRequest(js_null())", NextRequestChoice::none()},
        {"pm.setNextRequest(7)", NextRequestChoice::named("7")},
        {"pm.setNextRequest()", NextRequestChoice::named("undefined")},
        {"pm.setNextRequest(\" padded \")", NextRequestChoice::named(" padded ")},
        {"pm.execution.setNextRequest(js_null())", NextRequestChoice::none()},
    };
    for (auto const& c : cases) {
        PmRun run;
        EXPECT_EQ(run.run(c.script), "()") << c.script;
        // Declared after `run`, so the lock is released before the run and its journal go away.
        std::lock_guard lock(run.journal->journal_lock);
        EXPECT_EQ(run.journal->contents.next_request, c.expected) << c.script;
    }
}

// The callbacks finish their tests in different ways: by returning, by throwing, by calling `done`
// at once, or by leaving `done` to be called later. Text thrown in the form "Error: late" is split
// into a name and a message, but plain text has neither, which gives "undefined: undefined".
// `pm_test_done` with an unknown index such as 999 is ignored.
TEST(PmTestRunner, SyncAsyncAndThrowingTests) {
    PmRun run;
    std::string script = R"(
        pm.test("no callback");
        pm.test("number callback", 42);
        pm_test(());
        pm_test(js_null());
        pm_test(5);
        pm.test("passes", || { 1 });
        pm.test("throws", || { not_defined_anywhere() });
        pm.test("thrown text", || { throw "plain" });
        let d1 = (); let d2 = ();
        pm.test("first async", |done| { d1 = done; });
        pm.test("second async", |done| { d2 = done; });
        pm.test("done twice", |done| { done.call(); done.call(); });
        pm.test("done then throw", |done| { done.call(); throw "Error: late"; });
        pm.test("throw then done", |done| { d1.call("ignored?"); throw "Error: early"; });
        let d3 = ();
        pm.test("throw, its done later", |done| { d3 = done; throw "Error: first"; });
        d3.call();
        d2.call(js_null());
        pm_test_done(999);
        pm_test_index()
    )";
    // The counter goes up once for each registered test, whatever comes of it. There are 14 tests
    // but 15 rows, because "done then throw" records both a pass and a failure.
    EXPECT_EQ(run.run(script), "14");
    // Rows stand in the order in which tests complete. "first async" is registered ninth, but it
    // waits for `d1`, which is called inside "throw then done", so its row lands just before that
    // one. "second async" completes last of all, when `d2` gets null.
    std::vector<SandboxRow> expected = {
        {"no callback", true, std::nullopt},
        {"number callback", true, std::nullopt},
        {"undefined", true, std::nullopt},
        {"null", true, std::nullopt},
        {"5", true, std::nullopt},
        {"passes", true, std::nullopt},
        {"throws", false, "TypeError: not_defined_anywhere is not a function"},
        {"thrown text", false, "undefined: undefined"},
        {"done twice", true, std::nullopt},
        {"done then throw", true, std::nullopt},
        {"done then throw", false, "Error: late"},
        // The first async test completes from inside the last one's callback.
        {"first async", false, "ignored?"},
        {"throw then done", false, "Error: early"},
        // Failed when it threw: the later done adds no passing result.
        {"throw, its done later", false, "Error: first"},
        {"second async", true, std::nullopt},
    };
    EXPECT_EQ(rows_of(run), expected);
}

// Undefined, null, false, 0 and empty text given to `done` mean success. Other text becomes the
// error message, and an object is turned into text, so its `message` is not used.
TEST(PmTestRunner, AsyncDoneValues) {
    PmRun run;
    std::string script = R"(
        let ds = [];
        for name in ["none", "null", "false", "zero", "empty", "text", "error"] {
            pm.test(name, |done| { ds.push(done); });
        }
        ds[0].call(); ds[1].call(js_null()); ds[2].call(false); ds[3].call(0); ds[4].call("");
        ds[5].call("went wrong"); ds[6].call(#{ message: "m" });
        ds[6].call("again");
        pm_test_skip(());
        pm_test_index()
    )";
    // Seven tests and one skip. The second call of the last `done` adds neither a count nor a row.
    EXPECT_EQ(run.run(script), "8");
    auto rows = rows_of(run);
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(rows[i].passed) << rows[i].name;
    EXPECT_EQ(rows[5].error, "went wrong");
    EXPECT_FALSE(rows[6].passed);
    EXPECT_EQ(rows[6].error, "[object Object]");
    // A skipped test counts as passed and carries the skip flag as well.
    EXPECT_EQ(rows[7], (SandboxRow{"undefined", true, std::nullopt, true}));
}

// Running out of operations can't be caught by `pm.test`. The error ends the whole script, so no
// row is written and the final 1 is never reached.
TEST(PmTestRunner, UncatchableErrorsEndTheScript) {
    PmRun run;
    // Low enough for the endless loop to stop quickly.
    run.engine.limits.max_operations = 2000;
    std::string out = run.run(R"(pm.test("spins", || { loop { } }); 1)");
    EXPECT_TRUE(out.starts_with("error: ")) << out;
    EXPECT_TRUE(run.rows().empty());
}

// Entries put into `tests` turn into rows when they are flushed, not when they are assigned, so
// "c" comes first although it is called last in the script.
TEST(PmTestRunner, LegacyTestsEntries) {
    PmRun run;
    EXPECT_EQ(run.run("tests[\"a\"] = true; tests.b = 0; pm.test(\"c\"); 1"), "1");
    pm::flush_legacy_tests(*run.sandbox.state);
    // The second flush must add nothing; otherwise "a" and "b" would be there twice.
    pm::flush_legacy_tests(*run.sandbox.state);
    std::vector<SandboxRow> expected = {
        {"c", true, std::nullopt},
        {"a", true, std::nullopt},
        {"b", false, "AssertionError: expected 0 to be truthy"},
    };
    EXPECT_EQ(rows_of(run), expected);
    // Flushed entries count as tests too: one from `pm.test` and two from `tests`.
    EXPECT_EQ(run.sandbox.state->test_counter, 3u);
}

// With the directive, `tests` doesn't exist, so the assignment fails and nothing is left to flush.
// Both quote styles work, each in its own run because `pm` is pushed once per scope.
TEST(PmTestRunner, Sandbox2DirectiveHasNoLegacyGlobals) {
    for (std::string directive : {"\"use sandbox2\";", "'use sandbox2';"}) {
        PmRun run;
        std::string out = run.run(directive + " tests[\"a\"] = true; 1");
        EXPECT_TRUE(out.starts_with("error: ")) << out;
        pm::flush_legacy_tests(*run.sandbox.state);
        EXPECT_TRUE(run.rows().empty());
    }
    // The directive has to be the very first thing in the script: a leading space or a comment
    // line turns it into ordinary text.
    EXPECT_FALSE(pm::opens_with_sandbox2(" \"use sandbox2\";"));
    EXPECT_FALSE(pm::opens_with_sandbox2("// c\n'use sandbox2';"));
    pm::PmRunContext off;
    // The context setting removes the legacy names as well, with no directive needed.
    off.legacy_sandbox_off = true;
    PmRun run(false, off);
    EXPECT_TRUE(run.run("tests").starts_with("error: "));
}

// The rows share one run and build on each other, so their order matters. Declaring `g` again
// keeps its 5. `let g = 1` hides the global from the script but doesn't change it, as
// `pm_global_get` still gives 5. `arr` is changed in place: it starts as [1], is [1, 2] after one
// push and has length 3 after the next.
TEST(PmGlobals, DeclareSetGetAndResolver) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    Case const cases[] = {
        {"pm_global_get(\"g\")", "()"},
        {"pm_global_declare(\"g\"); pm_global_get(\"g\")", "()"},
        {"pm_global_set(\"g\", 5)", "5"},
        {"g", "5"},
        {"pm_global_declare(\"g\"); g", "5"},
        {"let g = 1; g", "1"},
        {"pm_global_get(\"g\")", "5"},
        {"pm_global_set(\"arr\", [1]); arr.push(2); pm_global_get(\"arr\")", "[1, 2]"},
        {"arr.push(3); arr.len()", "3"},
        {"never_set", "error: Variable not found: never_set (line 1, position 1)"},
        {"type_of(atob)", "\"Object\""},
        {"js_call_global(\"nope\", [])", "error: ReferenceError: nope is not defined"},
        {"fn twice(x) { x * 2 } js_call_global(\"twice\", [4])", "8"},
        {"pm_test_done(\"1\")", "error"},
        {"pm_library_function().call().call() == ()", "false"},
        {"let f = || atob; f.call() == ()", "false"},
    };
    for (auto const& c : cases) {
        std::string out = run.run(c.script);
        // The bare word "error" accepts whatever message follows the prefix; the other rows
        // compare the full text.
        if (c.expected == "error")
            EXPECT_TRUE(out.starts_with("error: ")) << c.script << " gave " << out;
        else
            EXPECT_EQ(out, c.expected) << c.script;
    }
}

// The resolver is a fallback for names that the scope doesn't know. Returning nothing lets the
// usual "not found" error stand.
TEST(PmGlobals, EngineResolverIsAskedLast) {
    platform::rhai::Engine engine;
    std::vector<std::string> asked;
    engine.set_variable_resolver([&](std::string_view name) -> std::optional<Value> {
        asked.emplace_back(name);
        if (name == "known") return Value::integer(7);
        return std::nullopt;
    });
    EXPECT_EQ(engine.eval("known + 1")->as_int(), 8);
    EXPECT_EQ(engine.eval("let known = 1; known")->as_int(), 1);
    EXPECT_FALSE(engine.eval("unknown").has_value());
    // A copied engine takes the resolver with it, and both write to the same `asked` list, which
    // the lambda holds by reference.
    platform::rhai::Engine copy = engine;
    EXPECT_EQ(copy.eval("known")->as_int(), 7);
    copy.set_variable_resolver({});
    EXPECT_FALSE(copy.eval("known").has_value());
    // Of the five evaluations three reach the resolver: the one with a local `let known` finds its
    // variable first, and the last one runs after the resolver was removed.
    EXPECT_EQ(asked, (std::vector<std::string>{"known", "unknown", "known"}));
}

// The script makes `pm` reachable from the sandbox in three ways: as a global, as a `tests` entry,
// and from a closure inside an array. Without teardown these references would keep the state
// alive.
TEST(PmSandbox, CyclesThroughTheSandboxAreBrokenAtTeardown) {
    std::weak_ptr<pm::PmSandboxState> weak;
    {
        PmRun run;
        // A weak pointer, so the test itself doesn't keep the state alive.
        weak = run.sandbox.state;
        EXPECT_EQ(
            run.run("pm_global_set(\"keep\", pm); tests[\"self\"] = pm; pm_global_set(\"fns\", [|| pm]); 1"),
            "1");
    }
    // Must stand outside the inner block, since teardown happens in the destructor of `run`.
    EXPECT_TRUE(weak.expired());
}

// Reads the request twice from one sandbox, first before a script has run and then after an edit,
// to show that reading it changes nothing and that the original stays available.
TEST(PmSandbox, RequestReadBackAfterTheScript) {
    domain::request::RequestState request;
    request.method = "post";
    request.url = "https://x.test/a?b=1";
    request.headers = {{"A", "1", "", true}, {"B", "2", "", false}};
    request.body = "raw text";
    auto state = domain::script::new_script_run_state();
    state.syntax = domain::script::ScriptSyntax::postman;
    auto results = std::make_shared<domain::script::TestResultList>();
    auto journal = std::make_shared<domain::script::ScriptVarJournal>();
    auto loop = std::make_shared<domain::script::event_loop::EventLoop>(results);
    domain::script::PostmanSandboxInputs in{
        journal, results, state, domain::script::ScriptKind::before_request, loop, {}, request, nullptr};
    auto sandbox = pm::make_postman_sandbox(in);

    auto untouched = sandbox->request_state();
    ASSERT_TRUE(untouched);
    // The method is normalised when the request object is built, so it differs from the "post"
    // passed in even without a script.
    EXPECT_EQ(untouched->method, "POST");
    EXPECT_EQ(untouched->url, untouched->created_url);
    ASSERT_EQ(untouched->headers.size(), 2u);
    EXPECT_EQ(untouched->headers[0].key, "A");
    EXPECT_FALSE(untouched->headers[0].disabled);
    EXPECT_TRUE(untouched->headers[1].disabled);
    EXPECT_EQ(untouched->body_mode, "raw");
    EXPECT_EQ(untouched->body_text, untouched->created_body);

    auto engine = js_test::script_engine();
    sandbox->register_functions(engine);
    platform::rhai::Scope scope;
    std::string script = "pm.request.url.addQueryParams(\"c=2\");";
    sandbox->push_pm(scope, script);
    ASSERT_TRUE(engine.eval_with_scope(scope, script));
    auto edited = sandbox->request_state();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->url, "https://x.test/a?b=1&c=2");
    // The URL follows the edit while `created_url` keeps its first value, so comparing the two
    // tells that the script changed the URL.
    EXPECT_EQ(edited->created_url, untouched->created_url);
}

// Six uses give four lines: the repeated "environment" is reported once, and "postman.__execution"
// gives no warning. Names with a known replacement mention it; "postman" has none.
TEST(PmSandbox, LegacyUseWarnsOncePerName) {
    // Copies the lines under the journal's lock, so they can be compared after it is released.
    auto lines_of = [](PmRun& run) {
        std::lock_guard lock(run.journal->journal_lock);
        return run.journal->contents.console_lines;
    };
    PmRun run;
    EXPECT_EQ(
        run.run("pm_legacy_use(\"environment\"); pm_legacy_use(\"environment\"); pm_legacy_use(\"postman\"); "
                "pm_legacy_use(\"postman.__execution\"); pm_legacy_use(\"CryptoJS\"); "
                "pm_legacy_use(\"postman.setNextRequest\")"),
        "()");
    EXPECT_EQ(
        lines_of(run),
        (std::vector<std::string>{
            "[WARN] Using \"environment\" is deprecated. Use \"pm.environment\" instead.",
            "[WARN] Using \"postman\" is deprecated.",
            "[WARN] Using \"CryptoJS\" is deprecated. Use global \"crypto\" object instead.",
            "[WARN] Using \"postman.setNextRequest\" is deprecated. Use \"pm.execution.setNextRequest()\" "
            "instead.",
        }));
    // Once the body is done, later callbacks write nothing.
    pm::flush_legacy_tests(*run.sandbox.state);
    // "tests" was not used before, so the count stays at 4 because of the flush and not because
    // the name was already reported.
    run.run("pm_legacy_use(\"tests\")");
    EXPECT_EQ(lines_of(run).size(), 4u);

    // Under the directive the call itself still works and gives undefined, but no warning is
    // written.
    PmRun sandbox2;
    EXPECT_EQ(sandbox2.run("\"use sandbox2\"; pm_legacy_use(\"environment\")"), "()");
    EXPECT_TRUE(lines_of(sandbox2).empty());
}

}  // namespace
