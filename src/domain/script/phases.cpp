#include "domain/script/phases.h"

#include <mutex>

#include "platform/thread/stack_thread.h"

namespace domain::script {

namespace {

using opencollection::RequestRuntime;

// Script runs recurse deeply through the engine, so they get a stack of
// their own size whatever thread asks for them.
class EnginePhases final : public ScriptPhases {
public:
    platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain inherited,
                                                               RequestRuntime const& own,
                                                               request::RequestState& request,
                                                               ScriptRunState const& state,
                                                               SendCallback const& send) override {
        auto sender = std::make_shared<SendCallback const>(send);
        std::optional<platform::Result<ScriptChainOutcome>> result;
        platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, [&] {
            result = domain::script::run_pre_request_chain(inherited, own, request, sender, state);
        });
        return std::move(*result);
    }

    AfterResponseOutcome run_after_response_chain(RuntimeChain inherited, RequestRuntime const& own,
                                                  response::ResponseRecord& record,
                                                  ScriptRunState const& state,
                                                  SendCallback const* send) override {
        // Most requests have nothing after the response: no thread to hand it to.
        if (!has_after_response_work(inherited, own)) return {};
        SharedSender sender = send ? std::make_shared<SendCallback const>(*send) : SharedSender();
        AfterResponseOutcome outcome;
        platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, [&] {
            outcome = domain::script::run_after_response_chain(inherited, own, record, state, sender);
        });
        return outcome;
    }
};

std::mutex script_phases_lock;  // guards `installed` below

std::shared_ptr<ScriptPhases>& installed_phases() {
    static std::shared_ptr<ScriptPhases> phases = std::make_shared<EnginePhases>();
    return phases;
}

}  // namespace

void install_script_phases(std::shared_ptr<ScriptPhases> phases) {
    if (!phases) phases = std::make_shared<EnginePhases>();
    std::lock_guard lock(script_phases_lock);
    installed_phases() = std::move(phases);
}

std::shared_ptr<ScriptPhases> installed_script_phases() {
    std::lock_guard lock(script_phases_lock);
    return installed_phases();
}

platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain inherited, RequestRuntime const& own,
                                                           request::RequestState& request,
                                                           ScriptRunState const& state,
                                                           SendCallback const& send) {
    return installed_script_phases()->run_pre_request_chain(inherited, own, request, state, send);
}

AfterResponseOutcome run_after_response_chain(RuntimeChain inherited, RequestRuntime const& own,
                                              response::ResponseRecord& record, ScriptRunState const& state,
                                              SendCallback const* send) {
    return installed_script_phases()->run_after_response_chain(inherited, own, record, state, send);
}

}  // namespace domain::script
