// The OAuth 2.0 runs of `VelmorApp`: interactive sign-ins through the browser
// and the loopback listener, fetches and refreshes, the result applied to the
// tab the run started from and kept wherever later sends read it
// (keep_token.h), and the token widget's small edits.
#include "app/oauth2/runs.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "app/oauth2/keep_token.h"
#include "app/velmor_app.h"
#include "domain/auth/oauth2/authorization.h"
#include "domain/auth/oauth2/token_request.h"
#include "domain/templates/interpolate_request.h"
#include "platform/encoding/base64.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"

namespace app {

namespace {

// A token whose lifetime was over when it arrived (an "expires_in" of 0).
constexpr std::string_view kAlreadyExpired = ", already expired";

using domain::auth::AuthState;
using domain::auth::OAuth2GrantType;
using domain::auth::OAuth2State;
using domain::auth::OAuth2Token;
using oauth2::OAuth2Outcome;
using oauth2::OAuth2RunPhase;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;
using TokenResult = platform::Result<OAuth2Token>;

// Brings a finished run back to the model. The task holds the app only weakly, so the outcome of
// the update is ignored: if the app is gone, there is nobody left to tell.
void deliver(WeakEntity<VelmorApp> const& app, App& ui, std::uint64_t run_id, std::string tab_id,
             TokenResult result) {
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        v.apply_oauth2_result(run_id, OAuth2Outcome{std::move(tab_id), std::move(result)});
        cx.notify();
    });
}

// One token request, run off the UI thread. A refresh answer without a
// refresh token keeps the one it replaced.
struct TokenJob {
    domain::auth::oauth2::TokenRequest request;
    std::chrono::milliseconds limit{};
    // Filled by a refresh only; the other grants leave it empty, which makes the fallback below
    // harmless for them.
    std::string kept_refresh_token;

    TokenResult operator()() const {
        auto result = oauth2::oauth2_token_request(request, {}, limit);
        // A refresh token of nothing but white space counts as missing too.
        if (result && platform::text::is_blank(result->refresh_token))
            result->refresh_token = kept_refresh_token;
        return result;
    }
};

// What a fetch or refresh needs after it has left the UI code: the id and tab to report to, and
// the request itself. It holds no reference into the model, which may change meanwhile.
struct TokenRun {
    std::uint64_t run_id = 0;
    std::string tab_id;
    TokenJob job;
};

// The tasks take their state behind one shared pointer and await named
// awaiters: g++ 12 destroys temporaries of a co_await expression twice.
Task<void> token_run_task(WeakEntity<VelmorApp> app, App& ui, std::shared_ptr<TokenRun const> run) {
    auto exchange = ui.background(run->job);
    TokenResult result = co_await exchange;
    deliver(app, ui, run->run_id, run->tab_id, std::move(result));
}

// State of one browser sign-in, shared read-only by the coroutine and its background step. The
// settings and secrets are those the authorization address was built from, so the later code
// exchange matches it even if the user edits the tab in between.
struct InteractiveRun {
    std::uint64_t run_id = 0;
    std::string tab_id;
    OAuth2State settings;
    domain::auth::oauth2::AuthorizationSecrets secrets;
    // Shared so the background step can own it whatever becomes of the task.
    std::shared_ptr<oauth2::ListenerRequest> listener;
    std::shared_ptr<oauth2::BrowserLauncher> browser;
    oauth2::ListenerTiming timing;
    std::chrono::milliseconds limit{};
};

struct ListenJob {
    std::shared_ptr<InteractiveRun const> run;
    platform::Result<std::string> operator()() const {
        // The run is const but the request its pointer leads to is not, so it can be moved out
        // here; this job must therefore run only once. Afterwards the socket and strings belong to
        // the listener, and of the moved-from request only the plain bool implicit may still be
        // read, as read_redirect does.
        return oauth2::oauth2_loopback_listener(std::move(*run->listener), *run->browser, run->timing);
    }
};

// What the redirect says, or the token request of the code grant that
// still has to be made.
std::variant<TokenResult, domain::auth::oauth2::TokenRequest> read_redirect(InteractiveRun const& run,
                                                                            std::string const& target) {
    auto const fail = [](std::string_view message) {
        return TokenResult(platform::fail(std::string(message)));
    };
    // The implicit grant brings the token in the redirect itself, so this branch settles the run
    // either way and never asks for an exchange.
    if (run.listener->implicit) {
        auto parsed =
            domain::auth::oauth2::parse_implicit_callback(target, platform::time::unix_seconds_now());
        if (!parsed) return TokenResult(platform::unexpected(std::move(parsed).error()));
        // The state ties the answer to this run. Another page could also call the loopback
        // address, so a token with a different state is dropped.
        if (parsed->state != run.secrets.state) return fail(oauth2::kStateMismatch);
        return TokenResult(std::move(parsed->token));
    }
    auto const params = domain::auth::oauth2::parse_callback(target);
    // Checked before the state, so the provider's own reason is shown even when its error answer
    // carries no state. An error "access_denied" with the description "User refused" reads
    // "access_denied: User refused".
    if (!params.error.empty())
        return fail(params.error_description.empty() ? params.error
                                                     : params.error + ": " + params.error_description);
    if (params.state != run.secrets.state) return fail(oauth2::kStateMismatch);
    // Reached when the state matches but neither an error nor a code came along.
    if (params.code.empty()) return fail(oauth2::kNoAuthorizationCode);
    auto request = domain::auth::oauth2::code_token_request(run.settings, run.secrets, params.code);
    if (!request) return TokenResult(platform::unexpected(std::move(request).error()));
    return std::move(*request);
}

