// The streamed send's foreground task (`follow_streamed_send`): every 40 ms
// it takes what the transfer sent and shows the head and the new body text on
// the tab, the row index extended rather than rebuilt; at the end it shows
// the rest, builds the record from the shown text and runs the
// after-response phase off the UI thread, then records it like a buffered
// send.
#include <algorithm>
#include <chrono>
#include <utility>

#include "app/send/send_flow.h"
#include "app/velmor_app.h"
#include "domain/response/line_index.h"
#include "platform/json/scan.h"
#include "platform/url/percent.h"

namespace app {

namespace send {

using domain::response::ResponseRecord;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;
using transport::TransferEvent;

// The body is the text the tab shows, shared: a copy would hold a large
// body twice.
ResponseRecord finish_streamed_record(std::optional<TransferEvent::Head> const& head,
                                      domain::response::SharedBody bytes, TransferEvent::Done const& done,
                                      bool tab_open) {
    ResponseRecord record;
    if (head) {
        record.status = head->status;
        record.status_text = head->status_text;
        record.headers = head->headers;
        record.ok = head->status >= 200 && head->status <= 299;
        if (!head->url.empty()) record.final_url = head->url;
        record.sent_body_bytes = head->sent_body_bytes;
    }
    record.duration_ms = done.elapsed_ms;
    // The size figure is what crossed the wire; a decoded body is longer.
    record.size = done.wire_bytes.value_or(bytes.size());
    // Bytes that are not valid UTF-8 stay as they came: the text is made
    // from them when asked for (`ResponseBodyView::text`).
    bool const keep_raw =
        domain::response::is_image_content_type(record.headers) || !platform::json::valid_utf8(bytes);
    record.view.body = std::move(bytes);
    if (keep_raw) record.view.raw = domain::response::RawBytes::same_as_body();
    record.cookie_lines_after = done.cookie_lines;

    if (done.ready) {
        // The after-response half of a buffered send's execution, on the
        // request as this send took it; skipped when its tab has gone.
        record = transport::after_exchange(*done.ready, std::move(record), tab_open);
    } else {
        record.test_results = done.test_results;
        record.variable_changes = done.variable_changes;
        record.next_request = done.next_request;
        record.stop_requested = done.stop_requested;
    }
    prepare_large_view(record);
    return record;
}

namespace {

ResponseRecord failed_record(TransferEvent::Failed const& failed) {
    ResponseRecord record;
    record.error = failed.error;
    record.duration_ms = failed.elapsed_ms;
    return record;
}

ResponseRecord not_sent_record(TransferEvent::Done const& done) {
    ResponseRecord record;
    record.duration_ms = done.elapsed_ms;
    record.test_results = done.test_results;
    record.variable_changes = done.variable_changes;
    record.next_request = done.next_request;
    record.stop_requested = done.stop_requested;
    record.skipped = true;
    record.cookie_lines_after = done.cookie_lines;
    return record;
}

struct FinishJob {
    std::optional<TransferEvent::Head> head;
    // Shared with the tab and its view.
    domain::response::SharedBody bytes;
    TransferEvent::Done done;
    bool tab_open = false;
    FinishedSend operator()() const {
        return prepare_finished_send(finish_streamed_record(head, bytes, done, tab_open));
    }
};

void record_result(VelmorApp& v, Context<VelmorApp>& cx, PreparedSend const& send, ResponseRecord record) {
    cookies::absorb_response_cookies(v, send.final_url, record.headers, send.handed_over,
                                     record.cookie_lines_after);
    v.record_sent_request(cx, send.tab_id, std::move(record));
    cx.notify();
}

}  // namespace

Task<void> follow_streamed_send(WeakEntity<VelmorApp> app, App& ui, std::shared_ptr<PreparedSend const> send,
                                std::shared_ptr<platform::thread::Receiver<TransferEvent>> events) {
    StreamProgress progress;
    for (;;) {
        drain_events(*events, progress);
        // A failure replaces what was shown; after Done the rest is shown at
        // once, as the record is made from the shown text.
        if (progress.final_event && std::holds_alternative<TransferEvent::Failed>(*progress.final_event))
            break;
        bool current = false;
        (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            keep_script_tokens(v, *send);
            current = v.send_is_current(send->tab_id, send->sequence);
            if (!current) return;
            v.apply_stream_progress(send->tab_id, progress, ui.dispatcher().now());
            cx.notify();
        });
        if (!current) {
            send->cancel.set();
            co_return;
        }
        if (progress.final_event) break;
        auto tick = ui.timer(kStreamTick);
        co_await tick;
    }

