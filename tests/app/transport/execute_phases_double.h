// A script-phases double for the execution tests: each phase is a function the
// test sets; calls are counted, and the double is installed for the life of
// the object.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "domain/script/phases.h"

namespace app::transport::testing {

using domain::script::RuntimeChain;
using domain::script::ScriptRunState;
using domain::script::SendCallback;

// What a test's before-request phase gives: the outcome and the request as
// the scripts would have left it.
struct PreRequestOutcome : domain::script::ScriptChainOutcome {
    domain::request::RequestState request;
};

// What a test's after-response phase gives: the outcome and the rows the
// chain would have added to the record.
struct AfterResponseOutcome : domain::script::AfterResponseOutcome {
    std::vector<domain::response::TestResult> test_results;
};

struct PhasesDouble final : domain::script::ScriptPhases {
    using Pre = std::function<platform::Result<PreRequestOutcome>(
        domain::request::RequestState, ScriptRunState const&, SendCallback const&)>;
    using After = std::function<AfterResponseOutcome(domain::response::ResponseRecord const&,
                                                     ScriptRunState const&, SendCallback const*)>;
    Pre pre;
    After after;
    std::atomic<int> pre_calls{0};
    std::atomic<int> after_calls{0};

    platform::Result<domain::script::ScriptChainOutcome> run_pre_request_chain(
        RuntimeChain, domain::opencollection::RequestRuntime const&, domain::request::RequestState& request,
        ScriptRunState const& state, SendCallback const& send) override {
        ++pre_calls;
        if (!pre) return domain::script::ScriptChainOutcome{};
        auto result = pre(request, state, send);
        if (!result) return platform::unexpected(std::move(result.error()));
        request = std::move(result->request);
        return static_cast<domain::script::ScriptChainOutcome>(std::move(*result));
    }
    domain::script::AfterResponseOutcome run_after_response_chain(
        RuntimeChain, domain::opencollection::RequestRuntime const&, domain::response::ResponseRecord& record,
        ScriptRunState const& state, SendCallback const* send) override {
        ++after_calls;
        if (!after) return {};
        auto result = after(record, state, send);
        record.test_results.insert(record.test_results.end(), result.test_results.begin(),
                                   result.test_results.end());
        return result;
    }
};

// Installs a fresh double and puts the default back when it goes.
class InstalledPhases {
public:
    InstalledPhases() : double_(std::make_shared<PhasesDouble>()) {
        domain::script::install_script_phases(double_);
    }
    ~InstalledPhases() { domain::script::install_script_phases(nullptr); }
    PhasesDouble* operator->() const { return double_.get(); }

private:
    std::shared_ptr<PhasesDouble> double_;
};

// A runtime whose request level has a before-request script, so the phase runs.
inline domain::opencollection::RequestRuntime with_before_request_script() {
    domain::opencollection::RequestRuntime runtime;
    runtime.scripts.push_back({domain::opencollection::ScriptKind::before_request, "script()",
                               domain::opencollection::ScriptSyntax::rhai});
    return runtime;
}

}  // namespace app::transport::testing
