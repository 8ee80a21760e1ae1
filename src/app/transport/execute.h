// The complete execution of one request without streaming
// (`execute_request`): preparation, the before-request scripts, the OAuth 2.0
// token step, the exchange, the variable write-back, the after-response
// scripts and the cookie bookkeeping. The buffered send, the collection runner
// and script-started runs call it off the UI thread; it blocks to the end or
// until the run state's stop flag is set.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "app/transport/transfer_cookies.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "platform/result.h"

namespace app::transport {

struct PreparedRun {
    domain::script::ScriptRunState state;
    CookieLines snapshot;  // of the run jar, before any script ran
};

// A copy of the run state with the request's final URL; seeds an empty run
// jar from the caller's lines.
PreparedRun prepare_request(domain::script::ScriptRunState const& state,
                            domain::request::RequestState const& request,
                            std::optional<CookieLines> const& cookie_lines);

// Runs the before-request phase only when some level has a non-blank
// before-request script, changing the request in place; otherwise an empty
// outcome.
platform::Result<domain::script::ScriptChainOutcome> pre_request_stage(
    domain::request::RequestState& request, domain::script::ScriptRunState const& state);

// The phase's two result lists as records and events carry them.
std::vector<domain::response::TestResult> pre_request_results(
    domain::script::ScriptChainOutcome const& outcome);

// Replaces an oauth2 request's token for this send when it needs a refresh
// or a fetch; a failed or stopped token request leaves the request as it was.
void oauth2_token_step(domain::request::RequestState& request, platform::http::StopFlag const& stop = {});

// The run state's stop flag ends it early wherever it is (the token request,
// the exchange, a script's own send) with the failed record whose error is
// "cancelled"; only a script's own code runs on to its end first.
domain::response::ResponseRecord execute_request(domain::request::RequestState const& request,
                                                 std::optional<CookieLines> const& cookie_lines,
                                                 domain::script::ScriptRunState const& state);

}  // namespace app::transport
