/*
 * Runs one script after the response and gathers what it leaves behind into a single result. The
 * dialect decides what the script sees: a Postman sandbox over the request as sent, Bruno's live
 * request and response objects, or plain maps. The engine and the sandbox share one result list
 * and one journal with this code, and both are read only after the script and its event loop have
 * drained. The result is then assembled in a fixed order: test rows, the script's own row, nested
 * rows, variables, and last a body that a Bruno script replaced.
 */
#include "domain/script/post_response.h"

#include <algorithm>
#include <iterator>

#include "domain/auth/outgoing.h"
#include "domain/request/body.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "domain/response/stored.h"
#include "domain/script/body_text.h"
#include "domain/script/engine_build.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/run_script.h"
#include "domain/script/script_maps.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/url/url.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using bruno_objects::JsResponseState;
using rhai::Value;

// Disabled rows do not count, so a header the user switched off never hides one that was really
// sent.
bool has_row(std::vector<request::KeyValue> const& rows, std::string_view name) {
    return std::any_of(rows.begin(), rows.end(), [&](request::KeyValue const& row) {
        return row.enabled && platform::ascii::equals_ignoring_case(row.key, name);
    });
}

// After the send a Bruno script reads a url-encoded body as the text that
// went out.
request::RequestState with_sent_form_body(request::RequestState request) {
    if (request.body_mode != request::BodyMode::form_url_encoded) return request;
    // An enabled content type set by the user wins; the default is added only where there is none.
    if (!has_row(request.headers, "content-type"))
        request.headers.push_back({"content-type", "application/x-www-form-urlencoded", "", true});
    // The text is built while the mode still says url-encoded, and only then does the mode become
    // raw. Later readers then take the body as finished text instead of encoding fields.
    request.body = request::form_urlencoded_body(request);
    request.body_mode = request::BodyMode::raw;
    return request;
}

// Postman's request after the response is the one that went out: the URL as
// sent (scheme, escapes, the auth's query pair) and the headers the send
// added (the auth's, the user agent, cookies, Host, the body's length).
request::RequestState as_sent(request::RequestState request, std::vector<request::KeyValue> const& extra) {
    auto rows = auth::outgoing_headers(request);
    // Disabled rows were not sent, but they are carried along so that the script still finds them,
    // marked as disabled.
    for (auto const& row : request.headers)
        if (!row.enabled) rows.push_back(row);
    std::string url = request_url::normalize_request_url(auth::outgoing_url(request));
    // The scheme must be there before the parse below, which supplies the Host row:
    // "localhost:8080/a" becomes a URL with host "localhost" and port 8080.
    if (!request_url::has_scheme(url)) url.insert(0, "http://");
    auto parsed = platform::url::parse(url);
    auto const length = [](request::KeyValue const& row) {
        return platform::ascii::equals_ignoring_case(row.key, "content-length");
    };
    // A header already among the enabled rows keeps its value. Because the check looks at the
    // growing list, a name that occurs twice in the extra headers is added once. The length is
    // held back for the last loop.
    for (auto const& row : extra)
        if (!length(row) && !has_row(rows, row.key)) rows.push_back(row);
    // Host is derived only if no earlier row gave it and the URL parsed. Host "localhost" with
    // port 8080 gives "localhost:8080"; without an explicit port the host stands alone.
    if (!has_row(rows, "host") && parsed && parsed->has_host())
        rows.push_back(
            {"Host", parsed->host + (parsed->port ? ":" + std::to_string(*parsed->port) : ""), "", true});
    // The body's length comes last, as the client writes it.
    for (auto const& row : extra)
        if (length(row) && !has_row(rows, row.key)) rows.push_back(row);
    request.headers = std::move(rows);
    request.url = std::move(url);
    // The URL now stands for the whole address as sent, so separate parameters beside it would
    // describe the query a second time.
    request.params.clear();
    return request;
}

std::string script_row_name(ScriptKind kind) { return std::string(script_kind_name(kind)) + " script"; }

// These names have to match what script_row_name builds. The run uses them to tell a row about the
// script as a whole from a row of a single test.
bool is_script_row(std::string_view name) {
    return name == "before-request script" || name == "after-response script" || name == "tests script";
}

Value bruno_body(response::SharedBody const& text) {
    // JSON is tried first whatever the content type says, so a body of 12 reaches the script as a
    // number and {"a":1} as an object. Text that does not parse stays a string.
    if (auto parsed = platform::json::parse(text)) return js::json_to_js_value(std::move(*parsed));
    return Value::shared_string(text.shared());
}

// Where the exchange ended: after a redirect, the last hop's URL.
Value bruno_url(response::ResponseRecord const& record, ScriptRunState const& state) {
    if (!state.sent_request) return js::js_null();
    auto const& sent = *state.sent_request;
    auto text =
        record.final_url && !record.final_url->empty()
            ? *record.final_url
            : request_url::full_url(sent.url, sent.params, sent.path_params, sent.settings.encode_url);
    // The parsed form: scheme and host in lower case, the port kept.
    auto parsed = platform::url::parse(text);
    // A URL that cannot be parsed is still shown to the script, as the text it was.
    if (!parsed) return Value::string(std::move(text));
    return Value::string(platform::url::href(*parsed));
}

