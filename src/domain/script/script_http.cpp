/*
 * Turns a script's `http` call into one request and gives the answer back as a script map. A text
 * argument is first wrapped into a description map, so both forms run through
 * `request_from_script`: build the request, send it, check for a stop, check for a transport
 * error, then build the response map. The registered functions hold no state of their own. They
 * read the sender and stop flag from the run data of the engine that calls them, which
 * `register_http_fns` sets for that engine.
 */
#include "domain/script/script_http.h"

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/helpers/header_lists.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/registration.h"
#include "domain/script/script_maps.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using request::BodyMode;
using request::RawFormat;
using request::RequestState;
using rhai::Value;

Value const* member(rhai::Map const& map, std::string_view key) { return map.find(key); }

// Gives null for a null pointer, an unreadable value or any kind but a map, so lookups can be
// chained without checks in between. The result points into the value and lives no longer than it
// does.
rhai::Map const* as_map(Value const* value) {
    if (!value) return nullptr;
    Value const* v = rhai::readable(*value);
    return v && v->kind() == rhai::Kind::Map ? &v->entries() : nullptr;
}

// An absent member reads as empty text, which lets callers pass the result of `member` straight
// in.
std::string plain(Value const* value) { return value ? js::to_plain_string(*value) : std::string(); }

// Adds to the rows already there instead of replacing them, so `headers` and `header` can both
// contribute.
void append_rows(std::vector<request::KeyValue>& rows, Value const& value) {
    auto more = as_map(&value) ? helpers::key_value_rows_from_map(*as_map(&value))
                               : helpers::key_value_rows_from_list(value);
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Sets mode, format and text together, so the three fields can't disagree.
void raw_body(RequestState& r, RawFormat format, std::string text) {
    r.body_mode = BodyMode::raw;
    r.raw_format = format;
    r.body = std::move(text);
}

// The comparison is exact: "json" selects the JSON format, while "JSON" or a missing language
// leaves the body as text.
bool raw_language_is_json(rhai::Map const& body) {
    auto const* options = as_map(member(body, "options"));
    auto const* raw = options ? as_map(member(*options, "raw")) : nullptr;
    return raw && member(*raw, "language") && plain(member(*raw, "language")) == "json";
}

// Anything but an array gives no rows, and elements that are not maps or have no key are skipped.
std::vector<request::MultipartParam> form_data_rows(Value const* list) {
    std::vector<request::MultipartParam> rows;
    Value const* v = list ? rhai::readable(*list) : nullptr;
    if (!v || v->kind() != rhai::Kind::Array) return rows;
    for (auto const& element : v->items()) {
        auto const* item = as_map(&element);
        if (!item) continue;
        // Only the boolean true drops a row; a text such as "true" in `disabled` keeps it.
        if (auto const* disabled = member(*item, "disabled")) {
            Value const* d = rhai::readable(*disabled);
            if (d && d->kind() == rhai::Kind::Bool && d->as_bool()) continue;
        }
        auto const* key = member(*item, "key");
        if (!key) continue;
        request::MultipartParam row;
        row.key = plain(key);
        // A file row takes its value from `src`, any other type, or none, from `value`.
        if (plain(member(*item, "type")) == "file") {
            row.kind = request::MultipartKind::file;
            row.value = plain(member(*item, "src"));
        } else {
            row.value = plain(member(*item, "value"));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// `whole` is the value that `body` was read from. It is needed for the fallback, which serializes
// the map itself.
void body_from_map(RequestState& r, rhai::Map const& body, Value const& whole) {
    std::string mode = member(body, "mode") ? plain(member(body, "mode")) : std::string();
    bool const has_mode = member(body, "mode") != nullptr;
    if (has_mode && mode == "raw") {
        raw_body(r, raw_language_is_json(body) ? RawFormat::json : RawFormat::text,
                 plain(member(body, "raw")));
    } else if (has_mode && mode == "graphql") {
        r.body_mode = BodyMode::graph_ql;
        r.raw_format = RawFormat::text;
        if (auto const* graphql = as_map(member(body, "graphql"))) {
            r.graphql.query = plain(member(*graphql, "query"));
            // Variables given as text are kept as written, since they are taken to be JSON text
            // already; other values are serialized.
            if (auto const* variables = member(*graphql, "variables")) {
                Value const* v = rhai::readable(*variables);
                r.graphql.variables =
                    v && v->kind() == rhai::Kind::String ? v->text() : js::js_value_to_json_text(*variables);
            }
        }
    } else if (has_mode && mode == "formdata") {
        r.body_mode = BodyMode::multipart_form;
        r.raw_format = RawFormat::text;
        r.multipart_params = form_data_rows(member(body, "formdata"));
    } else if (has_mode && mode == "urlencoded") {
        r.body_mode = BodyMode::form_url_encoded;
        r.raw_format = RawFormat::text;
        if (auto const* rows = member(body, "urlencoded"))
            r.form_params = helpers::key_value_rows_from_list(*rows);
    } else {
        // Without a known mode the map is the payload: {name: "x"} is sent as the JSON text of
        // that object.
        raw_body(r, RawFormat::json, js::js_value_to_json_text(whole));
    }
}

// The first usable member wins, in the order form, json, body, data. A `form` that is no map is
// passed over and the later members are tried; with none of them the request keeps its default
// body.
void set_body(RequestState& r, rhai::Map const& d) {
    if (auto const* form = as_map(member(d, "form"))) {
        r.body_mode = BodyMode::form_url_encoded;
        r.raw_format = RawFormat::text;
        r.form_params = helpers::key_value_rows_from_map(*form);
        return;
    }
    if (auto const* json = member(d, "json"))
        return raw_body(r, RawFormat::json, js::js_value_to_json_text(*json));
    if (auto const* body = member(d, "body")) {
        if (auto const* map = as_map(body)) return body_from_map(r, *map, *body);
        // A list in `body` is sent as its plain text, whereas the same list in `data` below is
        // sent as JSON.
        return raw_body(r, RawFormat::text, plain(body));
    }
    if (auto const* data = member(d, "data")) {
        Value const* v = rhai::readable(*data);
        if (v && v->kind() == rhai::Kind::String) return raw_body(r, RawFormat::text, v->text());
        return raw_body(r, RawFormat::json, js::js_value_to_json_text(*data));
    }
}

// A URL object is read through its `raw` text; without one, the map's own plain text is used.
std::string url_text(Value const& url) {
    if (auto const* map = as_map(&url)) {
        if (auto const* raw = member(*map, "raw")) return plain(raw);
    }
    return js::to_plain_string(url);
}

}  // namespace

platform::expected<RequestState, rhai::EvalError> request_from_description(rhai::Map const& d) {
    auto const* url = member(d, "url");
    std::string target = url ? url_text(*url) : std::string();
    // Catches a missing url as well as one of white space only. The check comes first, so nothing
    // else of the description is read for a request that can't be sent.
    if (platform::text::is_blank(target))
        return platform::unexpected(rhai::runtime_error(Value::string(std::string(kHttpNeedsUrl))));
    RequestState r;
    // " post " becomes "POST"; without a `method` member the request is a GET.
    r.method = member(d, "method")
                   ? platform::ascii::uppered(platform::text::trim(plain(member(d, "method"))))
                   : std::string("GET");
    r.url = std::move(target);
    // When both names are present, the rows of `headers` come before those of `header`.
    for (auto const* key : {"headers", "header"})
        if (auto const* rows = member(d, key)) append_rows(r.headers, *rows);
    set_body(r, d);
    // Only a boolean changes the setting; any other kind leaves the default.
    if (auto const* follow = member(d, "follow_redirects")) {
        Value const* v = rhai::readable(*follow);
        if (v && v->kind() == rhai::Kind::Bool) r.settings.follow_redirects = v->as_bool();
    }
    return r;
}

rhai::NativeResult request_from_script(rhai::Map const& description, SendCallback const& send,
                                       platform::http::StopFlag const& stop) {
    auto request = request_from_description(description);
    if (!request) return platform::unexpected(std::move(request.error()));
    auto record = send(std::move(*request));
    // Tested before the transport error, so a stopped run reports the cancellation and not
    // whatever error the broken-off exchange left. A null flag means the call can't be cancelled.
    if (stop && stop->load(std::memory_order_acquire))
        return platform::unexpected(event_loop::cancelled_error());
    if (record.error)
        return platform::unexpected(
            rhai::runtime_error(Value::string(std::string(kHttpTransportError) + *record.error)));
    auto map = script_response_map(record);
    // `code` repeats `status`. A response without a status gets no `code` entry at all, while its
    // `status` entry is unit.
    if (Value const* status = map.find("status"); status && !status->is_unit()) map.set("code", *status);
    return Value::map(std::move(map));
}

namespace {

// What the shared http functions read back of the engine's run.
struct HttpRun {
    // Must be set whenever a script calls `http`, because the functions dereference it directly.
    SharedSender sender;
    platform::http::StopFlag stop;
};

// The table built from these functions serves more than one engine, so they must not capture
// anything that belongs to a single run.
void register_shared_http_fns(rhai::Engine& engine) {
    using namespace js::param;
    engine.register_fn("http", {map()}, [](rhai::CallContext& ctx, std::span<Value* const> a) {
        auto const& run = *ctx.engine().run_data<HttpRun const>();
        return request_from_script(a[0]->deref().entries(), *run.sender, run.stop);
    });
    engine.register_fn("http", {text()}, [](rhai::CallContext& ctx, std::span<Value* const> a) {
        auto const& run = *ctx.engine().run_data<HttpRun const>();
        rhai::Map description;
        description.set("url", a[0]->deref());
        return request_from_script(description, *run.sender, run.stop);
    });
}

}  // namespace

void register_http_fns(rhai::Engine& engine, SharedSender const& sender,
                       platform::http::StopFlag const& stop) {
    // Sender and flag are stored per engine, which keeps runs on different engines apart although
    // they share the function table.
    engine.set_run_data<HttpRun const>(std::make_shared<HttpRun const>(HttpRun{sender, stop}));
    // Built on the first call and reused for later engines; C++ guarantees that concurrent first
    // calls build it once.
    static auto const table = rhai::Engine::build_shared_natives(register_shared_http_fns);
    engine.share_natives_ahead(table);
}

}  // namespace domain::script
