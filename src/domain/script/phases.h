// The two script phases of a request execution, reached through one installed
// implementation (`ScriptPhases`): the before-request chain and the
// after-response chain. Request execution calls the free functions; the
// script runtime installs itself with `install_script_phases`, and tests
// install doubles. Until then the installed default runs no script and says so.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "platform/result.h"

namespace domain::script {

inline constexpr std::string_view kScriptsNotAvailable = "Scripts don't run in this build yet";

// How scripts send requests of their own.
using SendCallback = std::function<response::ResponseRecord(request::RequestState)>;

using RuntimeChain = std::span<opencollection::RequestRuntime const>;

class ScriptPhases {
public:
    virtual ~ScriptPhases() = default;

    // Runs the before-request scripts of the chain, then the request's own.
    // A failing script fails the whole phase with its text.
    virtual platform::Result<PreRequestOutcome> run_pre_request_chain(
        RuntimeChain inherited, opencollection::RequestRuntime const& own, request::RequestState request,
        ScriptRunState const& state, SendCallback const& send) = 0;

    // Runs the after-response scripts, tests and assertions against the record.
    virtual AfterResponseOutcome run_after_response_chain(RuntimeChain inherited,
                                                          opencollection::RequestRuntime const& own,
                                                          response::ResponseRecord const& record,
                                                          ScriptRunState const& state,
                                                          SendCallback const* send) = 0;
};

// Replaces the process-wide implementation; null puts the default back.
// Safe from any thread; a phase already running finishes on the old one.
void install_script_phases(std::shared_ptr<ScriptPhases> phases);
std::shared_ptr<ScriptPhases> installed_script_phases();

// Whether a level would run anything in the phase.
bool has_before_request_script(opencollection::RequestRuntime const& runtime);
bool has_after_response_work(opencollection::RequestRuntime const& runtime);

platform::Result<PreRequestOutcome> run_pre_request_chain(RuntimeChain inherited,
                                                          opencollection::RequestRuntime const& own,
                                                          request::RequestState request,
                                                          ScriptRunState const& state,
                                                          SendCallback const& send);
AfterResponseOutcome run_after_response_chain(RuntimeChain inherited,
                                              opencollection::RequestRuntime const& own,
                                              response::ResponseRecord const& record,
                                              ScriptRunState const& state, SendCallback const* send);

}  // namespace domain::script