    std::optional<FinishJob> finish;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        keep_script_tokens(v, *send);
        if (!v.send_is_current(send->tab_id, send->sequence)) return;
        if (auto* failed = std::get_if<TransferEvent::Failed>(&*progress.final_event)) {
            auto record = failed_record(*failed);
            record.token_error = send->options.token_error;
            return record_result(v, cx, *send, std::move(record));
        }
        auto& done = std::get<TransferEvent::Done>(*progress.final_event);
        if (done.skipped) return record_result(v, cx, *send, not_sent_record(done));
        bool const tab_open =
            std::ranges::any_of(v.tabs.tabs, [&](auto const& tab) { return tab.id == send->tab_id; });
        finish =
            FinishJob{std::move(progress.head), std::exchange(progress.body, {}), std::move(done), tab_open};
    });
    if (!finish) co_return;
    auto job = ui.background(std::move(*finish));
    FinishedSend finished = co_await job;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        keep_script_tokens(v, *send);
        record_if_current(v, cx, *send, std::move(finished));
    });
}

}  // namespace send

void VelmorApp::apply_stream_progress(std::string const& tab_id, send::StreamProgress& progress,
                                      platform::ui::Duration now) {
    if (!progress.head && progress.shown == 0 && progress.unshown() == 0) return;
    auto tab =
        std::find_if(tabs.tabs.begin(), tabs.tabs.end(), [&](auto const& t) { return t.id == tab_id; });
    // Without its tab the text still grows: the record is made from it.
    domain::response::ParkedResponse* shown = nullptr;
    if (tab != tabs.tabs.end()) {
        if (!tab->response) tab->response.emplace();
        shown = &*tab->response;
    }
    bool const active = shown && tabs.active_id == tab_id;
    if (active && (!active_response_view || active_response_view->body.size() != progress.body.size())) {
        // The view belonged to another tab: it starts over from what this
        // tab shows so far.
        active_response_view.emplace();
        active_response_view->body = progress.body;
        domain::response::extend_row_starts(active_response_view->line_index.rows,
                                            active_response_view->body);
    }

    if (shown && progress.pending_head && !progress.head_applied) {
        shown->status = progress.pending_head->status;
        shown->status_text = progress.pending_head->status_text;
        shown->headers = progress.pending_head->headers;
        shown->ok = *shown->status >= 200 && *shown->status <= 299;
        progress.head_applied = true;
        // Growing a large body by doubling would copy it on this thread.
        if (auto length = send::announced_length(shown->headers); length && progress.shown == 0)
            progress.body.reserve(*length);
    }
    if (shown) progress.pending_head.reset();

    if (progress.shown == 0 && active) {
        active_response_view->clear();
        active_response_view->view_version = domain::response::next_view_version();
    }
    // The tab and its view share the one text. It grows in place: both let go
    // of it while it grows, or the first append would copy it for the other.
    // Until the first byte the tab's body is the earlier answer's, which goes.
    domain::response::SharedBody body = std::move(progress.body);
    progress.body.clear();
    if (shown) shown->body.clear();
    if (active) active_response_view->body.clear();
    // In slices, so that a slow moment ends the tick early; the rest waits
    // for the next one. Once the transfer is done the rest is shown whole:
    // it is at most what a tick drains. Bytes that are not valid UTF-8 are
    // shown as they are, drawn as U+FFFD.
    bool const whole = progress.final_event.has_value();
    auto const budget = whole ? progress.unshown() : send::kShowBytesPerTick;
    auto const began = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    while (taken < budget && (whole || std::chrono::steady_clock::now() - began < send::kShowTimePerTick)) {
        auto const part = send::bytes_to_show(progress, std::min(send::kShowSlice, budget - taken));
        if (part.empty()) break;
        send::make_room(body.edit(), part.size());
        body += part;
        if (active) domain::response::extend_row_starts(active_response_view->line_index.rows, body);
        progress.shown += part.size();
        taken += part.size();
        send::mark_shown(progress, part.size());
    }
    if (shown) shown->body = body;
    if (active) active_response_view->body = body;
    progress.body = std::move(body);
    if (taken > 0 && active) active_response_view->view_version = domain::response::next_view_version();
    if (shown) sends.started_at.try_emplace(tab_id, now);
}

}  // namespace app
