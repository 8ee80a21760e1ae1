/*
 * Runs scripts that call the promise, await, request and test functions, and checks what these
 * return, throw or pass to callbacks. The scripts report through note, so the expected lists also
 * show whether a callback ran inside the call or after it. Test rows, logged rejections and
 * promise ids are read from the harness once the script is done.
 */
#include "domain/script/event_loop/functions.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/harness.h"

namespace domain::script::testing {
namespace {

using Notes = std::vector<std::string>;

// Notes from the script body come first, those from promise callbacks after it. An executor that
// is no function throws at the call, while an error thrown inside one rejects the promise, or has
// no effect once res was called. json and text read the body and text fields, and a missing body
// gives ().
TEST(ScriptPromiseFunctions, ExecutorAndConversions) {
    Harness h;
    auto r = h.run(R"(
        try { js_promise_new(5); } catch (e) { note(e); }
        js_promise_catch(js_promise_new(|res, rej| { throw "executor threw" }), |e| note(e));
        js_promise_then(js_promise_new(|res, rej| { res.call(1); throw "ignored" }), |v| note(`kept ${v}`));
        let p = js_promise_resolve(3);
        note(p.to_string());
        note(type_of(js_promise_resolve()));
        js_promise_then(js_promise_resolve(), |v| note(`undefined is ${type_of(v)}`));
        note(json(#{body: 1, text: "t"}));
        note(text(#{body: 1, text: "t"}));
        note(type_of(json(#{})));
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*h.notes, (Notes{"TypeError: Promise resolver is not a function", "[object Promise]", "Promise",
                               "1", "t", "()", "executor threw", "kept 1", "undefined is ()"}));
    // A promise given to js_promise_resolve comes back as itself.
    auto id = h.loop->create_promise();
    EXPECT_EQ(h.loop->promise_resolve(el::promise_value(id)), id);
}

TEST(ScriptPromiseFunctions, AwaitThrowsTheReason) {
    Harness h;
    // The reason is thrown as it is, so the catch block can read e.code from the object.
    auto r = h.run(R"(
        try { js_await(js_promise_reject(#{code: 7})); } catch (e) { note(e.code); }
        try { js_await(js_promise_new(|res, rej| ())); } catch (e) { note(e); }
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*h.notes, (Notes{"7", "await: the promise never settles (nothing is left to run)"}));
    // The awaited rejection counts as handled.
    EXPECT_TRUE(h.log->empty());
}

TEST(ScriptPromiseFunctions, SendRequestCallbacks) {
    Harness deferred;
    // The call returns before its callback runs, and queued microtasks go first. After a failure
    // the callback gets the error text and (), and the call returns ().
    auto r = deferred.run(R"(
        let answer = js_send_request(#{url: "u"}, |e, res| note(`callback ${e} ${res.status}`));
        js_promise_then(js_promise_resolve(1), |v| note("microtask"));
        note(`returned ${answer.status}`);
        let failed = js_send_request(#{fail: "offline"}, |e, res| note(`failed ${e} ${type_of(res)}`));
        note(type_of(failed));
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*deferred.notes,
              (Notes{"returned 200", "()", "microtask", "callback null 200", "failed offline ()"}));

    Harness immediate(opencollection::ScriptSyntax::bruno);
    // In Bruno syntax the callback runs inside the call, so an error it throws reaches the
    // caller's try. A failure gives null where the deferred form gives ().
    r = immediate.run(R"(
        js_send_request(#{url: "u"}, |e, res| note(`callback ${res.status}`));
        note("after");
        let failed = js_send_request(#{fail: "offline"}, |e, res| note(`failed ${e} ${type_of(res)}`));
        note(type_of(failed));
        try { js_send_request(#{url: "u"}, |e, res| { throw "callback threw" }); } catch (e) { note(e); }
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*immediate.notes,
              (Notes{"callback 200", "after", "failed offline null", "null", "callback threw"}));
}

// Nothing, 0, an empty text and null pass the test; a filled text or an object fails it with its
// message. The first call of done decides, so the second cannot undo "first".
TEST(ScriptPromiseFunctions, CompletionCallbackValues) {
    Harness h;
    auto r = h.run(R"(
        test("no argument", |done| done.call());
        test("zero", |done| done.call(0));
        test("empty text", |done| done.call(""));
        test("null", |done| done.call(js_promise_settle(0, true)));
        test("error text", |done| done.call("bad"));
        test("error object", |done| done.call(#{message: "obj"}));
        test("twice", |done| { done.call("first"); done.call(); });
    )");
    ASSERT_TRUE(r) << r.error().to_string();
    std::vector<std::pair<bool, std::optional<std::string>>> outcomes;
    for (auto const& row : h.rows()) outcomes.emplace_back(row.passed, row.error);
    using O = std::pair<bool, std::optional<std::string>>;
    EXPECT_EQ(outcomes,
              (std::vector<O>{O{true, std::nullopt}, O{true, std::nullopt}, O{true, std::nullopt},
                              O{true, std::nullopt}, O{false, "bad"}, O{false, "obj"}, O{false, "first"}}));
}

}  // namespace
}  // namespace domain::script::testing
