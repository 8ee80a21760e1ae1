/*
 * Runs small scripts through the before-request runner and checks what comes back: the
 * next-request, stop and skip choices, the length of a sleep, waits cut short by the run's stop
 * flag, and one request running another. run_level runs a single script and returns its outcome.
 * CollectionHook plays the collection: a script's run_request reaches its resolver, which starts
 * another script run that is given the same resolver and can so nest further. For that, a test
 * stores the result of hook() in `self` and in the state before it runs a script. LateStop sets
 * the stop flag from a second thread.
 */
#include "domain/script/runner_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <thread>

#include "domain/script/phases.h"
#include "domain/script/pre_request.h"
#include "stand_ins.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using testing::before;
using testing::InstalledStandIns;
using testing::level;
using testing::SenderStandIn;

// The request lives only for this call, so a script's changes to it are dropped and tests look at
// the outcome. The state comes by value, which lets one prepared state serve several runs, and the
// default argument is evaluated anew on each call.
ScriptChainOutcome run_level(std::string code, ScriptRunState state = new_script_run_state()) {
    request::RequestState request;
    SenderStandIn sender;
    return run_pre_request_script(level({before(std::move(code))}).scripts, request, sender.sender(), state,
                                  installed_engine_groups());
}

// Names are trimmed, the last name wins and a number becomes text. Unit, JS null or no argument
// asks for a stop and leaves an earlier name in place, so "a" followed by unit gives both
// named("a") and stop. The closure `f` is there because Rhai turns a captured variable into a
// shared value, and a shared unit has to count as unit too.
TEST(ScriptRunnerControl, ChoicesAreRecordedForTheRun) {
    InstalledStandIns stand_ins;
    struct Case {
        char const* script;
        NextRequestChoice next;
        bool stop;
        bool skip;
    } const cases[] = {
        {R"(set_next_request("  Login  ");)", NextRequestChoice::named("Login"), false, false},
        {R"(set_next_request("a"); set_next_request("b");)", NextRequestChoice::named("b"), false, false},
        {R"(set_next_request("a"); set_next_request(());)", NextRequestChoice::named("a"), true, false},
        {"set_next_request(3);", NextRequestChoice::named("3"), false, false},
        {"let x = (); let f = || x; set_next_request(x);", NextRequestChoice::not_set(), true, false},
        {"set_next_request();", NextRequestChoice::not_set(), true, false},
        {"set_next_request(js_null());", NextRequestChoice::not_set(), true, false},
        {R"(set_next_request("a"); let n = js_null(); set_next_request(n);)", NextRequestChoice::named("a"),
         true, false},
        {"stop_execution();", NextRequestChoice::not_set(), true, false},
        {"skip_request(); skip_request();", NextRequestChoice::not_set(), false, true},
    };
    for (auto const& c : cases) {
        auto outcome = run_level(c.script);
        EXPECT_FALSE(outcome.failure) << c.script << ": " << outcome.failure.value_or("");
        EXPECT_EQ(outcome.next_request, c.next) << c.script;
        EXPECT_EQ(outcome.stop, c.stop) << c.script;
        EXPECT_EQ(outcome.skip, c.skip) << c.script;
    }
}

TEST(ScriptRunnerControl, SleepIsClamped) {
    InstalledStandIns stand_ins;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_level("sleep(-5); sleep(0);").failure);
    // Unclamped, -5 would ask for ages; the minute is only far past any
    // delay of a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
}

// Checks the clamp as arithmetic, without waiting: below zero gives 0, above 5000 gives 5000, so
// 5000 and 5001 both wait 5000 ms. INT64_MAX covers an overflow on the way to a duration.
TEST(ScriptRunnerControl, SleepWaitsAtMostFiveSeconds) {
    struct Case {
        std::int64_t asked;
        std::chrono::milliseconds waits;
    } const cases[] = {
        {-5, std::chrono::milliseconds(0)},           {0, std::chrono::milliseconds(0)},
        {1200, std::chrono::milliseconds(1200)},      {5000, std::chrono::milliseconds(5000)},
        {5001, std::chrono::milliseconds(5000)},      {60000, std::chrono::milliseconds(5000)},
        {INT64_MAX, std::chrono::milliseconds(5000)},
    };
    for (auto const& c : cases) EXPECT_EQ(script_sleep_duration(c.asked), c.waits) << c.asked;
}

