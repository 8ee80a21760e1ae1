/*
 * Checks which implementation runs the scripts before a request and after a response, and what the
 * default one does with a chain of levels. The free functions run_pre_request_chain and
 * run_after_response_chain forward to whatever install_script_phases last put in the slot, and a
 * null pointer puts the default back. That slot outlives a single test, so tests of the default
 * install null first and the slot test restores it at the end.
 */
#include "domain/script/phases.h"

#include <gtest/gtest.h>

#include "stand_ins.h"

namespace domain::script {
namespace {

using opencollection::RequestRuntime;
using opencollection::RuntimeAssertion;
using testing::before;
using testing::InstalledStandIns;
using testing::level;
using testing::ok_record;
using testing::row_texts;
using testing::tests;

// Gives back an empty record and ignores the request, for chains whose scripts send nothing.
SendCallback no_send() {
    return [](request::RequestState) { return response::ResponseRecord{}; };
}

TEST(ScriptPhasesDefault, RunsTheScriptsOnTheLargeStack) {
    InstalledStandIns stand_ins;
    // Makes the test independent of what was installed before it.
    install_script_phases(nullptr);
    auto state = new_script_run_state();
    request::RequestState req;
    auto outcome = run_pre_request_chain(
        {}, level({before(R"(set_var("grant", stack_grant()); set_header("X", "1");)")}), req, state,
        no_send());
    ASSERT_TRUE(outcome) << outcome.error().message;
    // The script stored the result of stack_grant() as a runtime variable, so the stack it really
    // ran on can be compared from outside.
    EXPECT_EQ(outcome->runtime_values.values.at(0).second, std::to_string(kScriptStackBytes));
    ASSERT_EQ(req.headers.size(), 1u);

    auto record = ok_record();
    // The expected size is pasted into the script text, so here the comparison happens inside the
    // script and comes out as the row "deep stack".
    auto own =
        level({tests(R"(test("deep stack", stack_grant() == )" + std::to_string(kScriptStackBytes) + ");")});
    own.assertions = {RuntimeAssertion{"res.status", "eq", "200", "", false}};
    run_after_response_chain({}, own, record, state, nullptr);
    // Within a level the assertion rows come before the rows of the test script.
    EXPECT_EQ(row_texts(record.test_results),
              (std::vector<std::string>{"res.status eq 200 ok", "deep stack ok"}));
}

// The default phases skip a chain with nothing after the response; a level
// that holds only an assertion or a script, the request's own or an
// inherited one, still runs.
TEST(ScriptPhasesDefault, AfterTheResponseEveryLevelWithWorkRunsAndAnEmptyChainLeavesTheRecord) {
    InstalledStandIns stand_ins;
    install_script_phases(nullptr);
    auto with_assertion = level({});
    with_assertion.assertions = {RuntimeAssertion{"res.status", "eq", "200", "", false}};
    auto with_tests = level({tests(R"(test("inherited", true);)")});
    struct Case {
        char const* name;
        std::vector<RequestRuntime> inherited;
        RequestRuntime own;
        std::vector<std::string> rows;
    } const cases[] = {
        {"nothing anywhere", {level({}), level({})}, level({}), {"from before ok"}},
        {"own assertion", {level({})}, with_assertion, {"from before ok", "res.status eq 200 ok"}},
        {"inherited assertion",
         {with_assertion, level({})},
         level({}),
         {"from before ok", "res.status eq 200 ok"}},
        {"inherited tests", {level({}), with_tests}, level({}), {"from before ok", "inherited ok"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = ok_record();
        // A row is already there before the run, so each case also shows that new rows are
        // appended and that an empty chain leaves the old row alone.
        record.test_results = {{"from before", true, std::nullopt, {}, false}};
        auto const send = no_send();
        auto outcome = run_after_response_chain(c.inherited, c.own, record, new_script_run_state(), &send);
        EXPECT_EQ(row_texts(record.test_results), c.rows);
        EXPECT_TRUE(record.variable_changes.empty());
        // No script asked to stop or to jump to another request, so the outcome must stay neutral.
        EXPECT_FALSE(outcome.stop || outcome.next_request.is_set());
    }
}

// Counts the calls and sets the method to PATCH, so the request itself shows which implementation
// handled it. It reads neither the chain nor the scripts.
class CountingPhases final : public ScriptPhases {
public:
    int pre = 0;
    int after = 0;
    platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain, RequestRuntime const&,
                                                               request::RequestState& request,
                                                               ScriptRunState const&,
                                                               SendCallback const&) override {
        ++pre;
        request.method = "PATCH";
        return ScriptChainOutcome{};
    }
    AfterResponseOutcome run_after_response_chain(RuntimeChain, RequestRuntime const&,
                                                  response::ResponseRecord&, ScriptRunState const&,
                                                  SendCallback const*) override {
        ++after;
        return {};
    }
};

TEST(ScriptPhasesSlot, TheInstalledImplementationRunsUntilTheDefaultIsPutBack) {
    // The trailing underscore is needed because double is a keyword.
    auto double_ = std::make_shared<CountingPhases>();
    install_script_phases(double_);
    EXPECT_EQ(installed_script_phases(), double_);
    auto state = new_script_run_state();
    request::RequestState req;
    auto outcome = run_pre_request_chain({}, level({before("x")}), req, state, no_send());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(req.method, "PATCH");
    response::ResponseRecord record;
    run_after_response_chain({}, {}, record, state, nullptr);
    EXPECT_EQ(double_->pre, 1);
    EXPECT_EQ(double_->after, 1);

    // Without this the counting object would stay in the slot for later tests.
    install_script_phases(nullptr);
    EXPECT_NE(installed_script_phases(), double_);
    request::RequestState other;
    auto real = run_pre_request_chain({}, level({before("let x = 1;")}), other, state, no_send());
    ASSERT_TRUE(real) << real.error().message;
    // A new request keeps its GET under the default phases; the counting object would have turned
    // it into PATCH.
    EXPECT_EQ(other.method, "GET");
}

}  // namespace
}  // namespace domain::script