// The code grant's exchange, after the phase has moved on; none when the
// redirect settled the run already.
std::optional<TokenJob> exchange_after_redirect(WeakEntity<VelmorApp> const& app, App& ui,
                                                InteractiveRun const& run,
                                                platform::Result<std::string> const& target,
                                                TokenResult& result) {
    // The listener's own failures end up here: no browser, cancelled, timed out or a socket error.
    if (!target) {
        result = platform::unexpected(target.error());
        return std::nullopt;
    }
    auto next = read_redirect(run, *target);
    if (auto* done = std::get_if<TokenResult>(&next)) {
        result = std::move(*done);
        return std::nullopt;
    }
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        // The user may have cancelled, or started another run, while the browser was open. Without
        // the id check this would move the newer run's phase.
        if (v.oauth2.run && v.oauth2.run->run_id == run.run_id) {
            v.oauth2.run->phase = OAuth2RunPhase::Exchanging;
            cx.notify();
        }
    });
    // The code grant replaces no refresh token, so the kept one is empty.
    return TokenJob{std::move(std::get<domain::auth::oauth2::TokenRequest>(next)), run.limit, {}};
}

// Waits for the redirect, then makes the token request if the redirect asks for one. Every path
// ends in deliver, since otherwise oauth2.run would stay set and block further runs.
Task<void> interactive_run_task(WeakEntity<VelmorApp> app, App& ui,
                                std::shared_ptr<InteractiveRun const> run) {
    auto listen = ui.background(ListenJob{run});
    platform::Result<std::string> target = co_await listen;
    // A placeholder, as a result must hold something. It is always overwritten: by
    // exchange_after_redirect when that gives no job, otherwise by the exchange.
    TokenResult result = platform::fail(std::string());
    std::optional<TokenJob> const job = exchange_after_redirect(app, ui, *run, target, result);
    if (job) {
        auto exchange = ui.background(*job);
        result = co_await exchange;
    }
    deliver(app, ui, run->run_id, run->tab_id, std::move(result));
}

}  // namespace

namespace oauth2 {

// Shows one unit, rounded down: 90 gives "1m", 3599 gives "59m", 7199 gives "1h" and 172800 gives
// "2d". Zero and negative values read "expired".
std::string format_expires_in(std::int64_t s) {
    if (s < 1) return "expired";
    if (s <= 59) return fmt::format("{}s", s);
    if (s <= 3599) return fmt::format("{}m", s / 60);
    if (s <= 86399) return fmt::format("{}h", s / 3600);
    return fmt::format("{}d", s / 86400);
}

// Makes both the state and the PKCE verifier. 32 bytes are 256 bits, which at 6 bits a character
// give 43 characters without padding, the shortest length PKCE allows for a verifier. The URL-safe
// alphabet needs no escaping in a query.
std::string random_url_token() {
    auto bytes = platform::random::random_bytes(32);
    // There is no weaker fallback: with a predictable state or verifier the checks built on them
    // would mean nothing.
    if (!bytes) platform::fatal("no random source for an OAuth run: " + bytes.error().message);
    return platform::encoding::base64_encode(*bytes, platform::encoding::Base64Alphabet::url_safe,
                                             platform::encoding::Base64Padding::unpadded);
}

}  // namespace oauth2

// Variables are refreshed first, so the placeholders resolve to current values. The result is a
// separate auth; the tab's request keeps its placeholders.
AuthState VelmorApp::resolved_request_auth() {
    refresh_variables();
    return domain::templates::interpolate_request(active_tab().request, local_now(), variables).auth;
}

// Takes the run slot for the active tab and clears the last failure. It overwrites whatever run is
// there, so callers must have checked that the slot is free. The counter only goes up, which lets
// a late result be told from the current run.
std::uint64_t VelmorApp::begin_oauth2_run(std::shared_ptr<std::atomic<bool>> cancel, OAuth2RunPhase phase) {
    auto const run_id = ++oauth2.counter;
    oauth2.run = oauth2::OAuth2Run{active_tab().id, std::move(cancel), run_id, phase};
    oauth2.failure.reset();
    reset_transient_ui();
    return run_id;
}

