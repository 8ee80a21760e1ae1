/*
 * Builds the maps that scripts read from the request, response, run state and data row. Each
 * public function takes a record by const reference and fills a new map, so the record stays as it
 * was. Fixed, distinct keys are added with `append`, while names that come from headers, cookies,
 * parameters or columns go through `set`, because they may repeat. Where repeats matter, a
 * `headerRows` list keeps the entries that a map keyed by name would merge.
 */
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
// Engine integers are signed, so a count must stay below 2^63 to keep its value.
Value integer(std::uint64_t n) { return Value::integer(static_cast<std::int64_t>(n)); }

// Disabled rows and rows with a blank key are hidden from the script.
bool counts(request::KeyValue const& row) { return row.enabled && !platform::text::is_blank(row.key); }

Value key_value_row(std::string_view key, std::string_view value) {
    rhai::Map row;
    row.reserve(2);
    row.append("key", text(key));
    row.append("value", text(value));
    return Value::map(std::move(row));
}

// The size of the HTTP/1.1 head the response would have had.
std::uint64_t header_size(response::ResponseRecord const& record) {
    // The status line of "200 OK" counts 9 + 3 + 1 + 2 + 2 = 17 bytes, the last 2 being its CRLF.
    // A missing status counts as the single digit 0.
    std::uint64_t n = std::string_view("HTTP/1.1 ").size() +
                      std::to_string(record.status.value_or(0)).size() + 1 + record.status_text.size() + 2;
    // The 4 covers the colon, the space and the CRLF, so "a: b" adds 6 bytes.
    for (auto const& [name, value] : record.headers) n += name.size() + value.size() + 4;
    // The blank line that ends the head: 17 + 6 + 2 = 25 for the example above.
    return n + 2;
}

// The body parsed as JSON, else `as_text`, the body's text value.
Value parsed_body(std::string const& body, Value const& as_text) {
    // JSON here means any JSON value, so a body of just 42 becomes a number and not text.
    if (auto json = platform::json::parse(body)) return js::json_to_script_value(std::move(*json));
    return as_text;
}

}  // namespace

rhai::Map script_response_cookies(response::ResponseRecord const& record) {
    rhai::Map cookies;
    for (auto const& [name, value] : record.headers) {
        if (!platform::ascii::equals_ignoring_case(name, "set-cookie")) continue;
        // Drops the attributes. Without a semicolon `find` gives npos and `substr` keeps the whole
        // value.
        std::string_view pair = std::string_view(value).substr(0, value.find(';'));
        // The split is at the first "=", so "sid=a=b; Path=/" gives the name "sid" and the value
        // "a=b". A header without "=" is skipped.
        auto eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        cookies.set(platform::text::trim(pair.substr(0, eq)),
                    text(platform::text::trim(pair.substr(eq + 1))));
    }
    return cookies;
}

rhai::Map script_request_map(request::RequestState const& request) {
    rhai::Map headers;
    headers.reserve(request.headers.size());
    std::vector<Value> rows;
    rows.reserve(request.headers.size());
    for (auto const& row : request.headers) {
        if (!counts(row)) continue;
        // Names that differ only in case share one entry, and the later value wins. The row list
        // below keeps both, spelled as in the request.
        headers.set(platform::ascii::lowered(row.key), text(row.value));
        rows.push_back(key_value_row(row.key, row.value));
    }
    rhai::Map path_params;
    for (auto const& row : request.path_params)
        if (counts(row)) path_params.set(row.key, text(row.value));

    rhai::Map map;
    map.reserve(6);
    map.append("method", text(request.method));
    map.append("url", text(request_url::full_url(request.url, request.params, request.path_params,
                                                 request.settings.encode_url)));
    map.append("body", text(request.body));
    map.append("headers", Value::map(std::move(headers)));
    map.append("headerRows", Value::array(std::move(rows)));
    map.append("pathParams", Value::map(std::move(path_params)));
    return map;
}

