// The complete execution of one request without streaming
// (`execute_request`): preparation, the before-request scripts, the OAuth 2.0
// token step, the exchange, the variable write-back, the after-response
// scripts and the cookie bookkeeping. The buffered send, the collection runner
// and script-started runs call it off the UI thread; it blocks to the end or
// until the run state's stop flag is set. Its two halves around the exchange
// (`before_exchange`, `after_exchange`) are the streamed send's as well, so a
// request's scripts run alike on every path.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/transport/transfer.h"
#include "app/transport/transfer_cookies.h"
#include "domain/auth/oauth2.h"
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

struct TokenStep {
    // Why the token request brought none ("OAuth token: " and the reason).
    std::optional<std::string> error;
    // The token the request now carries, for the caller to keep.
    std::optional<domain::auth::OAuth2Token> obtained;
};

// Replaces an oauth2 request's token for this send when it needs a refresh
// or a fetch; a failed or stopped token request leaves the request as it was.
TokenStep oauth2_token_step(domain::request::RequestState& request,
                            platform::http::StopFlag const& stop = {});

struct ExecuteOptions {
    // The window's send asked for the token itself before it started; one
    // send makes one token request.
    bool token_step_done = false;
    // Why that request brought no token, for the record.
    std::optional<std::string> token_error;
    // Takes the token the execution's own token step obtained, also when
    // the execution then ends early: the caller keeps it for the request's
    // later sends, since a provider takes each refresh token once.
    std::optional<domain::auth::OAuth2Token>* obtained_token = nullptr;
};

// An execution up to its exchange: the run state prepared, the
// before-request scripts run, a Postman request's placeholders filled, and
// the token step taken.
struct ReadyExchange {
    domain::script::ScriptRunState state;
    CookieLines snapshot;  // of the run jar, before any script ran
    std::optional<CookieLines> caller_lines;
    // As handed in: its after-response scripts and captures run on the answer.
    domain::request::RequestState request;
    // What goes out.
    domain::request::RequestState sending;
    domain::script::ScriptChainOutcome outcome;
    // The values the scripts set for the run, as changes that outlive it.
    std::vector<domain::variables::VariableChange> promoted;
    std::optional<std::string> token_error;

    // The cookie lines the exchange carries.
    std::optional<CookieLines> exchange_lines() const;
};

// The record that ends an execution before its exchange (a failed
// before-request phase, a request its scripts skipped, a stop), or the
// exchange ready to go. Durations count from `start`.
using BeforeExchange = std::variant<domain::response::ResponseRecord, ReadyExchange>;
BeforeExchange before_exchange(domain::request::RequestState const& request,
                               std::optional<CookieLines> const& cookie_lines,
                               domain::script::ScriptRunState const& state, MonotonicClock::time_point start,
                               ExecuteOptions options = {});

// The execution after its exchange, on the exchange's record: the scripts'
// variable changes written into the run, the request as sent, the
// after-response scripts (their own sends stopped with the run), the record's
// script fields merged and the cookie lines after the run. Without
// `run_scripts` only the record's fields from the before-request phase are
// set.
domain::response::ResponseRecord after_exchange(ReadyExchange const& ready,
                                                domain::response::ResponseRecord record,
                                                bool run_scripts = true);

// The run state's stop flag ends it early wherever it is (the token request,
// the exchange, a script's own send) with the failed record whose error is
// "cancelled"; only a script's own code runs on to its end first.
domain::response::ResponseRecord execute_request(domain::request::RequestState const& request,
                                                 std::optional<CookieLines> const& cookie_lines,
                                                 domain::script::ScriptRunState const& state,
                                                 ExecuteOptions options = {});

}  // namespace app::transport
