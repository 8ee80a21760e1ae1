/*
 * Takes one request through its whole run, in two halves with the transfer between them. The first
 * half gives back either a record that ends the run early or a ReadyExchange holding all that the
 * second half needs: the run state, the request as handed in, the request to send and what the
 * scripts did. The second half merges that with the transfer's record and runs the after-response
 * scripts. Both halves work on copies of the run state, but the copies point at one cookie jar, so
 * cookie changes are seen across them. The stop flag is looked at between steps and turns the
 * result into a cancelled record.
 */
#include "app/transport/execute.h"

#include <chrono>
#include <mutex>

#include "app/oauth2/send_token.h"
#include "app/transport/execute_filled.h"
#include "app/transport/outgoing.h"
#include "app/transport/transfer.h"
#include "app/transport/transfer_cookies.h"
#include "domain/auth/outgoing.h"
#include "domain/request_url/host.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "domain/script/bruno_body.h"
#include "domain/script/captures.h"
#include "domain/script/phases.h"
#include "domain/script/set_values.h"
#include "domain/templates/date_time.h"
#include "domain/templates/host_variables.h"
#include "domain/templates/interpolate.h"
#include "domain/templates/interpolate_request.h"
#include "platform/ascii.h"
#include "platform/time/unix_now.h"

namespace app::transport {

namespace {

using domain::request::RequestState;
using domain::response::ResponseRecord;
using domain::response::TestResult;
using domain::script::ScriptChainOutcome;
using domain::script::ScriptRunState;

// A script's own sends stop with the run that started them.
domain::script::SendCallback script_send_callback(platform::http::StopFlag stop) {
    return [stop = std::move(stop)](RequestState request) {
        return send_request_for_script(std::move(request), stop);
    };
}

// A run without a flag counts as never stopped. The acquire load lets this thread see what another
// wrote before setting the flag with a release store.
bool is_set(platform::http::StopFlag const& stop) { return stop && stop->load(std::memory_order_acquire); }

// Built from nothing but the error and the elapsed time, so test rows, variable changes and even a
// finished answer are dropped when a stop is noticed.
ResponseRecord cancelled_record(MonotonicClock::time_point start) {
    return failed_record(std::string(platform::http::kStopped), elapsed_ms(start));
}

// The Cookie header the transfer's jar gives the request, unless the
// request carries its own.
std::optional<std::string> sent_cookie_header(RequestState const& request, CookieLines const& lines) {
    // A Cookie row of the request's own wins whatever the case of its name, so test scripts are
    // not shown a jar cookie next to it.
    for (auto const& row : domain::auth::outgoing_headers(request))
        if (platform::ascii::equals_ignoring_case(row.key, "cookie")) return std::nullopt;
    // This jar is built from the lines for this one question, apart from the run's jar.
    auto jar = transfer_jar_from_lines(lines);
    std::lock_guard lock(jar->cookie_jar_lock);
    if (jar->jar.cookies.empty()) return std::nullopt;
    auto url = domain::request_url::normalize_request_url(domain::auth::outgoing_url(request));
    if (!domain::request_url::has_scheme(url)) url.insert(0, "http://");
    // A clock set before 1970 gives negative milliseconds. Cast unclamped, -1 would become the
    // largest 64-bit number, a time later than any cookie's expiry.
    return jar->jar.cookie_header(
        url, static_cast<std::uint64_t>(std::max<std::int64_t>(0, platform::time::unix_millis_now())));
}

// Why the request cannot go out when its URL names no host, or a host that
// is still a placeholder nothing fills, with the variables that left it so
// (the empty ones when the written URL filled in gives it).
std::optional<std::string> no_host_error(RequestState const& sending, std::string const& written_url,
                                         domain::templates::DateTime const& now,
                                         domain::variables::VariableContext const& context) {
    // Either finding is enough to refuse: a placeholder left in the host, or a URL that names no
    // host at all.
    auto const undefined = domain::templates::undefined_host_variables(sending.url);
    if (undefined.empty() && !domain::request_url::names_no_host(domain::auth::outgoing_url(sending)))
        return std::nullopt;
    auto const url = domain::request_url::full_url(sending.url, sending.params, sending.path_params,
                                                   sending.settings.encode_url);
    std::vector<std::string> empty;
    // The written URL explains the missing host only if filling it in gives exactly the URL being
    // sent. With "{{host}}/users" and an empty host both are "/users", and host is reported as
    // empty. If a script replaced the URL the two differ, and no variable is blamed. `now` has to
    // be the value used for the first filling, or a time placeholder could make equal URLs differ.
    if (domain::templates::interpolate(written_url, now, context) == sending.url)
        empty = domain::templates::empty_host_variables(written_url, now, context);
    return domain::request_url::no_host_message(url, empty, undefined);
}

}  // namespace

// Nested results come first, then the phase's own rows. Both lists are copied because the outcome
// is still read afterwards.
std::vector<TestResult> pre_request_results(ScriptChainOutcome const& outcome) {
    std::vector<TestResult> rows = outcome.nested_results;
    rows.insert(rows.end(), outcome.test_results.begin(), outcome.test_results.end());
    return rows;
}

PreparedRun prepare_request(ScriptRunState const& state, RequestState const& request,
                            std::optional<CookieLines> const& cookie_lines) {
    PreparedRun prepared{state, {}};
    // Only the run state's URL is made complete here; the request itself keeps its URL and
    // parameters apart.
    prepared.state.url = domain::request_url::full_url(request.url, request.params, request.path_params,
                                                       request.settings.encode_url);
    auto const& jar = prepared.state.cookie_jar;
    if (cookie_lines && jar && !cookie_lines->empty()) {
        std::lock_guard lock(jar->cookie_jar_lock);
        // Only an empty jar is seeded, so cookies that earlier requests of the run left in it are
        // not overwritten by the caller's older lines.
        if (jar->jar.cookies.empty()) jar->jar = domain::script::cookie_jar_from_lines(*cookie_lines);
    }
    // Taken after the seeding, so the seeded cookies count as there before the scripts and not as
    // something the scripts added.
    prepared.snapshot = cookie_jar_snapshot(jar);
    return prepared;
}

platform::Result<ScriptChainOutcome> pre_request_stage(RequestState& request, ScriptRunState const& state) {
    bool any = domain::script::has_before_request_script(request.runtime);
    // A script at any inherited level is enough to run the phase, even when the request has none
    // itself.
    for (auto const& level : state.inherited_chain)
        any = any || domain::script::has_before_request_script(level);
    if (!any) return ScriptChainOutcome{};
    // A copy, because the chain changes `request` in place while it still reads the request's own
    // scripts.
    auto const own = request.runtime;
    return domain::script::run_pre_request_chain(state.inherited_chain, own, request, state,
                                                 script_send_callback(state.stop));
}

// At most one field of the result is set. Both are empty when the request is not oauth2 or its
// present token will do.
TokenStep oauth2_token_step(RequestState& request, platform::http::StopFlag const& stop) {
    if (request.auth.kind != domain::auth::AuthKind::oauth2) return {};
    auto step = oauth2::oauth2_send_step(request.auth, platform::time::unix_seconds_now());
    if (step == oauth2::SendTokenStep::none) return {};
    auto token = oauth2::oauth2_token_for_send(request.auth, step == oauth2::SendTokenStep::refresh, stop);
    // A failed token request is not this send's failure: it goes out with
    // the token it has, and the record keeps why there was no new one.
    if (!token) return {std::string(oauth2::kSendTokenFailed) + token.error().message, std::nullopt};
    // The token is copied into the request first and moved out only on the next line; the other
    // way round the request would carry an emptied token.
    request.auth.oauth2->token = *token;
    return {std::nullopt, std::move(*token)};
}

// Reads the run jar as it is at the time of the call, so it has to be called after the
// before-request scripts to include their cookies. It serves both the Cookie header shown to test
// scripts and the transfer itself.
std::optional<CookieLines> ReadyExchange::exchange_lines() const {
    return transfer_cookie_lines(caller_lines, state.cookie_jar, snapshot);
}

BeforeExchange before_exchange(RequestState const& request, std::optional<CookieLines> const& cookie_lines,
                               ScriptRunState const& state, MonotonicClock::time_point start,
                               ExecuteOptions options) {
    return before_exchange(request, cookie_lines, state, start, std::move(options), std::nullopt);
}

BeforeExchange before_exchange(RequestState const& request, std::optional<CookieLines> const& cookie_lines,
                               ScriptRunState const& state, MonotonicClock::time_point start,
                               ExecuteOptions options, std::optional<std::string> const& written_url) {
    // Postman's and Bruno's pre-request scripts see the request as written,
    // and what they set fills its placeholders before the variables of the
    // run do.
    using domain::opencollection::ScriptSyntax;
    auto const chain_syntax = domain::script::runtime_chain_syntax(state.inherited_chain, request.runtime);
    bool const postman = chain_syntax == ScriptSyntax::postman;
    bool const after_scripts =
        domain::script::placeholders_after_scripts(state.inherited_chain, request.runtime);
    // Read once and used for every filling below, so that the URL shown to scripts, the request
    // sent and the host check agree on the time.
    auto const now = domain::templates::local_now();
    // When placeholders wait for the scripts, the run state still gets a URL filled with the
    // values known so far, while the request handed to the scripts stays unfilled.
    auto prepared = prepare_request(
        state,
        after_scripts
            ? domain::templates::interpolate_request(request, now, domain::script::variable_context_of(state))
            : request,
        cookie_lines);
    ReadyExchange ready;
    ready.state = std::move(prepared.state);
    ready.state.placeholders_after_scripts = after_scripts;
    ready.snapshot = std::move(prepared.snapshot);
    ready.caller_lines = cookie_lines;
    ready.request = request;
    // Scripts, filling and the token step change only `sending`; `request` stays as handed in for
    // the after-response half.
    ready.sending = request;
    auto const& stop = ready.state.stop;
    auto stage = pre_request_stage(ready.sending, ready.state);
    // Checked before the phase's own error, so a script that failed because the run was stopped is
    // reported as cancelled and not as a script failure.
    if (is_set(stop)) return cancelled_record(start);
    // What filled the request's placeholders, and the URL they were filled in.
    std::optional<domain::variables::VariableContext> script_context;
    // With filling after the scripts, the request's URL is itself the written one. Otherwise it
    // arrived filled, and the written form is known only if the caller passed it.
    std::string const unfilled_url = after_scripts ? request.url : written_url.value_or(request.url);
    if (after_scripts) {
        std::vector<domain::script::SetValue> set;
        if (stage)
            set = domain::script::script_set_values(stage->variable_changes, stage->runtime_values, postman);
        script_context = domain::script::context_with_script_values(
            domain::script::variable_context_of(ready.state), set, postman);
        ready.sending = domain::templates::interpolate_request(ready.sending, now, *script_context);
        // Comes after the filling, so it works on the body with its values in place.
        if (!postman) domain::script::bruno_json_body(ready.sending);
    }
    auto const& filled_with =
        script_context ? *script_context : domain::script::variable_context_of(ready.state);
    // A failed phase has no outcome to report, so the record carries just the error and the
    // duration.
    if (!stage) {
        ResponseRecord failed;
        failed.error = std::move(stage.error().message);
        failed.duration_ms = elapsed_ms(start);
        return failed;
    }
    // `outcome` refers into `ready`, and the lambda below reads both, so neither may be moved from
    // before its last call.
    ready.outcome = std::move(*stage);
    auto const& outcome = ready.outcome;

    // Values the scripts set for the run outlive the request, also when
    // they skip it.
    ready.promoted = domain::script::promoted_runtime_changes(
        outcome.runtime_values, outcome.variable_changes, chain_syntax == ScriptSyntax::bruno);
    // A request not sent keeps what its before-request scripts did.
    auto not_sent = [&] {
        ResponseRecord record;
        record.duration_ms = elapsed_ms(start);
        record.test_results = pre_request_results(outcome);
        record.variable_changes = outcome.variable_changes;
        // The promoted changes go after the scripts' own, the same order the record of a sent
        // request has.
        record.variable_changes.insert(record.variable_changes.end(), ready.promoted.begin(),
                                       ready.promoted.end());
        record.next_request = outcome.next_request;
        record.stop_requested = outcome.stop;
        if (cookie_lines)
            record.cookie_lines_after = cookie_lines_after_run(ready.state.cookie_jar, *cookie_lines);
        return record;
    };
    // A stop also counts as skipped; `stop_requested` in the record tells the two apart.
    if (outcome.skip || outcome.stop) {
        auto skipped = not_sent();
        skipped.skipped = true;
        return skipped;
    }
    // Nothing goes out for a URL without a host, a token request neither.
    if (auto error = no_host_error(ready.sending, unfilled_url, now, filled_with)) {
        auto refused = not_sent();
        refused.error = std::move(*error);
        // Taken from the options because `ready.token_error` is filled only further down.
        refused.token_error = std::move(options.token_error);
        return refused;
    }
    if (options.token_step_done) {
        ready.token_error = std::move(options.token_error);
    } else {
        auto token = oauth2_token_step(ready.sending, stop);
        ready.token_error = std::move(token.error);
        // Must stay ahead of the stop check below, or a token that arrived just before the stop
        // would be lost to the caller.
        if (options.obtained_token && token.obtained) *options.obtained_token = std::move(token.obtained);
    }
    if (is_set(stop)) return cancelled_record(start);
    // Test scripts read the request as it went out, with what the transfer adds.
    ready.state.sent_extra_headers = added_request_headers(ready.sending);
    if (auto lines = ready.exchange_lines())
        if (auto cookie = sent_cookie_header(ready.sending, *lines))
            ready.state.sent_extra_headers.push_back({"Cookie", std::move(*cookie), "", true});
    return ready;
}

ResponseRecord after_exchange(ReadyExchange const& ready, ResponseRecord record, bool run_scripts) {
    auto const& outcome = ready.outcome;
    auto run = ready.state;
    // Written into the run before the captures and after-response scripts, which read their
    // variables from it.
    domain::script::apply_script_variable_changes(run.variables, outcome.variable_changes,
                                                  outcome.runtime_values);
    auto const& sending = ready.sending;
    record.sent_url = domain::request_url::full_url(sending.url, sending.params, sending.path_params,
                                                    sending.settings.encode_url);
    run.sent_request = std::make_shared<RequestState const>(sending);
    // The body's size is known only once the transfer has reported it, so this header is added
    // here and not with the others.
    if (record.sent_body_bytes)
        run.sent_extra_headers.push_back(
            {"Content-Length", std::to_string(*record.sent_body_bytes), "", true});
    record.variable_changes = outcome.variable_changes;
    record.variable_changes.insert(record.variable_changes.end(), ready.promoted.begin(),
                                   ready.promoted.end());
    if (outcome.next_request.is_set()) record.next_request = outcome.next_request;
    record.stop_requested = outcome.stop;
    record.token_error = ready.token_error;

    // Puts the cookies left by the transfer into the run jar before the scripts read it and before
    // the final lines are taken from it.
    if (record.cookie_lines_after) replace_jar_cookies(run.cookie_jar, *record.cookie_lines_after);

    // The after-response chain appends its rows and entries to the phase's.
    record.test_results = pre_request_results(outcome);
    if (run_scripts) {
        // Captures run ahead of the scripts, so the scripts find the captured values already
        // there. Without `run_scripts` both are left out.
        domain::script::capture_post_response_vars(ready.request.vars.post_response, record, run);
        auto send = script_send_callback(run.stop);
        auto after = domain::script::run_after_response_chain(run.inherited_chain, ready.request.runtime,
                                                              record, run, &send);
        // The later phase wins: if the before-request scripts chose A and these choose B, the
        // record says B. A stop is kept from either phase.
        if (after.next_request.is_set()) record.next_request = after.next_request;
        record.stop_requested = record.stop_requested || after.stop;
    }

    // The lines are taken again because scripts may have changed the jar since the transfer. A
    // caller that gave no lines gets none back.
    if (ready.caller_lines)
        record.cookie_lines_after = cookie_lines_after_run(run.cookie_jar, *ready.caller_lines);
    else
        record.cookie_lines_after.reset();
    return record;
}

ResponseRecord execute_request(RequestState const& request, std::optional<CookieLines> const& cookie_lines,
                               ScriptRunState const& state, ExecuteOptions options) {
    return execute_request(request, cookie_lines, state, std::move(options), std::nullopt);
}

ResponseRecord execute_request(RequestState const& request, std::optional<CookieLines> const& cookie_lines,
                               ScriptRunState const& state, ExecuteOptions options,
                               std::optional<std::string> const& written_url) {
    // Started before the preparation, so durations that end the run early include script and token
    // time.
    auto start = MonotonicClock::now();
    auto before = before_exchange(request, cookie_lines, state, start, std::move(options), written_url);
    if (auto* ended = std::get_if<ResponseRecord>(&before)) return std::move(*ended);
    auto& ready = std::get<ReadyExchange>(before);
    auto const& stop = ready.state.stop;
    ResponseRecord record = perform_transfer(ready.sending, ready.exchange_lines(), stop);
    // A stop during the transfer ends here, before any after-response script runs or the
    // transfer's cookies reach the run jar.
    if (is_set(stop)) return cancelled_record(start);
    record = after_exchange(ready, std::move(record));
    // Catches a stop set while the after-response scripts ran. Their record is dropped, but
    // cookies already put in the shared jar stay.
    if (is_set(stop)) return cancelled_record(start);
    return record;
}

}  // namespace app::transport
