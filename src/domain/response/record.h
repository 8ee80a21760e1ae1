// The in-memory record of one response (`ResponseRecord`): status, headers,
// the body view, timing, error, test results and what the script phases of
// the execution decided. Built by request execution; kept on request tabs,
// history entries, parked tabs and runner results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/response/body_view.h"
#include "domain/response/example.h"
#include "domain/response/parked.h"
#include "domain/response/stored.h"
#include "domain/variables/script_variables.h"

namespace domain::response {

// What the scripts chose as the next request of a run: nothing said, "no
// next request", or a request by name.
struct NextRequestChoice {
    enum class Kind : std::uint8_t { NotSet, None, Named };
    Kind kind = Kind::NotSet;
    // Only for Named.
    std::string name;

    static NextRequestChoice not_set() { return {}; }
    static NextRequestChoice none() { return {Kind::None, {}}; }
    static NextRequestChoice named(std::string name) { return {Kind::Named, std::move(name)}; }
    bool is_set() const { return kind != Kind::NotSet; }

    friend bool operator==(NextRequestChoice const&, NextRequestChoice const&) = default;
};

// Whether the record has a body: a received response has content; a script
// that sets the body to null or undefined leaves null or absent.
enum class BodyKind : std::uint8_t { null = 0, absent = 1, content = 2 };

struct ResponseRecord {
    // Absent when no status line arrived.
    std::optional<std::uint16_t> status;
    std::string status_text;
    bool ok = false;
    // As received; names keep their case.
    std::vector<HeaderPair> headers;
    ResponseBodyView view;
    std::vector<TestResult> test_results;
    // Present when the execution failed.
    std::optional<std::string> error;
    std::uint64_t duration_ms = 0;
    // The same with its fraction, when the exchange measured it.
    std::optional<double> precise_duration_ms;
    std::uint64_t size = 0;
    BodyKind body_kind = BodyKind::content;

    // Filled by request execution from the script phases.
    std::vector<variables::VariableChange> variable_changes;
    NextRequestChoice next_request;
    bool skipped = false;
    bool stop_requested = false;
    // The URL the request went out to, after its scripts ran.
    std::optional<std::string> sent_url;
    // The URL of the exchange's last hop, after the redirects it followed.
    std::optional<std::string> final_url;
    // The Content-Length the request went out with; none without one.
    std::optional<std::uint64_t> sent_body_bytes;
    // Why the send's OAuth 2.0 token request brought no token; the request
    // went out with the token it had.
    std::optional<std::string> token_error;
    // The transfer jar's Netscape cookie lines after the exchange.
    std::optional<std::vector<std::string>> cookie_lines_after;
};

// The parts of a record that a parked tab, the history and the response store
// keep; raw bytes, view and script outcome are left behind.
ParkedResponse parked_response_from(ResponseRecord const& record);
// The record back, with its view rebuilt.
ResponseRecord record_from_parked(ParkedResponse parked);

// A body over 131072 bytes that the first Content-Type row calls JSON, or
// that starts with "{" or "[" after byte-order marks and white space; such a
// body is formatted off the UI thread.
bool is_large_json_response(ResponseRecord const& record);
// The same test over a response's header rows and body.
bool is_large_json_body(std::vector<HeaderPair> const& headers, std::string_view body);

}  // namespace domain::response
