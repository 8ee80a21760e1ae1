// One exchange on the calling thread (`perform_transfer`): send, read the
// whole body, and fill a response record; the send callback that script
// phases get for requests of their own (`send_request_for_script`); and the
// pieces the streamed path shares with it (header pairs, reason phrases,
// monotonic durations).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/transport/transfer_cookies.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "platform/http/client.h"
#include "platform/http/reason_phrase.h"

namespace app::transport {

// Reads go through buffers of this size; streamed chunks are at most this long.
inline constexpr std::size_t kReadChunkBytes = 65536;
// A body beyond this is not buffered whole, so one answer cannot exhaust memory.
inline constexpr std::uint64_t kMaxBufferedBodyBytes = std::uint64_t(1) << 30;
inline constexpr std::string_view kBodyTooLarge = "Response body is larger than 1 GiB";
inline constexpr std::string_view kBinaryHeaderValue = "<binary>";

using MonotonicClock = std::chrono::steady_clock;

// Whole milliseconds since `start`, truncated.
std::uint64_t elapsed_ms(MonotonicClock::time_point start);

using platform::http::status_reason_phrase;

// One pair per value, each name's values together in the map's order; a value
// with a byte other than tab or 0x20..0x7E shows as "<binary>".
std::vector<domain::response::HeaderPair> response_header_pairs(platform::http::HeaderMap const& headers);
std::vector<domain::response::HeaderPair> response_header_pairs(platform::http::Response const& response);

// What a declared Content-Length lets a whole body reserve at first: the
// declared length, at least one read; one read for a missing or malformed
// length, or one beyond `limit`.
std::size_t first_body_capacity(platform::http::HeaderMap const& headers, std::uint64_t limit);

// Refuses an answer at its head whose Content-Length cannot be read (not
// digits, several that differ, too large to count) or declares a body over
// `limit`; answers that carry no body (HEAD, 1xx, 204, 304) and chunked ones
// pass.
platform::Result<void> check_declared_length(platform::http::Response const& response,
                                             std::string_view method, std::uint64_t limit);
inline constexpr std::string_view kUnreadableLength =
    "The server sent a Content-Length that cannot be read: ";

// The whole body, or the text of why it could not be read; a body longer
// than `limit` fails with "Response body is larger than 1 GiB". It takes about
// its own size in memory on the way, plus one block, never twice its size.
platform::Result<std::string> read_whole_body(platform::http::Response& response, std::uint64_t limit);

// The record of an exchange that failed: the error text and "(empty body)".
domain::response::ResponseRecord failed_record(std::string error, std::uint64_t duration_ms);

// The record of an exchange whose body arrived whole: status, reason
// phrase, ok flag, headers, the raw bytes and their text with invalid UTF-8
// replaced; duration and cookies are the caller's.
domain::response::ResponseRecord received_record(std::uint16_t status,
                                                 std::vector<domain::response::HeaderPair> headers,
                                                 std::string body);

// Sends, reads the whole body and builds the record. With cookie lines the
// exchange runs on a jar of its own and the record carries that jar's lines
// afterwards; a failed record never carries lines.
// `stop` ends the send and the body's reads within one 25 ms wait.
domain::response::ResponseRecord perform_transfer(domain::request::RequestState const& request,
                                                  std::optional<CookieLines> const& cookie_lines,
                                                  platform::http::StopFlag stop = {});

// For requests that scripts send: no scripts of its own and no cookie jar.
domain::response::ResponseRecord send_request_for_script(domain::request::RequestState request,
                                                         platform::http::StopFlag stop = {});

}  // namespace app::transport
