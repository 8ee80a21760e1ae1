// Executions of a request whose placeholders were filled before it was
// handed over (the window's send, a collection run, a script's run of
// another request), given its URL as written: a URL that comes out without
// a host is refused with the variables that left it so.
#pragma once

#include <optional>
#include <string>

#include "app/transport/execute.h"
#include "app/transport/transfer_thread.h"

namespace app::transport {

// `written_url` is none when the request is handed over as written (its URL
// then says it all).
BeforeExchange before_exchange(domain::request::RequestState const& request,
                               std::optional<CookieLines> const& cookie_lines,
                               domain::script::ScriptRunState const& state, MonotonicClock::time_point start,
                               ExecuteOptions options, std::optional<std::string> const& written_url);

domain::response::ResponseRecord execute_request(domain::request::RequestState const& request,
                                                 std::optional<CookieLines> const& cookie_lines,
                                                 domain::script::ScriptRunState const& state,
                                                 ExecuteOptions options,
                                                 std::optional<std::string> const& written_url);

void transfer_thread(domain::request::RequestState const& request,
                     std::optional<CookieLines> const& cookie_lines,
                     domain::script::ScriptRunState const& state, TransferEvents events,
                     send::CancelFlag cancel, platform::thread::DetachedStarter const& start_thread,
                     ExecuteOptions options, std::optional<std::string> const& written_url);

}  // namespace app::transport
