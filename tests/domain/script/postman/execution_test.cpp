/*
 * Checks pm.execution: choosing the next request, reading the location, skipping the request and
 * running another one. Scripts act through the run's journal and event loop, so most checks read a
 * journal snapshot or the loop's queues after the script ends. skipRequest stops the script by
 * raising a special error value, and whether it exists depends on the phase and the skip policy.
 * runRequest ends in the engine function run_request, which stub_run_request replaces with a fixed
 * answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/js/ops.h"
#include "domain/script/postman/execution.h"
#include "domain/script/postman/members.h"
#include "domain/script/run_state.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
namespace rhai = platform::rhai;

// `run_request` answering with a fixed object, recording what it was asked.
void stub_run_request(PmRun& run, std::shared_ptr<std::vector<std::string>> asked, Value answer) {
    run.engine.register_fn(
        "run_request", {rhai::ParamType::any_value()},
        [asked, answer](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
            // Reads the id as a text, which works for runRequest(42) because the number has been
            // turned into "42" by then.
            asked->push_back(a[0]->deref().text());
            // An undefined answer is the stub's switch for failure; any other answer is returned
            // as it is.
            if (answer.is_unit())
                return platform::unexpected(rhai::runtime_error(Value::string("runRequest(x) failed: boom")));
            return answer;
        });
}

Value map_of(std::vector<std::pair<std::string, Value>> entries) {
    rhai::Map map;
    for (auto& [k, v] : entries) map.set(k, std::move(v));
    return Value::map(std::move(map));
}

TEST(PmExecution, SetNextRequestAndLocation) {
    pm::PmRunContext context;
    context.location_path = {"A", "B", "C"};
    PmRun run(false, context);
    EXPECT_EQ(run.run("pm.execution.setNextRequest(); 1"), "1");
    // A missing argument is recorded as a request named "undefined", as JavaScript would turn it
    // into text; it does not mean stop.
    EXPECT_EQ(run.journal->snapshot().next_request.name, "undefined");
    EXPECT_EQ(run.run("pm.execution.setNextRequest(3); 1"), "1");
    EXPECT_EQ(run.journal->snapshot().next_request.name, "3");
    EXPECT_FALSE(run.journal->snapshot().stop_execution);
    // Null is the one argument tried here that ends the run: it sets stop_execution and leaves no
    // named request, whereas 3 became the name "3".
    EXPECT_EQ(run.run("pm.execution.setNextRequest(js_null()); 1"), "1");
    EXPECT_TRUE(run.journal->snapshot().stop_execution);
    EXPECT_EQ(run.journal->snapshot().next_request.kind, domain::response::NextRequestChoice::Kind::None);

    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"let l = pm.execution.location; [l.length, l[\"0\"], l[\"+1\"], l[\"01\"], l[\"3\"], l[\"-1\"], "
         "l.current]",
         "[3, \"A\", \"B\", \"B\", (), (), ()]"},
        {"to_string(pm.execution.location)", "\"A,B,C\""},
        {"js_object_keys(pm.execution)",
         "[\"skipRequest\", \"location\", \"setNextRequest\", \"runRequest\"]"},
        {"pm_invoke(pm.execution.location)", "error: TypeError: ExecutionLocation is not a function"},
        {"[pm.execution.other, pm.execution.location.other]", "[(), ()]"},
        {"pm_invoke(pm.execution)", "error: TypeError: Execution is not a function"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    EXPECT_EQ(run.engine.debug(pm::PmExecutionLocation({"A", "B"}, std::nullopt).to_json()),
              "[\"A\", \"B\"]");

    // With no path in the context the location still exists and is merely empty, so scripts can
    // read its length without a check.
    PmRun plain;
    EXPECT_EQ(plain.run("let l = pm.execution.location; [l.length, l.current, to_string(l)]"),
              "[0, (), \"\"]");
}

TEST(PmExecution, SkipRequestByPhase) {
    PmRun before;
    // Fills both queues first, one timer and one microtask, so that the later emptiness checks
    // prove skipRequest cleared them.
    before.run("js_set_timeout(|| 1, 0, []); js_promise_then(js_promise_resolve(1), |v| v);");
    EXPECT_FALSE(before.loop->timers.empty());
    EXPECT_FALSE(before.loop->microtasks.empty());
    std::string skipped = before.run("pm.execution.skipRequest(); 1");
    EXPECT_EQ(skipped.rfind("error: ", 0), 0u) << skipped;
    EXPECT_TRUE(before.journal->snapshot().skip_request);
    EXPECT_TRUE(before.loop->timers.empty());
    EXPECT_TRUE(before.loop->microtasks.empty());
    // The run recognises the signal by its value.
    auto r = before.engine.eval_with_scope(before.scope, "pm.execution.skipRequest()");
    ASSERT_FALSE(r);
    EXPECT_TRUE(domain::script::is_skip_request_signal(r.error()));

    // In the tests phase the method does not exist at all: the call raises an ordinary TypeError
    // and the journal stays unmarked.
    PmRun tests(true);
    EXPECT_EQ(tests.run("pm.execution.skipRequest()"),
              "error: TypeError: pm.execution.skipRequest is not a function");
    EXPECT_FALSE(tests.journal->snapshot().skip_request);

    // The policy overrides the phase in both directions: never removes the method from a run that
    // would have it, and always provides it even in the tests phase.
    pm::PmRunContext never;
    never.skip_policy = pm::PmSkipPolicy::never;
    PmRun nowhere(false, never);
    EXPECT_EQ(nowhere.run("pm.execution.skipRequest()"),
              "error: TypeError: pm.execution.skipRequest is not a function");

    pm::PmRunContext always;
    always.skip_policy = pm::PmSkipPolicy::always;
    PmRun any_phase(true, always);
    // No script went through run() on this object, so pm has to be put into the scope by hand
    // before the direct evaluation.
    any_phase.sandbox.push_pm(any_phase.scope, "");
    EXPECT_TRUE(domain::script::is_skip_request_signal(
        any_phase.engine.eval_with_scope(any_phase.scope, "pm.execution.skipRequest()").error()));
}

TEST(PmExecution, RunRequest) {
    auto asked = std::make_shared<std::vector<std::string>>();
    PmRun run;
    // The answer's number becomes the response code, its reason phrase is looked up (201 gives
    // Created), and json() parses the text field.
    stub_run_request(run, asked,
                     map_of({{"status", Value::integer(201)}, {"text", Value::string("{\"a\":1}")}}));
    EXPECT_EQ(run.run("let r = js_await(pm.execution.runRequest(42)); [r.code, r.status, r.json().a]"),
              "[201, \"Created\", 1]");
    EXPECT_EQ(*asked, (std::vector<std::string>{"42"}));
    for (char const* script :
         {"js_await(pm.execution.runRequest())", "js_await(pm.execution.runRequest(\"\"))"})
        EXPECT_EQ(run.run(script), "error: Error: runRequest: collection request id not provided") << script;
    // The size is still 1 because both calls were refused before run_request was reached. This has
    // to be checked here, since the later runs add to the same list.
    EXPECT_EQ(asked->size(), 1u);

    PmRun text_status;
    // A status given as text is not converted to a number, so the code is undefined and the reason
    // is Unknown.
    stub_run_request(text_status, asked, map_of({{"status", Value::string("200")}}));
    EXPECT_EQ(text_status.run("let r = js_await(pm.execution.runRequest(\"x\")); [r.code, r.status]"),
              "[(), \"Unknown\"]");

    PmRun text_answer;
    // A bare text is not an answer a response can be built from, so awaiting it fails.
    stub_run_request(text_answer, asked, Value::string("ok"));
    EXPECT_EQ(text_answer.run("js_await(pm.execution.runRequest(\"x\"))").rfind("error: ", 0), 0u);

    PmRun failing;
    stub_run_request(failing, asked, Value());
    // The message from run_request passes through the promise unchanged, with no error type added
    // in front.
    EXPECT_EQ(failing.run("js_await(pm.execution.runRequest(\"x\"))"), "error: runRequest(x) failed: boom");

    pm::PmRunContext context;
    context.disabled_apis = {"execution.runRequest"};
    PmRun disabled(false, context);
    // A disabled method must vanish from every route: it reads as undefined, is left out of the
    // keys, and cannot be called by name either, as the next check shows.
    EXPECT_EQ(disabled.run("let kept = pm.execution.runRequest; [kept, js_object_keys(pm.execution)]"),
              "[(), [\"skipRequest\", \"location\", \"setNextRequest\"]]");
    EXPECT_EQ(disabled.run("pm_call_method(pm.execution, \"runRequest\")"),
              "error: TypeError: Execution.runRequest is not a function");
}

}  // namespace
