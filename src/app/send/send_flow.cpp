// Sending the active tab's request (`VelmorApp::send_active_request`): the URL
// check, the send-time OAuth 2.0 token step, interpolation, registration of
// the send as the tab's newest, the run state, and the start of the buffered
// or streamed exchange; cancelling and blurring; and the buffered send's
// background step and foreground task.
#include "app/send/send_flow.h"

#include <fmt/format.h>

#include <utility>

#include "app/oauth2/keep_token.h"
#include "app/run_request/request_run.h"
#include "app/transport/execute.h"
#include "app/transport/execute_filled.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/query.h"
#include "domain/templates/interpolate_request.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"

namespace app {

namespace send {

using domain::response::ResponseRecord;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;

void prepare_large_view(ResponseRecord& record) {
    if (record.view.body.size() > domain::response::kMaxRebuildPrettyBytes) record.view.rebuild();
}

ResponseRecord send_task(domain::request::RequestState const& request,
                         std::optional<transport::CookieLines> const& cookie_lines,
                         domain::script::ScriptRunState const& state, transport::ExecuteOptions options,
                         std::optional<std::string> const& written_url) {
    auto record = transport::execute_request(request, cookie_lines, state, std::move(options), written_url);
    prepare_large_view(record);
    return record;
}

namespace {

struct SendJob {
    std::shared_ptr<PreparedSend const> send;
    FinishedSend operator()() const {
        return prepare_finished_send(
            send_task(send->request, send->cookie_lines, send->run, send->options, send->written_url));
    }
};

struct TokenJob {
    domain::auth::AuthState auth;
    bool refresh = false;
    std::chrono::milliseconds limit{};
    platform::Result<domain::auth::OAuth2Token> operator()() const {
        return oauth2::oauth2_token_for_send(auth, refresh, {}, limit);
    }
};

struct TokenRun {
    // The tab, and the saved request it showed, when the step began: a
    // refresh spent the old token even when the tab is closed meanwhile.
    oauth2::TokenHolder holder;
    TokenJob job;
    // The tab's token then, as stored.
    domain::auth::OAuth2Token replaced;
};

// Background steps are awaited through named awaiters: g++ 12 destroys the
// temporaries of a co_await expression twice.
Task<void> send_token_task(WeakEntity<VelmorApp> app, App& ui, std::shared_ptr<TokenRun const> run) {
    auto step = ui.background(run->job);
    platform::Result<domain::auth::OAuth2Token> token = co_await step;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto const& tab_id = *run->holder.tab_id;
        v.send_flow.waiting_for_token.erase(tab_id);
        std::optional<std::string> failure;
        if (!token) {
            failure = std::string(oauth2::kSendTokenFailed) + token.error().message;
            v.set_status(*failure, true);
        } else {
            oauth2::keep_obtained_token(v, run->holder, run->replaced, *token);
        }
        // The request goes out after a failed step too, with the token it
        // has; the response then says why there was no new one.
        if (v.active_tab().id == tab_id) v.send_active_request(cx, true, std::move(failure));
        cx.notify();
    });
}

}  // namespace

Task<void> finish_buffered_send(WeakEntity<VelmorApp> app, App& ui,
                                std::shared_ptr<PreparedSend const> send) {
    auto exchange = ui.background(SendJob{send});
    FinishedSend finished = co_await exchange;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        keep_script_tokens(v, *send);
        record_if_current(v, cx, *send, std::move(finished));
    });
}

void record_if_current(VelmorApp& app, Context<VelmorApp>& cx, PreparedSend const& send,
                       FinishedSend finished) {
    // Cancelled, closed or sent again meanwhile: dropped without a word.
    if (!app.send_is_current(send.tab_id, send.sequence)) return;
    cookies::absorb_response_cookies(app, send.final_url, finished.record.headers, send.handed_over,
                                     finished.record.cookie_lines_after);
    app.record_finished_send(cx, send.tab_id, std::move(finished));
    cx.notify();
}

}  // namespace send

using platform::ui::Context;

bool VelmorApp::send_is_current(std::string const& tab_id, std::uint64_t sequence) const {
    auto it = sends.in_flight.find(tab_id);
    return it != sends.in_flight.end() && it->second == sequence;
}

std::pair<std::uint64_t, send::CancelFlag> VelmorApp::register_send(std::string const& tab_id) {
    auto const sequence = ++send_flow.send_sequence;
    sends.in_flight[tab_id] = sequence;
    send::CancelFlag flag;
    // An older send of the tab still streaming stops.
    if (auto old = sends.cancel_flags.extract(tab_id)) old.mapped().set();
    sends.cancel_flags.emplace(tab_id, flag);
    sends.started_at.erase(tab_id);
    sends.cancelled.erase(tab_id);
    return {sequence, flag};
}

