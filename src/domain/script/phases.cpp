#include "domain/script/phases.h"

#include <algorithm>
#include <mutex>

#include "platform/text/white_space.h"

namespace domain::script {

namespace {

using opencollection::RequestRuntime;
using opencollection::ScriptKind;

bool has_script(RequestRuntime const& runtime, auto&& kind_matches) {
    return std::any_of(runtime.scripts.begin(), runtime.scripts.end(), [&](auto const& script) {
        return kind_matches(script.kind) && !platform::text::is_blank(script.code);
    });
}

// Honest until the script runtime installs itself: nothing that would run is
// passed over silently.
class UnavailablePhases final : public ScriptPhases {
public:
    platform::Result<PreRequestOutcome> run_pre_request_chain(RuntimeChain inherited,
                                                              RequestRuntime const& own,
                                                              request::RequestState request,
                                                              ScriptRunState const&,
                                                              SendCallback const&) override {
        bool any = has_before_request_script(own) ||
                   std::any_of(inherited.begin(), inherited.end(), has_before_request_script);
        if (any) return platform::fail(std::string(kScriptsNotAvailable));
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    }

    AfterResponseOutcome run_after_response_chain(RuntimeChain inherited, RequestRuntime const& own,
                                                  response::ResponseRecord const&, ScriptRunState const&,
                                                  SendCallback const*) override {
        AfterResponseOutcome outcome;
        bool any = has_after_response_work(own) ||
                   std::any_of(inherited.begin(), inherited.end(), has_after_response_work);
        if (any) {
            response::TestResult row;
            row.name = std::string(kScriptsNotAvailable);
            row.passed = false;
            row.error = std::string(kScriptsNotAvailable);
            outcome.test_results.push_back(std::move(row));
        }
        return outcome;
    }
};

std::mutex script_phases_lock;  // guards `installed` below

std::shared_ptr<ScriptPhases>& installed() {
    static std::shared_ptr<ScriptPhases> phases = std::make_shared<UnavailablePhases>();
    return phases;
}

}  // namespace

bool has_before_request_script(RequestRuntime const& runtime) {
    return has_script(runtime, [](ScriptKind k) { return k == ScriptKind::before_request; });
}

bool has_after_response_work(RequestRuntime const& runtime) {
    if (has_script(runtime, [](ScriptKind k) { return k != ScriptKind::before_request; })) return true;
    return std::any_of(runtime.assertions.begin(), runtime.assertions.end(),
                       [](auto const& assertion) { return !assertion.disabled; });
}

void install_script_phases(std::shared_ptr<ScriptPhases> phases) {
    if (!phases) phases = std::make_shared<UnavailablePhases>();
    std::lock_guard lock(script_phases_lock);
    installed() = std::move(phases);
}

std::shared_ptr<ScriptPhases> installed_script_phases() {
    std::lock_guard lock(script_phases_lock);
    return installed();
}

platform::Result<PreRequestOutcome> run_pre_request_chain(RuntimeChain inherited, RequestRuntime const& own,
                                                          request::RequestState request,
                                                          ScriptRunState const& state,
                                                          SendCallback const& send) {
    return installed_script_phases()->run_pre_request_chain(inherited, own, std::move(request), state, send);
}

AfterResponseOutcome run_after_response_chain(RuntimeChain inherited, RequestRuntime const& own,
                                              response::ResponseRecord const& record,
                                              ScriptRunState const& state, SendCallback const* send) {
    return installed_script_phases()->run_after_response_chain(inherited, own, record, state, send);
}

}  // namespace domain::script