// The body a Bruno script left, and what kind of body it is.
std::pair<std::string, response::BodyKind> replacement_of(Value const& body) {
    Value const* v = rhai::readable(body);
    // Undefined and null are kept apart by the kind alone, since both come with an empty text. A
    // value that cannot be read counts as undefined.
    if (!v || v->is_unit()) return {std::string(), response::BodyKind::absent};
    if (js::is_js_null(*v)) return {std::string(), response::BodyKind::null};
    // A string is the body itself and gets no JSON quotes: hi stays hi, while an array of 1 and 2
    // becomes [1,2].
    if (v->kind() == rhai::Kind::String) return {v->text(), response::BodyKind::content};
    std::string json;
    // A failed conversion may have written part of its output, so the text is cleared; the body
    // then counts as content that is empty.
    if (!js::json_stringify_into(body, "", "", json)) json.clear();
    return {std::move(json), response::BodyKind::content};
}

}  // namespace

JsResponseState bruno_response_state(response::ResponseRecord const& record, ScriptRunState const& state) {
    JsResponseState s;
    for (auto const& [name, value] : record.headers) {
        std::string lowered = platform::ascii::lowered(name);
        // Names are folded to lower case before the lookup, so "X-Tag: a" followed by "x-tag: b"
        // ends as one entry "x-tag" with the value "a, b".
        Value* existing = s.headers.find(lowered);
        bool const cookie = lowered == "set-cookie";
        if (!existing) {
            // Cookies are held in an array from the first one on, so a script meets the same shape
            // for one cookie as for several. They cannot be joined with commas, because a cookie's
            // expiry date may contain one.
            s.headers.set(lowered, cookie ? Value::array({Value::string(value)}) : Value::string(value));
        } else if (cookie && existing->kind() == rhai::Kind::Array) {
            existing->items().push_back(Value::string(value));
        } else {
            *existing = Value::string(js::to_plain_string(*existing) + ", " + value);
        }
    }
    s.status_present = record.status.has_value();
    if (!s.status_present) {
        // Without a status there was no answer, and the four fields read as null. That differs
        // from an answer without a body, whose body reads as undefined while the status is set.
        s.status = s.status_text = s.body = s.response_time = js::js_null();
    } else {
        s.status = Value::integer(*record.status);
        s.status_text = Value::string(record.status_text);
        // A fast local answer takes well under a millisecond.
        s.response_time = record.precise_duration_ms
                              ? Value::floating(*record.precise_duration_ms)
                              : Value::integer(static_cast<std::int64_t>(record.duration_ms));
        switch (record.body_kind) {
            case response::BodyKind::null: s.body = js::js_null(); break;
            case response::BodyKind::absent: s.body = Value(); break;
            case response::BodyKind::content: s.body = bruno_body(script_body_text(record)); break;
        }
    }
    // Has to follow the switch above, as it records the body before the script can replace it.
    s.initial_body = s.body;
    // The view's body serves as the raw body when the raw part refers to it, or when there is no
    // separate raw part but an answer came. A raw part with bytes of its own is used instead. With
    // neither a raw part nor a status, the field keeps its default.
    if (record.view.raw.is_body() || (!record.view.raw && s.status_present))
        s.raw_body = record.view.body;
    else if (record.view.raw)
        s.raw_body = record.view.raw.shared_own();
    s.url = bruno_url(record, state);
    return s;
}