// A collection of requests for run_request: each runs its before-request
// scripts for real; the chain refuses cycles and more than eight levels as
// the application's hook does.
struct CollectionHook {
    std::map<std::string, std::string> scripts;  // request name -> before-request script
    std::map<std::string, response::ResponseRecord> answers;
    // Names of the requests now running, outermost first. It starts with the caller, so its size
    // is one more than the number of nested requests.
    std::vector<std::string> chain;
    // One entry per call, refused calls included, because it is filled before the checks.
    std::vector<std::vector<variables::VariableChange>> handed;
    // Given to each nested run, so that the caller's flag also ends a wait inside the request it
    // runs.
    platform::http::StopFlag stop;
    std::size_t deepest = 0;

    // Restarts the chain but keeps `handed` and `deepest`. The lambda captures a bare `this`: the
    // resolver must not be called once the collection is gone, and storing it in `self` makes no
    // ownership cycle.
    std::shared_ptr<RunRequestResolver const> hook(std::string const& caller) {
        chain = {caller};
        return std::make_shared<RunRequestResolver const>(
            [this](std::string_view name, std::vector<variables::VariableChange> const& changes)
                -> platform::Result<response::ResponseRecord> {
                handed.push_back(changes);
                if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
                    std::string text = "runRequest cycle: ";
                    for (auto const& n : chain) text += n + " \u2192 ";
                    return platform::fail(text + std::string(name));
                }
                // The caller counts in the size. With Main and seven nested requests it is 8 and
                // an eighth may start; with eight nested it is 9 and the call is refused.
                if (chain.size() > 8)
                    return platform::fail("runRequest nested more than 8 deep at " + std::string(name));
                auto it = scripts.find(std::string(name));
                if (it == scripts.end())
                    return platform::fail("runRequest target not found: " + std::string(name));
                // Pushed only after the three refusals above, so a refused call leaves the chain
                // as it was and the pop after the run removes just this name.
                chain.emplace_back(name);
                deepest = std::max(deepest, chain.size());
                auto state = new_script_run_state();
                state.stop = stop;
                // Read through `this` when the call happens, since `self` gets its value only
                // after hook() has returned.
                state.run_request = self;
                auto vars = std::make_shared<variables::ScriptVariables>();
                vars->insert_entries(changes);
                state.variables = vars;
                request::RequestState request;
                SenderStandIn sender;
                auto outcome =
                    run_pre_request_chain({}, level({before(it->second)}), request, sender.sender(), state);
                chain.pop_back();
                response::ResponseRecord record;
                if (auto answer = answers.find(std::string(name)); answer != answers.end())
                    record = answer->second;
                else {
                    record.status = 200;
                    record.view.body = R"({"from":")" + std::string(name) + "\"}";
                }
                // A failed script puts its message in the record, even over a prepared answer, and
                // brings back neither test results nor variables. The call itself still returns a
                // record; fail() is kept for refusals, which reach the calling script in a
                // different wording.
                if (!outcome) {
                    record.error = outcome.error().message;
                    return record;
                }
                record.test_results = outcome->test_results;
                record.variable_changes = outcome->variable_changes;
                for (auto const& [n, v] : outcome->runtime_values.values) {
                    variables::VariableChange set;
                    set.name = n;
                    set.value = v;
                    record.variable_changes.push_back(set);
                }
                return record;
            });
    }
    std::shared_ptr<RunRequestResolver const> self;
};

// Sets the flag a little after the call starts; the waits below would take
// hours without it.
struct LateStop {
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own copy of the shared pointer. `flag` has to be declared first,
    // because members are initialised in declaration order and this initialiser reads it.
    std::thread setter{[flag = flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        flag->store(true);
    }};
    // Destroying a std::thread that is still joinable ends the program, so the join is required.
    ~LateStop() { setter.join(); }
};

