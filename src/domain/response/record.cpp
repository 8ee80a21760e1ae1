/*
 * Converts a response record to and from its parked form, and decides which bodies count as large
 * JSON. Parking copies the fields but shares the body text; restoring consumes the parked value
 * and rebuilds the view from the body. Fields the parked form lacks, such as sent_url, come back
 * as defaults, so a round trip is lossy.
 */
#include "domain/response/record.h"

#include "domain/response/line_index.h"
#include "platform/ascii.h"

namespace domain::response {

ParkedResponse parked_response_from(ResponseRecord const& record) {
    ParkedResponse parked;
    parked.status = record.status;
    parked.status_text = record.status_text;
    parked.ok = record.ok;
    parked.headers = record.headers;
    parked.body = record.view.body;
    parked.size = record.size;
    parked.time_ms = record.duration_ms;
    parked.error = record.error;
    parked.test_results = record.test_results;
    parked.token_error = record.token_error;
    return parked;
}

ResponseRecord record_from_parked(ParkedResponse parked) {
    ResponseRecord record;
    record.status = parked.status;
    record.status_text = std::move(parked.status_text);
    record.ok = parked.ok;
    record.headers = std::move(parked.headers);
    record.view.body = std::move(parked.body);
    record.size = parked.size;
    record.duration_ms = parked.time_ms;
    record.error = std::move(parked.error);
    record.test_results = std::move(parked.test_results);
    record.token_error = std::move(parked.token_error);
    // Must come after the body is moved in, since the view is derived from it.
    record.view.rebuild();
    return record;
}

bool is_large_json_response(ResponseRecord const& record) {
    return is_large_json_body(record.headers, record.view.body);
}

bool is_large_json_body(std::vector<HeaderPair> const& headers, std::string_view body) {
    if (body.size() <= kMaxRebuildPrettyBytes) return false;
    for (auto const& [name, value] : headers) {
        if (!platform::ascii::equals_ignoring_case(name, "content-type")) continue;
        if (platform::ascii::lowered(value).find("json") != std::string::npos) return true;
        // Later Content-Type rows are ignored, but a first one without "json" does not settle the
        // answer: a large text/plain body starting with "{" still passes the check below.
        break;
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    body = fast_trim_start(body);
    return !body.empty() && (body.front() == '{' || body.front() == '[');
}

}  // namespace domain::response
