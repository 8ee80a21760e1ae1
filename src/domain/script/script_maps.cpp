#include "domain/script/script_maps.h"

#include "domain/request_url/query.h"
#include "domain/script/js/convert.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using rhai::Value;

Value text(std::string_view s) { return Value::string(std::string(s)); }
Value integer(std::uint64_t n) { return Value::integer(static_cast<std::int64_t>(n)); }

bool counts(request::KeyValue const& row) { return row.enabled && !platform::text::is_blank(row.key); }

Value key_value_row(std::string_view key, std::string_view value) {
    rhai::Map row;
    row.set("key", text(key));
    row.set("value", text(value));
    return Value::map(std::move(row));
}

// The size of the HTTP/1.1 head the response would have had.
std::uint64_t header_size(response::ResponseRecord const& record) {
    std::uint64_t n = std::string_view("HTTP/1.1 ").size() +
                      std::to_string(record.status.value_or(0)).size() + 1 + record.status_text.size() + 2;
    for (auto const& [name, value] : record.headers) n += name.size() + value.size() + 4;
    return n + 2;
}

// The body parsed as JSON, else `as_text`, the body's text value.
Value parsed_body(std::string const& body, Value const& as_text) {
    if (auto json = platform::json::parse(body)) return js::json_to_script_value(std::move(*json));
    return as_text;
}

}  // namespace

rhai::Map script_response_cookies(response::ResponseRecord const& record) {
    rhai::Map cookies;
    for (auto const& [name, value] : record.headers) {
        if (!platform::ascii::equals_ignoring_case(name, "set-cookie")) continue;
        std::string_view pair = std::string_view(value).substr(0, value.find(';'));
        auto eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        cookies.set(platform::text::trim(pair.substr(0, eq)),
                    text(platform::text::trim(pair.substr(eq + 1))));
    }
    return cookies;
}

rhai::Map script_request_map(request::RequestState const& request) {
    rhai::Map headers;
    std::vector<Value> rows;
    for (auto const& row : request.headers) {
        if (!counts(row)) continue;
        headers.set(platform::ascii::lowered(row.key), text(row.value));
        rows.push_back(key_value_row(row.key, row.value));
    }
    rhai::Map path_params;
    for (auto const& row : request.path_params)
        if (counts(row)) path_params.set(row.key, text(row.value));

    rhai::Map map;
    map.set("method", text(request.method));
    map.set("url", text(request_url::full_url(request.url, request.params, request.path_params,
                                              request.settings.encode_url)));
    map.set("body", text(request.body));
    map.set("headers", Value::map(std::move(headers)));
    map.set("headerRows", Value::array(std::move(rows)));
    map.set("pathParams", Value::map(std::move(path_params)));
    return map;
}

rhai::Map script_response_map(response::ResponseRecord const& record) {
    bool const has_status = record.status.has_value();
    std::uint64_t const head = header_size(record);
    auto unless_no_status = [&](auto&& make) { return has_status ? Value(make()) : Value(); };

    rhai::Map map;
    map.set("status", unless_no_status([&] { return integer(*record.status); }));
    map.set("statusText", unless_no_status([&] { return text(record.status_text); }));
    map.set("responseTime", unless_no_status([&] { return integer(record.duration_ms); }));
    map.set("size", integer(record.size));
    map.set("headerSize", integer(head));
    map.set("totalSize", integer(record.size + head));
    rhai::Map sizes;
    sizes.set("body", integer(record.size));
    sizes.set("header", integer(head));
    sizes.set("total", integer(record.size + head));
    map.set("sizes", Value::map(std::move(sizes)));
    // One text for "text" and, when it is no JSON, "body" and "data": the
    // record's own, or the one decoded from bytes that are not UTF-8; a
    // large body is not copied again.
    response::SharedBody const decoded = record.view.text();
    Value const body_text = unless_no_status([&] { return Value::shared_string(decoded.shared()); });
    Value body = unless_no_status([&] { return parsed_body(decoded, body_text); });
    map.set("body", body);
    map.set("data", body);
    map.set("text", body_text);
    map.set("headers", unless_no_status([&] {
                rhai::Map headers;
                for (auto const& [name, value] : record.headers)
                    headers.set(platform::ascii::lowered(name), text(value));
                return Value::map(std::move(headers));
            }));
    map.set("headerRows", unless_no_status([&] {
                std::vector<Value> rows;
                rows.reserve(record.headers.size());
                for (auto const& [name, value] : record.headers) rows.push_back(key_value_row(name, value));
                return Value::array(std::move(rows));
            }));
    Value buffer;
    if (auto raw = record.view.raw_bytes(); raw && raw->size() <= kMaxDataBufferBytes) {
        std::vector<Value> bytes;
        bytes.reserve(raw->size());
        for (unsigned char c : *raw) bytes.push_back(Value::integer(c));
        buffer = Value::array(std::move(bytes));
    }
    map.set("dataBuffer", std::move(buffer));
    map.set("cookies", Value::map(script_response_cookies(record)));
    return map;
}

rhai::Map script_info_map(ScriptRunState const& state) {
    rhai::Map map;
    map.set("requestName", text(state.label));
    map.set("eventName", text(state.event_name));
    map.set("postmanEventName", text(state.event_name == "before-request" ? "prerequest" : "test"));
    map.set("iteration", integer(state.iteration));
    map.set("iterationCount", integer(state.iteration_count));
    map.set("requestId", text(state.request_id));
    map.set("environmentName", text(state.environment_label));
    map.set("collectionName", text(state.collection_name));
    return map;
}

rhai::Map script_data_map(IterationData const& row) {
    rhai::Map map;
    for (auto const& [name, value] : row) map.set(name, text(value));
    return map;
}

}  // namespace domain::script
