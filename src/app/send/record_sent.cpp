// Recording a finished send (`VelmorApp::record_sent_request`): the tab's
// send ends, the record is prepared for display and parked on its tab, and
// for the active tab the send enters the history, matching favourites and
// saved requests are stamped as used and the status line tells the outcome;
// then captured values are applied, the state is saved and a large one-line
// JSON body is queued for formatting.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "app/response/release.h"
#include "app/response/search_copy.h"
#include "app/send/send_flow.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/request/comparison.h"

namespace app {

namespace {

using domain::response::ResponseRecord;

std::uint64_t unix_ms_now() {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The saved requests of every collection whose signature is `signature`.
void stamp_saved_requests(std::vector<domain::collection::CollectionItem>& items,
                          std::string const& signature, std::uint64_t now_ms) {
    for (auto& item : items) {
        if (auto* folder = item.folder()) {
            stamp_saved_requests(folder->children, signature, now_ms);
        } else if (auto* saved = item.request(); saved && saved->signature == signature) {
            saved->response.reset();
            saved->response_id.reset();
            saved->timestamp = now_ms;
        }
    }
}

}  // namespace

namespace send {

FinishedSend prepare_finished_send(ResponseRecord record) {
    FinishedSend out;
    // Raw bytes are kept only where they say more than the text; JSON is
    // pretty-printed unless it goes to background formatting.
    out.large = !record.error && domain::response::is_large_json_response(record);
    auto& view = record.view;
    if (!domain::response::is_image_content_type(record.headers) &&
        (view.raw.is_body() || (view.raw && view.raw.own() == view.body)))
        view.raw = {};
    bool body_changed = false;
    if (!record.error && !out.large)
        if (auto pretty = domain::response::parse_body_json(view.body); pretty && *pretty != view.body) {
            if (view.raw.is_body()) view.raw = domain::response::RawBytes(view.body);
            view.body = std::move(*pretty);
            body_changed = true;
        }
    // A large body's rows may have been indexed already, off the UI thread.
    bool const indexed =
        view.view_version != 0 && view.body.size() > domain::response::kMaxRebuildPrettyBytes;
    if (body_changed || !indexed) view.rebuild();
    out.parked = domain::response::parked_response_from(record);
    out.history = out.parked;
    out.record = std::move(record);
    return out;
}

}  // namespace send

void VelmorApp::discard_tab_response(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id) {
    send::ReplacedBodies replaced;
    for (auto& tab : tabs.tabs)
        if (tab.id == tab_id) replaced.parked = std::exchange(tab.response, std::nullopt);
    if (tabs.active_id == tab_id) replaced.view = std::exchange(active_response_view, std::nullopt);
    if (!replaced.parked && !replaced.view) return;
    // Formatting and indexing of the old body under way land nowhere.
    ++send_flow.response_format_generations[tab_id];
    ++response_viewer.body_index_generations[tab_id];
    response_viewer.body_format_jobs.erase(tab_id);
    response_viewer.body_index_jobs.erase(tab_id);
    response::release_in_background(cx.app().foreground(), std::move(replaced));
}

void VelmorApp::record_sent_request(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                                    ResponseRecord record) {
    record_finished_send(cx, tab_id, send::prepare_finished_send(std::move(record)));
}

void VelmorApp::record_finished_send(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                                     send::FinishedSend finished) {
    auto& record = finished.record;
    // The tab's send ends.
    bool const was_in_flight = sends.in_flight.erase(tab_id) > 0;
    bool const body_started = sends.started_at.erase(tab_id) > 0 && was_in_flight;
    sends.cancel_flags.erase(tab_id);
    sends.cancelled.erase(tab_id);

    // What the tab showed goes, freed off the UI thread: it may be large.
    send::ReplacedBodies replaced;
    auto tab =
        std::find_if(tabs.tabs.begin(), tabs.tabs.end(), [&](auto const& t) { return t.id == tab_id; });
    if (tab != tabs.tabs.end()) replaced.parked = std::exchange(tab->response, std::nullopt);
    ++send_flow.response_format_generations[tab_id];
    response_viewer.collapsed_blocks.clear();
    ++response_viewer.generation;

    bool const active = tabs.active_id == tab_id;
    std::string const history_name(record.error ? send::kHistoryFailed : send::kHistorySent);
    std::string const status_text =
        fmt::format("{}{} {} in {}ms", send::kResponseReceived, record.status.value_or(0), record.status_text,
                    record.duration_ms);
    if (was_in_flight)
        send_flow.completed_send =
            send::CompletedSendMark{body_started, record.size, tab_id, cx.app().dispatcher().now()};

    // Captured values: the post-response variables and the scripts' changes.
    auto captured = std::exchange(record.variable_changes, {});
    std::optional<std::string> collection_id, saved_request_id;
    if (tab != tabs.tabs.end()) {
        collection_id = tab->collection_id;
        saved_request_id = tab->saved_request_id;
        tab->response = std::move(finished.parked);
        if (active) {
            replaced.view = std::exchange(active_response_view, std::move(record.view));
        }
    }

    if (active) {
        sidebar_highlight = push_history_entry(history_name, std::move(finished.history));
        auto const& request = active_tab().request;
        auto const now_ms = unix_ms_now();
        auto const headers_text = domain::request::request_content_digest(request);
        for (std::size_t i = 0; i < profile.favorites.size(); ++i)
            if (auto const& seen = profile.favorites[i].loose_signature; seen && *seen == headers_text) {
                auto& favorite = profile.favorites.edit(i);
                favorite.response.reset();
                favorite.response_id.reset();
                favorite.timestamp = now_ms;
                break;
            }
        auto const signature = domain::request::request_signature_digest(request);
        for (auto& collection : profile.collections_mut())
            stamp_saved_requests(collection.items, signature, now_ms);
        // A failed send replaces its "Sending" line; the panel shows the same
        // words. A token request that brought no token stays in view: the
        // answer was to the old token.
        std::string const shown =
            record.error ? std::string(response::kRequestFailedPrefix) + *record.error : status_text;
        if (record.token_error)
            set_tab_status(shown + std::string(send::kTokenErrorJoin) + *record.token_error, true, tab_id);
        else
            set_tab_status(shown, record.error.has_value(), tab_id);
        if (focus.focused_field && (focus.focused_field->tag() == model::InputFieldTag::AssertExpression ||
                                    focus.focused_field->tag() == model::InputFieldTag::EnvCaptureExpression))
            update_completions();
    }

    if (tab != tabs.tabs.end() && !captured.empty())
        apply_captured_variables(tab_id, collection_id, saved_request_id, captured);
    save();
    if (finished.large) note_large_minified_json(tab_id);
    // The job becomes the bodies' only holder, so they are freed on its thread
    // even when it finishes before this one returns.
    response::release_in_background(cx.app().foreground(), std::move(replaced));
}

}  // namespace app