PostResponseScriptResult run_post_response_script(opencollection::RuntimeScript const& script,
                                                  response::ResponseRecord const& record,
                                                  ScriptRunState const& state, SharedSender const& sender,
                                                  EngineGroups const& groups) {
    auto results = std::make_shared<TestResultList>();
    auto journal = std::make_shared<ScriptVarJournal>();
    // The run works on a copy, so the event name and syntax set here do not reach the caller's
    // state.
    ScriptRunState run = state;
    run.event_name = std::string(script_kind_name(script.kind));
    run.syntax = script.syntax;
    auto loop = std::make_shared<event_loop::EventLoop>(results, event_loop::monotonic_clock(), state.stop);
    // If nothing was sent, the script gets an empty request instead of none. Only Postman scripts
    // see the headers and URL in their sent form.
    request::RequestState request = state.sent_request ? *state.sent_request : request::RequestState{};
    if (state.sent_request && script.syntax == ScriptSyntax::postman)
        request = as_sent(std::move(request), state.sent_extra_headers);

    // Both are declared outside the block because they are needed after the engine, scope and
    // sandbox have been destroyed at its end.
    std::optional<rhai::EvalError> error;
    bruno_objects::SharedJsResponse bruno_res;
    {
        auto engine = register_response_api(results, journal, run, sender, loop, groups);
        rhai::Scope scope;
        SharedPostmanSandbox sandbox;
        if (script.syntax == ScriptSyntax::postman) {
            // The sandbox gets the address of the record, so the record has to outlive the run;
            // the caller's reference ensures that here.
            sandbox = groups.postman(
                PostmanSandboxInputs{journal, results, run, script.kind, loop, sender, request, &record});
            if (sandbox) {
                sandbox->register_functions(engine);
                // These switches must be set before the script runs, since they govern how the
                // loop treats rejections and timer errors while draining.
                loop->postman_sandbox = true;
                loop->quiet_unhandled_rejections = true;
                loop->continue_after_timer_error = true;
                sandbox->push_pm(scope, script.code);
            }
        }
        // Also taken by a Postman script when the group supplies no sandbox, so "res", "req",
        // "info" and "data" are then defined in its place.
        if (!sandbox) {
            SharedBrunoRequest bruno_req;
            if (script.syntax == ScriptSyntax::bruno)
                bruno_req = groups.bruno_request(with_sent_form_body(request), run.label, run.tags);
            // Stays empty on the Bruno path, where the response is an object. The cookie lookup
            // below then finds nothing and goes on to its second branch.
            rhai::Map map;
            if (bruno_req) {
                bruno_res = std::make_shared<bruno_objects::JsResponse>();
                // The state is filled before the object enters the scope. The shared pointer is
                // kept outside so that a replaced body can be read after the run.
                bruno_res->state = bruno_response_state(record, run);
                scope.push("res", Value::custom(bruno_objects::kJsResponseTypeName, bruno_res));
            } else {
                map = script_response_map(record);
                scope.push("res", Value::map(map));
            }
            scope.push("info", Value::map(script_info_map(run)));
            scope.push("data", Value::map(script_data_map(run.iteration_data ? *run.iteration_data
                                                                             : IterationData{})));
            scope.push("req",
                       bruno_req ? bruno_req->script_value() : Value::map(script_request_map(request)));
            if (Value const* cookies = map.find("cookies"))
                scope.push("cookies", *cookies);
            else if (bruno_req)
                scope.push("cookies", Value::map(script_response_cookies(record)));
        }
        std::string translated;
        if (script.syntax != ScriptSyntax::rhai)
            translated = groups.translate(script.syntax, script.kind, script.code);
        // Only a view of the text is held, so the translated string is declared outside the
        // condition above and lives until the run has ended.
        std::string_view text =
            script.syntax == ScriptSyntax::rhai ? std::string_view(script.code) : translated;
        auto ran = run_script_and_drain(engine, scope, text, loop, sandbox_completion_hook(sandbox));
        // A script that skips the request ends through an error used as a signal. It is not
        // recorded, so such a run does not count as failed.
        if (!ran && !is_skip_request_signal(ran.error())) error = std::move(ran.error());
    }

    PostResponseScriptResult result;
    result.rows = results->take_rows();
    // A failure adds its row after those of the tests that had already finished. A script with
    // neither tests nor an error gets one passing row, so there is at least one row to show.
    if (error) {
        TestResult row;
        row.name = script_row_name(script.kind);
        row.error = helpers::describe_script_failure(*error, script);
        result.rows.push_back(std::move(row));
    } else if (result.rows.empty()) {
        TestResult row;
        row.name = script_row_name(script.kind);
        row.passed = true;
        result.rows.push_back(std::move(row));
    }
    // By now the block's end has destroyed the engine, scope and sandbox. The loop is released
    // next, and the journal is taken last.
    loop.reset();
    JournalContents recorded = take_journal(std::move(journal));
    // Done before the nested results are appended, so their error texts stay as they came. Rows
    // about the script itself keep the error kind in front.
    if (script.syntax == ScriptSyntax::bruno)
        for (auto& row : result.rows)
            if (row.error && !is_script_row(row.name))
                row.error = std::string(strip_error_kind_prefix(*row.error));
    result.rows.insert(result.rows.end(), std::make_move_iterator(recorded.nested_results.begin()),
                       std::make_move_iterator(recorded.nested_results.end()));

    // A run stopped by the memory limit leaves the variables as they were:
    // what it set is unfinished and may be as large as the limit.
    bool const out_of_memory = error && error->innermost().kind == rhai::ErrorKind::TooMuchMemory;
    if (!out_of_memory) result.runtime_values = std::move(recorded.runtime);
    // A failed rhai script hands back no variable changes, while a failed Bruno or Postman script
    // keeps those made before the error. The runtime values above are kept in either case unless
    // memory ran out.
    if (!(error && script.syntax == ScriptSyntax::rhai) && !out_of_memory)
        result.variable_changes = std::move(recorded.changes);
    result.console_lines = std::move(recorded.console_lines);
    result.further_texts = std::move(recorded.further_texts);
    result.next_request = std::move(recorded.next_request);
    result.skip = recorded.skip_request;
    result.stop = recorded.stop_execution;

    if (bruno_res) {
        // The script's response object is shared, so its state is read under its own lock.
        std::lock_guard lock(bruno_res->js_response_lock);
        // The flag, not a comparison of bodies, decides. Without it the optional stays empty,
        // which differs from a replacement by an empty text.
        if (bruno_res->state.body_replaced) {
            auto [body, kind] = replacement_of(bruno_res->state.body);
            result.replacement_body = std::move(body);
            result.replacement_kind = kind;
        }
    }
    return result;
}

}  // namespace domain::script