// Each wait sits in a script `try` followed by set_var("after", true). The stop must surface as a
// failure all the same, and neither `after` nor `fired` may reach the outcome.
TEST(ScriptCancel, WaitsEndWithTheRunsStopAndScriptsCannotCatchIt) {
    InstalledStandIns stand_ins;
    CollectionHook collection;
    // The promise resolves after 10000000 ms, close to three hours, so run_request comes back
    // early only if the stop reaches the inner run.
    collection.scripts["Slow"] =
        "js_await(js_promise_new(|resolve, reject| js_set_timeout(resolve, 10000000, [])));";
    struct Case {
        char const* name;
        char const* wait;
    } const cases[] = {
        {"sleep", "sleep(5000);"},
        {"timer", "js_set_timeout(|| set_var(\"fired\", 1), 10000000, []);"},
        {"awaited timer",
         "js_await(js_promise_new(|resolve, reject| js_set_timeout(resolve, 10000000, [])));"},
        {"run_request", "run_request(\"Slow\");"},
    };
    for (auto const& c : cases) {
        LateStop stop;
        collection.stop = stop.flag;
        auto state = new_script_run_state();
        state.stop = stop.flag;
        collection.self = collection.hook("Main");
        state.run_request = collection.self;
        auto start = std::chrono::steady_clock::now();
        auto outcome =
            run_level(std::string("try { ") + c.wait + " } catch { } set_var(\"after\", true);", state);
        auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(outcome.failure) << c.name;
        EXPECT_TRUE(outcome.runtime_values.values.empty()) << c.name;
        // Far past any delay of a busy machine, far short of the timers; a
        // sleep is five seconds at most, so the test below sees it end.
        EXPECT_LT(waited, std::chrono::minutes(1)) << c.name;
    }
}

TEST(ScriptCancel, TheStopEndsASleepUnderWay) {
    LateStop stop;
    std::promise<bool> done;
    auto slept = done.get_future();
    // The detached thread owns the promise and a copy of the flag, so it touches nothing on this
    // test's stack even if the test has given up. The ASSERT on the wait guards get(), which would
    // block until the hour is over.
    std::thread([flag = stop.flag, done = std::move(done)]() mutable {
        done.set_value(sleep_unless_stopped(std::chrono::hours(1), flag));
    }).detach();
    // The minute keeps a sleep that missed the stop from holding the test.
    ASSERT_EQ(slept.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_FALSE(slept.get());
}

TEST(ScriptRunRequest, WithoutAHookTheRequestIsNotPartOfACollection) {
    InstalledStandIns stand_ins;
    auto outcome = run_level(R"(run_request("Other");)");
    EXPECT_EQ(outcome.failure,
              "before-request script: Runtime error: "
              "runRequest is unavailable: this request is not part of a collection (line 1, position 1)");
}

// The two variables set before the call are handed over in the order they were set, each with its
// scope. Token reads both, and its own `token` is visible to the caller's get_var afterwards. The
// name is trimmed before the lookup and the second argument has no effect. `region` is absent from
// the runtime values because it has environment scope.
TEST(ScriptRunRequest, VariablesTravelBothWaysAndResultsAreNested) {
    InstalledStandIns stand_ins;
    CollectionHook collection;
    collection.scripts["Token"] = R"(
        test("caller's variable", get_var("user") == "ann" && get_var("region") == "eu");
        set_var("token", "t-" + get_var("user"));
    )";
    auto state = new_script_run_state();
    collection.self = collection.hook("Main");
    state.run_request = collection.self;
    auto outcome = run_level(R"(
        set_var("user", "ann");
        set_env_var("region", "eu");
        let res = run_request(" Token ", #{ignored: true});
        set_var("seen", get_var("token"));
        set_var("codes", `${res.status}/${res.code}/${res.body.from}`);
    )",
                             state);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    ASSERT_EQ(collection.handed.size(), 1u);
    auto const& handed = collection.handed[0];
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].name, "user");
    EXPECT_EQ(handed[0].scope, variables::VarScope::Request);
    EXPECT_EQ(handed[1].name, "region");
    EXPECT_EQ(handed[1].scope, variables::VarScope::Environment);
    NamedValues expected = {
        {"user", "ann"}, {"token", "t-ann"}, {"seen", "t-ann"}, {"codes", "200/200/Token"}};
    EXPECT_EQ(outcome.runtime_values.values, expected);
    EXPECT_EQ(testing::row_texts(outcome.nested_results), std::vector<std::string>{"caller's variable ok"});
}