rhai::Map script_response_map(response::ResponseRecord const& record) {
    bool const has_status = record.status.has_value();
    // Computed without a status too: with empty status text and no headers it is 9 + 1 + 1 + 0 + 2
    // + 2 = 15.
    std::uint64_t const head = header_size(record);
    // Takes a callable and not a value, so that `*record.status` is never evaluated when the
    // status is empty.
    auto unless_no_status = [&](auto&& make) { return has_status ? Value(make()) : Value(); };

    rhai::Map map;
    map.reserve(15);
    map.append("status", unless_no_status([&] { return integer(*record.status); }));
    map.append("statusText", unless_no_status([&] { return text(record.status_text); }));
    map.append("responseTime", unless_no_status([&] { return integer(record.duration_ms); }));
    map.append("size", integer(record.size));
    map.append("headerSize", integer(head));
    map.append("totalSize", integer(record.size + head));
    rhai::Map sizes;
    sizes.reserve(3);
    sizes.append("body", integer(record.size));
    sizes.append("header", integer(head));
    sizes.append("total", integer(record.size + head));
    map.append("sizes", Value::map(std::move(sizes)));
    // One text for "text" and, when it is no JSON, "body" and "data": the
    // record's own, or the one decoded from bytes that are not UTF-8; a
    // large body is not copied again.
    response::SharedBody const decoded = record.view.text();
    Value const body_text = unless_no_status([&] { return Value::shared_string(decoded.shared()); });
    // `body_text` is passed in as the fallback, so a body that is no JSON reuses the text value
    // already made.
    Value body = unless_no_status([&] { return parsed_body(decoded, body_text); });
    map.append("body", body);
    map.append("data", body);
    map.append("text", body_text);
    // A repeated header keeps its last value here; `headerRows` lists each occurrence under its
    // original name.
    map.append("headers", unless_no_status([&] {
                   rhai::Map headers;
                   headers.reserve(record.headers.size());
                   for (auto const& [name, value] : record.headers)
                       headers.set(platform::ascii::lowered(name), text(value));
                   return Value::map(std::move(headers));
               }));
    map.append("headerRows", unless_no_status([&] {
                   std::vector<Value> rows;
                   rows.reserve(record.headers.size());
                   for (auto const& [name, value] : record.headers)
                       rows.push_back(key_value_row(name, value));
                   return Value::array(std::move(rows));
               }));
    Value buffer;
    // The limit is inclusive: 67108864 bytes still give a buffer, one more leaves the entry unit,
    // as do absent raw bytes.
    if (auto raw = record.view.raw_bytes(); raw && raw->size() <= kMaxDataBufferBytes) {
        std::vector<Value> bytes;
        bytes.reserve(raw->size());
        // The loop variable is unsigned so that bytes above 127 stay positive: 0xC3 becomes 195,
        // where a signed char would give -61.
        for (unsigned char c : *raw) bytes.push_back(Value::integer(c));
        buffer = Value::array(std::move(bytes));
    }
    map.append("dataBuffer", std::move(buffer));
    // Not tied to the status: a response without Set-Cookie headers gives an empty map, not unit.
    map.append("cookies", Value::map(script_response_cookies(record)));
    return map;
}

rhai::Map script_info_map(ScriptRunState const& state) {
    rhai::Map map;
    map.reserve(8);
    map.append("requestName", text(state.label));
    map.append("eventName", text(state.event_name));
    // Any event other than "before-request" is reported as "test".
    map.append("postmanEventName", text(state.event_name == "before-request" ? "prerequest" : "test"));
    map.append("iteration", integer(state.iteration));
    map.append("iterationCount", integer(state.iteration_count));
    map.append("requestId", text(state.request_id));
    map.append("environmentName", text(state.environment_label));
    map.append("collectionName", text(state.collection_name));
    return map;
}

rhai::Map script_data_map(IterationData const& row) {
    rhai::Map map;
    // Values stay text even when they look like numbers, so a column holding 42 reads as "42".
    for (auto const& [name, value] : row) map.set(name, text(value));
    return map;
}

}  // namespace domain::script
