#include "domain/script/phases.h"

#include <gtest/gtest.h>

namespace domain::script {
namespace {

using opencollection::RequestRuntime;
using opencollection::RuntimeAssertion;
using opencollection::RuntimeScript;
using opencollection::ScriptKind;

RequestRuntime with_script(ScriptKind kind, std::string code) {
    RequestRuntime runtime;
    runtime.scripts.push_back(RuntimeScript{kind, std::move(code), opencollection::ScriptSyntax::rhai});
    return runtime;
}

SendCallback no_send() {
    return [](request::RequestState) { return response::ResponseRecord{}; };
}

TEST(DefaultScriptPhases, BeforeRequestRunsNothingQuietlyOnlyWhenThereIsNothingToRun) {
    install_script_phases(nullptr);
    auto state = new_script_run_state();
    request::RequestState req;
    req.url = "http://example.test/";

    struct Case {
        char const* name;
        std::vector<RequestRuntime> chain;
        RequestRuntime own;
        bool fails;
    } const cases[] = {
        {"nothing at all", {}, {}, false},
        {"blank own script", {}, with_script(ScriptKind::before_request, " \n\t "), false},
        {"only an after-response script", {}, with_script(ScriptKind::after_response, "x"), false},
        {"own before-request script",
         {},
         with_script(ScriptKind::before_request, "set_header(\"a\", \"b\")"),
         true},
        {"inherited before-request script", {with_script(ScriptKind::before_request, "x")}, {}, true},
    };
    for (auto const& c : cases) {
        auto outcome = run_pre_request_chain(c.chain, c.own, req, state, no_send());
        if (c.fails) {
            ASSERT_FALSE(outcome) << c.name;
            EXPECT_EQ(outcome.error().message, kScriptsNotAvailable) << c.name;
        } else {
            ASSERT_TRUE(outcome) << c.name;
            EXPECT_EQ(outcome->request, req) << c.name;
            EXPECT_TRUE(outcome->test_results.empty() && outcome->variable_changes.empty()) << c.name;
            EXPECT_FALSE(outcome->skip || outcome->stop || outcome->next_request.is_set()) << c.name;
        }
    }
}

TEST(DefaultScriptPhases, AfterResponseWorkGivesOneFailedRow) {
    install_script_phases(nullptr);
    auto state = new_script_run_state();
    response::ResponseRecord record;
    RequestRuntime enabled_assertion;
    enabled_assertion.assertions.push_back(RuntimeAssertion{"res.status", "eq", "200", "", false});
    RequestRuntime disabled_assertion;
    disabled_assertion.assertions.push_back(RuntimeAssertion{"res.status", "eq", "200", "", true});

    struct Case {
        char const* name;
        std::vector<RequestRuntime> chain;
        RequestRuntime own;
        bool row;
    } const cases[] = {
        {"nothing", {}, {}, false},
        {"blank tests", {}, with_script(ScriptKind::tests, "  "), false},
        {"only a before-request script", {}, with_script(ScriptKind::before_request, "x"), false},
        {"disabled assertion", {}, disabled_assertion, false},
        {"own tests", {}, with_script(ScriptKind::tests, "test(\"ok\", || true)"), true},
        {"inherited after-response", {with_script(ScriptKind::after_response, "x")}, {}, true},
        {"assertion", {}, enabled_assertion, true},
    };
    for (auto const& c : cases) {
        auto outcome = run_after_response_chain(c.chain, c.own, record, state, nullptr);
        EXPECT_FALSE(outcome.stop || outcome.next_request.is_set()) << c.name;
        if (!c.row) {
            EXPECT_TRUE(outcome.test_results.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(outcome.test_results.size(), 1u) << c.name;
        EXPECT_FALSE(outcome.test_results[0].passed) << c.name;
        EXPECT_EQ(outcome.test_results[0].error, std::string(kScriptsNotAvailable)) << c.name;
    }
}

class CountingPhases final : public ScriptPhases {
public:
    int pre = 0;
    int after = 0;
    platform::Result<PreRequestOutcome> run_pre_request_chain(RuntimeChain, RequestRuntime const&,
                                                              request::RequestState request,
                                                              ScriptRunState const&,
                                                              SendCallback const&) override {
        ++pre;
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        outcome.request.method = "PATCH";
        return outcome;
    }
    AfterResponseOutcome run_after_response_chain(RuntimeChain, RequestRuntime const&,
                                                  response::ResponseRecord const&, ScriptRunState const&,
                                                  SendCallback const*) override {
        ++after;
        return {};
    }
};

TEST(ScriptPhasesSlot, TheInstalledImplementationRunsUntilTheDefaultIsPutBack) {
    auto double_ = std::make_shared<CountingPhases>();
    install_script_phases(double_);
    EXPECT_EQ(installed_script_phases(), double_);
    auto state = new_script_run_state();
    auto outcome =
        run_pre_request_chain({}, with_script(ScriptKind::before_request, "x"), {}, state, no_send());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->request.method, "PATCH");
    run_after_response_chain({}, {}, {}, state, nullptr);
    EXPECT_EQ(double_->pre, 1);
    EXPECT_EQ(double_->after, 1);

    install_script_phases(nullptr);
    EXPECT_NE(installed_script_phases(), double_);
    EXPECT_FALSE(
        run_pre_request_chain({}, with_script(ScriptKind::before_request, "x"), {}, state, no_send()));
}

}  // namespace
}  // namespace domain::script
