// The background half of a send and the records the two halves share: what
// one registered send carries (`PreparedSend`), the buffered send's
// background step (`send_task`), and the streamed send's foreground task
// (`follow_streamed_send`) with the final record it builds off the UI thread.
// `VelmorApp::send_active_request` (send_flow.cpp) starts them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_request/resolver.h"
#include "app/send/cancel_flag.h"
#include "app/send/streamed_progress.h"
#include "app/transport/execute.h"
#include "app/transport/transfer_cookies.h"
#include "domain/cookies/cookie.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "platform/thread/channel.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app {
class VelmorApp;
}

namespace app::send {

// A streamed send looks at its channel this often.
inline constexpr std::chrono::milliseconds kStreamTick{40};

struct PreparedSend {
    std::string tab_id;
    // Interpolated.
    domain::request::RequestState request;
    std::optional<transport::CookieLines> cookie_lines;
    std::vector<domain::cookies::Cookie> handed_over;
    std::string final_url;
    domain::script::ScriptRunState run;
    transport::ExecuteOptions options;
    // The request's URL as written, placeholders unfilled.
    std::optional<std::string> written_url;
    std::uint64_t sequence = 0;
    CancelFlag cancel;
    // What the runs its scripts start obtain.
    std::shared_ptr<run_request::ScriptRunTokens> script_tokens;
};

// Keeps what the runs the send's scripts started obtained, on the UI thread:
// also for a send that was cancelled or sent again meanwhile.
inline void keep_script_tokens(VelmorApp& app, PreparedSend const& send) {
    if (send.script_tokens) run_request::keep_script_run_tokens(app, *send.script_tokens);
}

// A finished send made ready to record: the record prepared for display,
// whether it goes to background formatting, and the copies that the tab and
// the history keep. Pure, so the send paths make it off the UI thread.
struct FinishedSend {
    domain::response::ResponseRecord record;
    bool large = false;
    domain::response::ParkedResponse parked;
    domain::response::ParkedResponse history;
};

FinishedSend prepare_finished_send(domain::response::ResponseRecord record);

// Bodies replaced by a recorded send, handed to a background thread to free.
struct ReplacedBodies {
    std::optional<domain::response::ParkedResponse> parked;
    std::optional<domain::response::ResponseBodyView> view;
};

// The whole background part of a buffered send: the execution, then the
// display index of a body too large to index on the UI thread.
domain::response::ResponseRecord send_task(domain::request::RequestState const& request,
                                           std::optional<transport::CookieLines> const& cookie_lines,
                                           domain::script::ScriptRunState const& state,
                                           transport::ExecuteOptions options = {},
                                           std::optional<std::string> const& written_url = std::nullopt);

// Builds the row index of a body over 131072 bytes ahead of recording.
void prepare_large_view(domain::response::ResponseRecord& record);

// The streamed send's final record from what arrived: the head, every body
// byte and the Done event; then the execution's after-response half, as a
// buffered send runs it (its scripts skipped once the tab has closed). The
// record shares the bytes.
domain::response::ResponseRecord finish_streamed_record(
    std::optional<transport::TransferEvent::Head> const& head, domain::response::SharedBody bytes,
    transport::TransferEvent::Done const& done, bool tab_open);

// Absorbs the response's cookies and records the send, when it is still the
// tab's newest.
void record_if_current(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, PreparedSend const& send,
                       FinishedSend finished);

platform::ui::Task<void> finish_buffered_send(platform::ui::WeakEntity<VelmorApp> app, platform::ui::App& ui,
                                              std::shared_ptr<PreparedSend const> send);

// Follows the transfer's events every 40 ms until the final one, showing
// the head and body on the tab; a send that is no longer the tab's newest
// (or an app that has gone) sets the cancel flag and ends.
platform::ui::Task<void> follow_streamed_send(
    platform::ui::WeakEntity<VelmorApp> app, platform::ui::App& ui, std::shared_ptr<PreparedSend const> send,
    std::shared_ptr<platform::thread::Receiver<transport::TransferEvent>> events);

}  // namespace app::send