void VelmorApp::fail_oauth2_run(std::string message) {
    // A run that never started failed for the tab it was asked in.
    auto tab = oauth2.run ? oauth2.run->request_id : active_tab().id;
    // Reset only after the tab id has been copied out of the run above.
    oauth2.run.reset();
    oauth2.failure = oauth2::OAuth2Failure{std::move(tab), message};
    set_status(std::string(oauth2::kOAuthFailed) + message, true);
}

// Everything that can fail on this side is done before begin_oauth2_run, so an error leaves no
// half-started run. The socket already listens when the browser opens, so even an immediate
// redirect finds it.
void VelmorApp::start_oauth2_authorization(Context<VelmorApp>& cx) {
    if (oauth2.run) {
        set_status(std::string(oauth2::kRunInFlight));
        return;
    }
    AuthState const auth = resolved_request_auth();
    OAuth2State const& settings = auth.oauth2;
    bool const implicit = settings.grant_type == OAuth2GrantType::implicit;

    domain::auth::oauth2::AuthorizationSecrets secrets;
    auto const given_state = platform::text::trim(settings.state);
    // A state typed by the user wins once trimmed; a blank one counts as not given.
    secrets.state = given_state.empty() ? oauth2::random_url_token() : std::string(given_state);
    // The verifier belongs to the code exchange, which the implicit grant does not have. Both
    // secrets must be set before the address is built, as it is made from them.
    if (!implicit && settings.pkce) secrets.code_verifier = oauth2::random_url_token();

    auto url = domain::auth::oauth2::authorization_url(settings, secrets);
    if (!url) return fail_oauth2_run(url.error().message);
    auto target = domain::auth::oauth2::loopback_address(settings.redirect_uri);
    if (!target) return fail_oauth2_run(target.error().message);
    auto socket = platform::net::listen_tcp(target->host, target->port, oauth2::kCallbackBacklog);
    if (!socket)
        return fail_oauth2_run(fmt::format("Can't listen on {}:{} for the callback: {}", target->host,
                                           target->port, socket.error().message));
    // The listener polls for connections. On a blocking socket the accept would wait by itself,
    // and neither cancel nor the deadline would be noticed.
    if (auto nb = platform::net::set_nonblocking(*socket, true); !nb)
        return fail_oauth2_run(std::string(oauth2::kCallbackSocketFailed) + nb.error().message);

    // One flag with two owners: the run in the model, which sets it, and the listener request,
    // which only reads it from its thread.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    InteractiveRun run;
    run.run_id = begin_oauth2_run(cancel, OAuth2RunPhase::WaitingForBrowser);
    set_status(std::string(oauth2::kWaitingForBrowser));
    run.tab_id = oauth2.run->request_id;
    run.settings = settings;
    run.secrets = std::move(secrets);
    run.listener = std::make_shared<oauth2::ListenerRequest>(
        oauth2::ListenerRequest{std::move(*socket), std::move(*url), target->path, implicit, cancel});
    run.browser = oauth2.browser;
    run.timing = oauth2.listener_timing;
    run.limit = oauth2.token_time_limit;
    // Detached, so the task runs on by itself; the weak handle keeps it from prolonging the app's
    // life.
    cx.app()
        .spawn(interactive_run_task(cx.weak_entity(), cx.app(),
                                    std::make_shared<InteractiveRun const>(std::move(run))))
        .detach();
}

// Asks for a token without a browser, straight from the settings. The run is entered only once the
// request could be built, so a missing setting fails at once.
void VelmorApp::fetch_oauth2_token(Context<VelmorApp>& cx) {
    if (oauth2.run) {
        set_status(std::string(oauth2::kRunInFlight));
        return;
    }
    AuthState const auth = resolved_request_auth();
    // Any grant other than password is sent as client credentials. The user name and password come
    // from the auth itself, not from its OAuth 2.0 part.
    auto request =
        auth.oauth2->grant_type == OAuth2GrantType::password
            ? domain::auth::oauth2::password_token_request(auth.oauth2, auth.username, auth.password)
            : domain::auth::oauth2::client_credentials_token_request(auth.oauth2);
    if (!request) return fail_oauth2_run(request.error().message);
    // No listener reads this flag, but cancel_oauth2_run stores through the pointer unchecked, so
    // a run must always have one.
    auto const run_id =
        begin_oauth2_run(std::make_shared<std::atomic<bool>>(false), OAuth2RunPhase::Exchanging);
    set_status(std::string(oauth2::kFetchingToken));
    auto run = std::make_shared<TokenRun const>(
        TokenRun{run_id, oauth2.run->request_id, {std::move(*request), oauth2.token_time_limit, {}}});
    cx.app().spawn(token_run_task(cx.weak_entity(), cx.app(), std::move(run))).detach();
}