// A refusal by the hook reaches `catch` as its bare text, while an error in the returned record is
// wrapped as "runRequest(name) failed:", with the name as the script wrote it, blanks included. In
// the A case B's and A's scripts each end uncaught, which adds a prefix and a position twice; the
// outer script catches its error, so that level adds neither.
TEST(ScriptRunRequest, RefusalsAndFailuresBecomeScriptErrorsWithoutAKindWord) {
    InstalledStandIns stand_ins;
    CollectionHook collection;
    collection.scripts["A"] = R"(run_request("B");)";
    collection.scripts["B"] = R"(run_request("A");)";
    collection.scripts["Down"] = "";
    response::ResponseRecord down;
    down.error = "connection refused";
    collection.answers["Down"] = down;
    collection.scripts["Quiet"] = "";
    // A record with neither a status nor an error set: the call succeeds and gives the script
    // unit.
    collection.answers["Quiet"] = response::ResponseRecord{};
    auto state = new_script_run_state();
    collection.self = collection.hook("Main");
    state.run_request = collection.self;
    struct Case {
        char const* script;
        char const* error;
    } const cases[] = {
        {R"(run_request("Missing"))", "runRequest target not found: Missing"},
        {R"(run_request(" Down "))", "runRequest( Down ) failed: connection refused"},
        {R"(run_request("A"))",
         "runRequest(A) failed: before-request script: Runtime error: runRequest(B) failed: before-request "
         "script: "
         "Runtime error: runRequest cycle: Main \u2192 A \u2192 B \u2192 A (line 1, position 1) (line 1, "
         "position 1)"},
    };
    for (auto const& c : cases) {
        auto outcome =
            run_level(std::string("try { ") + c.script + "; } catch (e) { set_var(\"error\", e); }", state);
        ASSERT_FALSE(outcome.failure) << c.script;
        ASSERT_EQ(outcome.runtime_values.values.size(), 1u) << c.script;
        EXPECT_EQ(outcome.runtime_values.values[0].second, c.error) << c.script;
    }
    auto quiet = run_level(R"(set_var("unit", type_of(run_request("Quiet")));)", state);
    EXPECT_EQ(quiet.runtime_values.values.at(0).second, "()");
}

// Each level awaits the next one inside a new async call, so `depth` awaits are open at the
// bottom, where `next` is run if it is not empty. note_stack() is called on each level.
std::string dive_script(int depth, std::string const& next) {
    return "fn dive(n, next) { note_stack(); if n > 0 { js_await(js_async(|| dive(n - 1, next))) } "
           "else if next != \"\" { run_request(next) } } dive(" +
           std::to_string(depth) + ", \"" + next + "\");";
}

// The first loop finds the greatest depth that still works; then Main and R1 to R8 each dive that
// deep before running the next request, which stacks nine full recursions. The stack counter is
// reset first so that use by earlier tests does not count.
TEST(ScriptRunRequest, NestsEightDeepOnTheScriptStack) {
    InstalledStandIns stand_ins;
    install_script_phases(nullptr);
    testing::deepest_stack_use = 0;
    // The deepest awaited recursion the call levels allow.
    int depth = 0;
    while (!run_level(dive_script(depth + 1, "")).failure) ++depth;
    ASSERT_GT(depth, 10);

    CollectionHook collection;
    for (int i = 1; i <= 9; ++i)
        collection.scripts["R" + std::to_string(i)] =
            dive_script(depth, i < 9 ? "R" + std::to_string(i + 1) : "");
    auto state = new_script_run_state();
    collection.self = collection.hook("Main");
    state.run_request = collection.self;
    request::RequestState request;
    SendCallback send = [](request::RequestState) { return response::ResponseRecord{}; };
    auto outcome = domain::script::run_pre_request_chain({}, level({before(dive_script(depth, "R1"))}),
                                                         request, state, send);
    // Main runs R1, ..., R8 runs R9: nine running requests is one too many.
    ASSERT_FALSE(outcome);
    EXPECT_NE(outcome.error().message.find("runRequest nested more than 8 deep at R9"), std::string::npos)
        << outcome.error().message;
    // Main plus R1 to R8; R9 was refused before it joined the chain.
    EXPECT_EQ(collection.deepest, 9u);
    std::printf("deepest script stack use: %zu bytes of %zu\n", testing::deepest_stack_use.load(),
                kScriptStackBytes);
    EXPECT_LT(testing::deepest_stack_use.load(), kScriptStackBytes / 2);
}

}  // namespace
}  // namespace domain::script
