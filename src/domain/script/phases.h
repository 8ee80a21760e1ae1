// The two script phases of a request execution, reached through one installed
// implementation (`ScriptPhases`): the before-request chain and the
// after-response chain. Request execution calls the free functions; the
// default runs the scripts on a thread with a large fixed stack (or on the
// calling thread when it is one), and tests install doubles.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/after_response.h"
#include "domain/script/pre_request.h"
#include "domain/script/run_state.h"
#include "domain/script/script_http.h"
#include "platform/result.h"
#include "platform/thread/stack_thread.h"

namespace domain::script {

inline constexpr std::size_t kScriptStackBytes = platform::thread::kDeepStackBytes;
inline constexpr std::string_view kScriptThreadName = "velmor-script";

class ScriptPhases {
public:
    virtual ~ScriptPhases() = default;

    // Runs the before-request scripts of the chain, then the request's own,
    // changing the request in place. A failing script fails the whole phase
    // with its text.
    virtual platform::Result<ScriptChainOutcome> run_pre_request_chain(
        RuntimeChain inherited, opencollection::RequestRuntime const& own, request::RequestState& request,
        ScriptRunState const& state, SendCallback const& send) = 0;

    // Runs the after-response scripts, assertions and tests, adding their
    // rows and variable entries to the record.
    virtual AfterResponseOutcome run_after_response_chain(RuntimeChain inherited,
                                                          opencollection::RequestRuntime const& own,
                                                          response::ResponseRecord& record,
                                                          ScriptRunState const& state,
                                                          SendCallback const* send) = 0;
};

// Replaces the process-wide implementation; null puts the default back.
// Safe from any thread; a phase already running finishes on the old one.
void install_script_phases(std::shared_ptr<ScriptPhases> phases);
std::shared_ptr<ScriptPhases> installed_script_phases();

platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain inherited,
                                                           opencollection::RequestRuntime const& own,
                                                           request::RequestState& request,
                                                           ScriptRunState const& state,
                                                           SendCallback const& send);
AfterResponseOutcome run_after_response_chain(RuntimeChain inherited,
                                              opencollection::RequestRuntime const& own,
                                              response::ResponseRecord& record, ScriptRunState const& state,
                                              SendCallback const* send);

}  // namespace domain::script