// Runs like a fetch but takes the present refresh token along. If the answer names no new one,
// TokenJob puts the old one back, so the next refresh still works.
void VelmorApp::refresh_oauth2_token(Context<VelmorApp>& cx) {
    if (oauth2.run) {
        set_status(std::string(oauth2::kRunInFlight));
        return;
    }
    AuthState const auth = resolved_request_auth();
    auto request = domain::auth::oauth2::refresh_token_request(auth.oauth2);
    if (!request) return fail_oauth2_run(request.error().message);
    auto const run_id =
        begin_oauth2_run(std::make_shared<std::atomic<bool>>(false), OAuth2RunPhase::Refreshing);
    set_status(std::string(oauth2::kRefreshingToken));
    auto run = std::make_shared<TokenRun const>(
        TokenRun{run_id,
                 oauth2.run->request_id,
                 {std::move(*request), oauth2.token_time_limit, auth.oauth2->token.refresh_token}});
    cx.app().spawn(token_run_task(cx.weak_entity(), cx.app(), std::move(run))).detach();
}

// The single end of a run that was not cancelled, on success or failure. A token is kept only if
// the tab the run began in is still open.
void VelmorApp::apply_oauth2_result(std::uint64_t run_id, OAuth2Outcome outcome) {
    // Drops late answers: if run 3 was cancelled and run 4 is under way, the result of 3 must
    // neither end 4 nor write its token.
    if (!oauth2.run || oauth2.run->run_id != run_id) return;
    // Fails before the run is reset, as fail_oauth2_run reads from it which tab the failure
    // belongs to.
    if (!outcome.token) return fail_oauth2_run(outcome.token.error().message);
    oauth2.run.reset();
    auto tab = std::find_if(tabs.tabs.begin(), tabs.tabs.end(),
                            [&](model::RequestTab const& t) { return t.id == outcome.request_id; });
    // The tab was closed in the meantime: the token is stored nowhere and the status line says so.
    if (tab == tabs.tabs.end()) {
        set_status(std::string(oauth2::kTokenRequestClosed), true);
        return;
    }
    OAuth2Token const& obtained = *outcome.token;
    std::string message(oauth2::kGotToken);
    if (obtained.expires_at) {
        // With expires_at 1000 and a clock at 940, 60 seconds are left and the message says "1m".
        // Zero or less gets its own wording.
        auto const left = *obtained.expires_at - platform::time::unix_seconds_now();
        message += left < 1 ? std::string(kAlreadyExpired)
                            : std::string(oauth2::kExpiresIn) + oauth2::format_expires_in(left);
    }
    // A copy, not a reference: keep_obtained_token overwrites the tab's token and still needs the
    // old one to find its other holders.
    auto const replaced = std::as_const(tab->request).auth.oauth2->token;
    oauth2::keep_obtained_token(*this, {tab->id, std::nullopt, std::nullopt}, replaced, obtained);
    set_status(std::move(message));
}

// Frees the slot at once instead of waiting for the background step. That step's result comes in
// later and is dropped, because its run is no longer the current one.
void VelmorApp::cancel_oauth2_run() {
    if (!oauth2.run) return;
    oauth2.run->cancel->store(true, std::memory_order_release);
    oauth2.run.reset();
    set_status(std::string(oauth2::kRunCancelled));
}

// Empties the token of the active tab's request only; other holders of the same token are not
// touched here.
void VelmorApp::clear_oauth2_token() {
    active_tab_mut().request.auth.oauth2->token = {};
    // The code panel's code loses the token's header.
    code_copied = false;
    set_status(std::string(oauth2::kTokenCleared));
}

void VelmorApp::add_oauth2_param() {
    auto& params = active_tab_mut().request.auth.oauth2->params;
    params.push_back(domain::auth::OAuth2Param{});
    // The new row is the last one, so its index is the size after the push less one.
    focus_field(model::InputField(model::InputFieldTag::AuthOAuthParamName, params.size() - 1));
}

// An index past the end removes nothing. Focus on a parameter field is cleared whichever row it is
// in, because later rows move up: after row 1 goes, the old row 2 is row 1 and a kept focus would
// point at the wrong field.
void VelmorApp::remove_oauth2_param(std::size_t index) {
    auto& params = active_tab_mut().request.auth.oauth2->params;
    if (index < params.size()) params.erase(params.begin() + static_cast<std::ptrdiff_t>(index));
    code_copied = false;
    if (focus.focused_field && (focus.focused_field->tag() == model::InputFieldTag::AuthOAuthParamName ||
                                focus.focused_field->tag() == model::InputFieldTag::AuthOAuthParamValue))
        clear_focus();
}

}  // namespace app
