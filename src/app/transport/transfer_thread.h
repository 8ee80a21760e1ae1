// The streamed execution of one request (`transfer_thread`): the
// before-request phase, then the exchange on a worker thread of its own
// (`transfer_thread_body`), with the status, headers and body sent to the
// send flow as `TransferEvent`s while they arrive. Cancelling stops the
// events, the worker's send and any read under way within one 25 ms wait,
// and closes the exchange's connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/send/cancel_flag.h"
#include "app/transport/execute.h"
#include "app/transport/held_bytes.h"
#include "app/transport/transfer_cookies.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "platform/http/client.h"
#include "platform/result.h"
#include "platform/thread/channel.h"
#include "platform/thread/scoped_workers.h"

namespace app::transport {

inline constexpr std::string_view kTransferThreadStopped = "the transfer thread stopped unexpectedly";
inline constexpr std::string_view kTransferThreadNotStarted = "Couldn't start the transfer thread: ";
inline constexpr std::string_view kTransferThreadName = "velmor-transfer";

struct TransferEvent {
    struct Head {
        std::uint16_t status = 0;
        std::string status_text;
        std::vector<domain::response::HeaderPair> headers;
        // Of the last hop, after the redirects followed.
        std::string url;
        // The Content-Length the request went out with.
        std::optional<std::uint64_t> sent_body_bytes;
    };
    // The bytes of one read: 1 to 65536 of them.
    struct Chunk {
        std::string bytes;
        // Counted among the bytes the transfer waits on until it goes.
        HeldBytes held;
    };
    struct Failed {
        std::string error;
        std::uint64_t elapsed_ms = 0;
    };
    struct Done {
        std::vector<domain::variables::VariableChange> variable_changes;
        // The before-request phase's two lists, joined in record order.
        std::vector<domain::response::TestResult> test_results;
        // What the before-request phase chose; the not-sent record needs it.
        domain::response::NextRequestChoice next_request;
        bool stop_requested = false;
        std::optional<CookieLines> cookie_lines;
        std::uint64_t elapsed_ms = 0;
        bool skipped = false;
        // For a decoded body, its length as it came off the wire.
        std::optional<std::uint64_t> wire_bytes;
        // The execution as it stood at the exchange, for its after-response
        // half; none for a request that was not sent.
        std::shared_ptr<ReadyExchange const> ready;
    };

    std::variant<Head, Chunk, Failed, Done> value;
};

using TransferEvents = platform::thread::Sender<TransferEvent>;
using TransferResult = platform::Result<platform::http::Response>;

// Elapsed times count from the start of the call, so they include the
// before-request phase. Sends nothing more once `cancel` is set; the events
// channel closes when it returns. The exchange runs on a detached thread of
// `start_thread`; one that cannot start ends in `TransferEvent::Failed`. The
// half before the exchange is `execute_request`'s, token step included.
void transfer_thread(
    domain::request::RequestState const& request, std::optional<CookieLines> const& cookie_lines,
    domain::script::ScriptRunState const& state, TransferEvents events, send::CancelFlag cancel,
    platform::thread::DetachedStarter const& start_thread = platform::thread::start_detached_thread,
    ExecuteOptions options = {});

// The worker: one `send_outgoing_request`, stopped by `stop`, its result
// posted on `result`; a result nobody waits for any more is dropped.
void transfer_thread_body(domain::request::RequestState request,
                          std::optional<domain::cookies::SharedCookieJar> jar,
                          platform::thread::Sender<TransferResult> result,
                          platform::http::StopFlag stop = {});

}  // namespace app::transport
