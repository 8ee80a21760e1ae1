#include "app/transport/transfer_thread.h"

#include <chrono>
#include <memory>
#include <thread>

#include "app/transport/execute.h"
#include "app/transport/execute_filled.h"
#include "app/transport/outgoing.h"
#include "app/transport/transfer.h"
#include "platform/thread/scoped_workers.h"

namespace app::transport {

namespace {

constexpr auto kCancelPoll = std::chrono::milliseconds(25);
// A tick of the send flow shows what was sent by its start, and about this
// much is what it shows in its time. Past this many bytes sent and not let
// go of yet, queued or waiting to be shown, the transfer waits, rather than
// hold the whole body in memory, so the end or a failure reaches the tab as
// it happens, and a streamed body is held little beyond the text shown.
constexpr std::size_t kMaxHeldBytes = std::size_t{5} << 19;  // 2.5 MiB
constexpr auto kRoomPoll = std::chrono::milliseconds(2);

}  // namespace

void transfer_thread_body(domain::request::RequestState request,
                          std::optional<domain::cookies::SharedCookieJar> jar,
                          platform::thread::Sender<TransferResult> result, platform::http::StopFlag stop) {
    auto response = send_outgoing_request(request, std::move(jar), std::move(stop));
    // Fails only when the waiting side is gone; the response then closes
    // its connection here.
    (void)result.send(std::move(response));
}

void transfer_thread(domain::request::RequestState const& request,
                     std::optional<CookieLines> const& cookie_lines,
                     domain::script::ScriptRunState const& state, TransferEvents events,
                     send::CancelFlag cancel, platform::thread::DetachedStarter const& start_thread,
                     ExecuteOptions options) {
    transfer_thread(request, cookie_lines, state, std::move(events), std::move(cancel), start_thread,
                    std::move(options), std::nullopt);
}

void transfer_thread(domain::request::RequestState const& request,
                     std::optional<CookieLines> const& cookie_lines,
                     domain::script::ScriptRunState const& state, TransferEvents events,
                     send::CancelFlag cancel, platform::thread::DetachedStarter const& start_thread,
                     ExecuteOptions options, std::optional<std::string> const& written_url) {
    auto start = MonotonicClock::now();
    // Nothing goes out after a cancel, however late the failure is noticed.
    auto failed = [&](std::string error) {
        if (cancel.is_set()) return;
        (void)events.send(TransferEvent{TransferEvent::Failed{std::move(error), elapsed_ms(start)}});
    };

    // The scripts' waits and own sends stop with the send.
    auto run = state;
    if (!run.stop) run.stop = cancel.shared();
    auto before = before_exchange(request, cookie_lines, run, start, std::move(options), written_url);
    if (auto* ended = std::get_if<domain::response::ResponseRecord>(&before)) {
        if (ended->error) return failed(std::move(*ended->error));
        TransferEvent::Done done;
        done.variable_changes = std::move(ended->variable_changes);
        done.test_results = std::move(ended->test_results);
        done.next_request = std::move(ended->next_request);
        done.stop_requested = ended->stop_requested;
        done.skipped = true;
        done.cookie_lines = std::move(ended->cookie_lines_after);
        done.elapsed_ms = elapsed_ms(start);
        if (!cancel.is_set()) (void)events.send(TransferEvent{std::move(done)});
        return;
    }
    auto ready = std::make_shared<ReadyExchange>(std::move(std::get<ReadyExchange>(before)));
    auto const& outcome = ready->outcome;
    TransferEvent::Done done;
    done.variable_changes = outcome.variable_changes;
    done.variable_changes.insert(done.variable_changes.end(), ready->promoted.begin(), ready->promoted.end());
    done.test_results = pre_request_results(outcome);
    done.next_request = outcome.next_request;
    done.stop_requested = outcome.stop;

    auto lines = ready->exchange_lines();
    std::optional<domain::cookies::SharedCookieJar> jar;
    if (lines) jar = transfer_jar_from_lines(*lines);

    auto sending = ready->sending;
    done.ready = ready;
    std::string const sending_method = sending.method;
    auto [result_tx, result_rx] = platform::thread::make_channel<TransferResult>();
    platform::Result<void> started = platform::fail("no thread starter");
    if (start_thread)
        // The cancel flag stops the worker's send and the reads of its
        // response below, so neither outlives a cancel by more than one wait.
        started = start_thread(
            kTransferThreadName,
            [request = std::move(sending), jar, tx = std::move(result_tx), stop = cancel.shared()]() mutable {
                transfer_thread_body(std::move(request), std::move(jar), std::move(tx), std::move(stop));
            });
    if (!started) return failed(std::string(kTransferThreadNotStarted) + started.error().message);

    std::optional<platform::http::Response> response;
    while (!cancel.is_set()) {
        auto result = result_rx.recv_timeout(kCancelPoll);
        if (!result) {
            if (result_rx.closed()) return failed(std::string(kTransferThreadStopped));
            continue;
        }
        if (!*result) return failed(std::move(result->error().message));
        response.emplace(std::move(**result));
        break;
    }
    if (cancel.is_set() || !response) return;
    if (auto declared = check_declared_length(*response, sending_method, kMaxBufferedBodyBytes); !declared)
        return failed(std::move(declared.error().message));

    TransferEvent::Head head{response->status(), std::string(status_reason_phrase(response->status())),
                             response_header_pairs(*response), response->url(), response->sent_body_bytes()};
    if (!events.send(TransferEvent{std::move(head)})) return;

    std::string buffer(kReadChunkBytes, '\0');
    auto const held = std::make_shared<std::atomic<std::size_t>>(0);
    std::uint64_t total = 0;
    while (!cancel.is_set()) {
        auto n = response->read(std::span<char>(buffer.data(), buffer.size()));
        // A read that was under way when the flag was set sends nothing.
        if (cancel.is_set()) return;
        if (!n) return failed(client_error_text(n.error()));
        if (*n == 0) {
            if (jar && cookie_lines) done.cookie_lines = cookie_lines_after_run(*jar, *cookie_lines);
            done.elapsed_ms = elapsed_ms(start);
            if (response->decoded_coding()) done.wire_bytes = response->wire_bytes();
            (void)events.send(TransferEvent{std::move(done)});
            return;
        }
        total += *n;
        // The send flow keeps every byte it is sent; the cap of a buffered
        // body holds here as well.
        if (total > kMaxBufferedBodyBytes) return failed(std::string(kBodyTooLarge));
        while (held->load(std::memory_order_acquire) >= kMaxHeldBytes) {
            if (cancel.is_set()) return;
            std::this_thread::sleep_for(kRoomPoll);
        }
        if (!events.send(TransferEvent{TransferEvent::Chunk{buffer.substr(0, *n), HeldBytes(held, *n)}}))
            return;
    }
}

}  // namespace app::transport