bool VelmorApp::start_send_token_step(Context<VelmorApp>& cx) {
    auto const& request = active_tab().request;
    if (request.auth.kind != domain::auth::AuthKind::oauth2 || oauth2.run) return false;
    if (send_flow.waiting_for_token.contains(active_tab().id)) return true;
    auto auth = resolved_request_auth();
    auto const step = oauth2::oauth2_send_step(auth, platform::time::unix_seconds_now());
    if (step == oauth2::SendTokenStep::none) return false;
    bool const refresh = step == oauth2::SendTokenStep::refresh;
    set_status(std::string(refresh ? oauth2::kRefreshingBeforeSend : oauth2::kFetchingBeforeSend));
    send_flow.waiting_for_token.insert(active_tab().id);
    auto const& tab = active_tab();
    auto run = std::make_shared<send::TokenRun const>(
        send::TokenRun{{tab.id, tab.collection_id, tab.saved_request_id},
                       {std::move(auth), refresh, oauth2.token_time_limit},
                       request.auth.oauth2->token});
    cx.app().spawn(send::send_token_task(cx.weak_entity(), cx.app(), std::move(run))).detach();
    return true;
}

void VelmorApp::send_active_request(Context<VelmorApp>& cx, bool token_step_done,
                                    std::optional<std::string> token_error) {
    domain::request::RequestState const edited = active_tab().request;
    if (platform::text::is_blank(edited.url)) {
        set_status(std::string(send::kEnterUrl), true);
        return;
    }
    if (!token_step_done && start_send_token_step(cx)) return;

    refresh_variables();
    auto const* collection = active_collection();
    std::string const saved_id = active_tab().saved_request_id.value_or("");
    auto const* saved = collection ? domain::collection::find_request(collection->items, saved_id) : nullptr;
    auto send = std::make_shared<send::PreparedSend>();
    send->tab_id = active_tab().id;
    std::tie(send->sequence, send->cancel) = register_send(send->tab_id);
    // What the tab shows answered an earlier send, maybe to another URL: the
    // panel waits for this one's.
    discard_tab_response(cx, send->tab_id);

    run_request::RequestRunInputs inputs;
    inputs.request = edited;
    inputs.saved_id = saved_id;
    // Scripts read the request's name, as in a collection run.
    inputs.name = saved ? saved->name : domain::request_url::url_path_label(edited.url);
    if (saved) inputs.tags = saved->tags;
    if (collection)
        inputs.collection = std::make_shared<domain::collection::RequestCollection const>(*collection);
    inputs.variables = variables;
    inputs.runtime_rows = environments::runtime_table(runtime_variables, active_tab().collection_id);
    inputs.environment_label = active_environment_label();
    inputs.cookies_enabled = settings.cookies_enabled;
    inputs.script_memory_bytes = model::script_memory_bytes(settings);
    // A cancelled or superseded send stops its exchange, buffered or not, and
    // the runs its scripts started; its result would be dropped anyway.
    inputs.stop = send->cancel.shared();
    auto prepared = run_request::prepare_request_run(std::move(inputs), local_now());
    send->request = std::move(prepared.request);
    send->run = std::move(prepared.run);
    // The window asked for the token, when one was due, before it got here.
    send->options.token_step_done = true;
    send->options.token_error = std::move(token_error);
    send->written_url = std::move(prepared.written_url);
    send->script_tokens = std::move(prepared.script_tokens);

    if (send_flow.completed_send && send_flow.completed_send->tab_id == send->tab_id)
        send_flow.completed_send.reset();
    auto const& shown = prepared.interpolated;
    send->final_url =
        domain::request_url::full_url(shown.url, shown.params, shown.path_params, shown.settings.encode_url);
    set_tab_status(shown == edited ? std::string(send::kSendingRequest)
                                   : std::string(send::kSendingPrefix) + send->final_url,
                   false, send->tab_id);

    reset_transient_ui();
    response_viewer.collapsed_blocks.clear();
    ++response_viewer.generation;
    // A selection or drag in the earlier answer means nothing over the new one.
    response_ui.selection.reset();
    response_ui.drag = false;

    auto cookie_lines = cookies::request_cookie_lines(*this, shown);
    send->cookie_lines = std::move(cookie_lines.lines);
    send->handed_over = std::move(cookie_lines.handed_over);

    auto& ui = cx.app();
    if (!settings.stream_responses) {
        ui.spawn(send::finish_buffered_send(cx.weak_entity(), ui, std::move(send))).detach();
        return;
    }
    auto [sender, receiver] = platform::thread::make_channel<transport::TransferEvent>();
    auto events = std::make_shared<platform::thread::Sender<transport::TransferEvent>>(std::move(sender));
    ui.foreground().run_in_background([send, events] {
        transport::transfer_thread(send->request, send->cookie_lines, send->run, std::move(*events),
                                   send->cancel, platform::thread::start_detached_thread, send->options,
                                   send->written_url);
    });
    auto receiving =
        std::make_shared<platform::thread::Receiver<transport::TransferEvent>>(std::move(receiver));
    ui.spawn(send::follow_streamed_send(cx.weak_entity(), ui, std::move(send), std::move(receiving)))
        .detach();
}

void VelmorApp::cancel_request() {
    if (!cancel_request_for_tab(active_tab().id)) return;
    set_tab_status(std::string(send::kCancelledRequest), false, active_tab().id);
    sends.cancelled.insert(active_tab().id);
}

bool VelmorApp::blur_input() {
    if (!focus.focused_field) return false;
    clear_focus();
    return true;
}

}  // namespace app
