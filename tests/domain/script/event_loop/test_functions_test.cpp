/*
 * Runs scripts that call test, assert and assert_eq, then compares the result rows with the
 * expected list, in order and down to the error text. Harness::run executes the body and then
 * drains the loop, so tests that finish through a timer or a promise are settled by the time
 * rows() copies the list. When the body fails there is no drain, and waiting rows keep their
 * initial state. The syntax handed to the harness decides the order of the rows and the wording of
 * engine errors.
 */
#include "domain/script/test_functions.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/harness.h"

namespace domain::script::testing {
namespace {

using opencollection::ScriptSyntax;
using response::TestResult;

// Leaving out the error means that the row must carry none, which is the case for passing rows.
TestResult row(std::string name, bool passed, std::optional<std::string> error = std::nullopt) {
    return TestResult{std::move(name), passed, std::move(error), {}, false};
}

TEST(ScriptTestFunctions, PlainChecksAndBodies) {
    Harness h;
    // With three arguments the message comes second and the condition last. A throw inside a test
    // body must fail just that row; the note at the end proves that the script went on.
    auto r = h.run(R"(
        test("true", true);
        test("false", false);
        test("message", "it broke", false);
        test("message passing", "unused", true);
        test("returns nothing", || ());
        test("returns zero", || 0);
        test("returns false", || false);
        test("returns text", || "yes");
        test("throws", || { throw "Error: boom" });
        test("throws object", || { throw #{message: "m"} });
        note("still running");
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    // A body's return value counts as the verdict: nothing returned passes, as does non-empty
    // text, while 0 and false both fail, each with its own message. The message given to a passing
    // check is dropped, and a thrown object contributes its `message` member.
    EXPECT_EQ(h.rows(), (std::vector<TestResult>{
                            row("true", true),
                            row("false", false, "assertion failed"),
                            row("message", false, "it broke"),
                            row("message passing", true),
                            row("returns nothing", true),
                            row("returns zero", false, "assertion returned falsy"),
                            row("returns false", false, "assertion failed"),
                            row("returns text", true),
                            row("throws", false, "Error: boom"),
                            row("throws object", false, "m"),
                        }));
    EXPECT_EQ(*h.notes, (std::vector<std::string>{"still running"}));
}

TEST(ScriptTestFunctions, AssertAndAssertEq) {
    Harness h;
    // A failed assertion throws as well as adding a row, so the two inside try blocks let the
    // script continue and the bare assert(false) ends it.
    auto r = h.run(R"(
        assert(true);
        assert(true, "fine");
        assert_eq([1, 2], [1, 2]);
        try { assert(false, "custom"); } catch (e) { note(e); }
        try { assert_eq("a", "b"); } catch (e) { note(e); }
        assert(false);
        note("not reached");
    )");
    ASSERT_FALSE(r);
    EXPECT_EQ(el::error_value_text(r.error(), false).text(), "assert failed");
    // The two passing assert calls leave no row, while the passing assert_eq does. For the bare
    // assert(false) the texts differ: the row says "assert(false)" and the error that ends the
    // script says "assert failed".
    EXPECT_EQ(h.rows(), (std::vector<TestResult>{
                            row("assert_eq", true),
                            row("assert", false, "custom"),
                            row("assert_eq", false, "assert_eq failed: \"a\" != \"b\""),
                            row("assert", false, "assert(false)"),
                        }));
    EXPECT_EQ(*h.notes, (std::vector<std::string>{"custom", "assert_eq failed: \"a\" != \"b\""}));
    // The name has to be text. With a number no registered form matches, so the engine reports an
    // unknown function and not a failed test.
    auto missing = h.run("test(1, true);");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, rhai::ErrorKind::FunctionNotFound);
}

TEST(ScriptTestFunctions, AsynchronousTests) {
    Harness h;
    // Covers both ways to finish late: a body that takes `done`, and a body that returns a
    // promise. A falsy argument to done.call means success, and later calls have no effect. A
    // done-style body can also fail without calling `done`, by returning false or by throwing.
    auto r = h.run(R"(
        test("done later", |done| js_set_timeout(|| done.call(), 10, []));
        test("done with error", |done| js_set_timeout(|| done.call(#{message: "late failure"}), 5, []));
        test("done with falsy", |done| { done.call(0); done.call("ignored second call"); });
        test("done never", |done| ());
        test("done-style returns false", |done| false);
        test("done-style throws", |done| { throw "sync throw" });
        test("promise resolved by a timer", || js_promise_new(|res, rej| js_set_timeout(res, 20, [true])));
        test("promise rejected", || js_promise_reject("no"));
        test("promise resolved false", || js_promise_resolve(false));
        test("promise never settles", || js_promise_new(|res, rej| ()));
        test("async body", || js_async(|| { let v = js_await(js_promise_resolve(2)); v == 2 }));
        note("end of body");
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    std::string never(el::kNeverFinished);
    // Rows stand in the order of the test calls, not of completion: "done later" finishes at 10 ms
    // and still precedes "done with error", which finishes at 5 ms. The two tests that nothing can
    // settle get the never-finished text once the loop has run out of work.
    EXPECT_EQ(h.rows(), (std::vector<TestResult>{
                            row("done later", true),
                            row("done with error", false, "late failure"),
                            row("done with falsy", true),
                            row("done never", false, never),
                            row("done-style returns false", false, "assertion failed"),
                            row("done-style throws", false, "sync throw"),
                            row("promise resolved by a timer", true),
                            row("promise rejected", false, "no"),
                            row("promise resolved false", false, "assertion failed"),
                            row("promise never settles", false, never),
                            row("async body", true),
                        }));
}

TEST(ScriptTestFunctions, RowsStayRunningWhenTheScriptFails) {
    Harness h;
    // The throw ends the body before a drain, so the 0 ms timer does not fire and nothing settles
    // the waiting test.
    auto r = h.run(R"(
        js_set_timeout(|| note("never fires"), 0, []);
        test("waits", |done| ());
        throw "body failed";
    )");
    ASSERT_FALSE(r);
    // The row is already in the list while its test waits, failed and with this text, so a run cut
    // short still shows it.
    EXPECT_EQ(h.rows(), (std::vector<TestResult>{row("waits", false, "the test is still running")}));
    EXPECT_TRUE(h.notes->empty());
}

TEST(ScriptTestFunctions, BrunoOrdersRowsByAwaitEpoch) {
    Harness h(ScriptSyntax::bruno);
    auto r = h.run(R"(
        test("passes first", || true);
        test("fails second", || false);
        js_await(js_promise_resolve(1));
        test("after an await", || true);
        test("async", || js_async(|| { js_await(1); js_await(2); true }));
        test("fails last", || false);
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    std::vector<std::string> names;
    for (auto const& t : h.rows()) names.push_back(t.name);
    // Failures move ahead of passes, but only within their own side of the top-level await. The
    // pair before it becomes "fails second", "passes first"; of the three after it "fails last"
    // comes first and the two passing rows follow.
    EXPECT_EQ(names, (std::vector<std::string>{"fails second", "passes first", "fails last", "after an await",
                                               "async"}));

    // The default syntax keeps the order of the calls, even with a failure after a pass.
    Harness rhai_order;
    ASSERT_TRUE(rhai_order.run("test(\"a\", || true); test(\"b\", || false);"));
    EXPECT_EQ(rhai_order.rows()[0].name, "a");
}

TEST(ScriptTestFunctions, JavaScriptDialectMessages) {
    Harness h(ScriptSyntax::postman);
    // Reading a member of () is an engine error, and the row must show it in the wording of the
    // harness's dialect instead of the engine's own.
    ASSERT_TRUE(h.run("test(\"reads undefined\", || { let x = (); x.id });"));
    EXPECT_EQ(h.rows()[0].error, "TypeError: Cannot read properties of undefined (reading 'id')");
    Harness b(ScriptSyntax::bruno);
    ASSERT_TRUE(b.run("test(\"unknown\", || missing_fn(1));"));
    EXPECT_EQ(b.rows()[0].error, "TypeError: not a function");
}

}  // namespace
}  // namespace domain::script::testing
