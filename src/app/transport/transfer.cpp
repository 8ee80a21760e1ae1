#include "app/transport/transfer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "app/transport/outgoing.h"
#include "platform/json/scan.h"
#include "platform/url/percent.h"

namespace app::transport {

namespace {

using domain::response::HeaderPair;
using domain::response::ResponseRecord;

struct Reason {
    std::uint16_t code;
    std::string_view phrase;
};

constexpr std::array<Reason, 62> kReasons = {{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

bool is_printable_header_value(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
}

}  // namespace

std::size_t first_body_capacity(platform::http::HeaderMap const& headers, std::uint64_t limit) {
    constexpr std::uint64_t kMaxReservedBytes = std::uint64_t(64) << 20;
    auto declared = headers.first("content-length");
    std::uint64_t length = 0;
    if (!declared || declared->empty()) return kReadChunkBytes;
    for (char c : *declared) {
        if (c < '0' || c > '9' || length > kMaxReservedBytes) return kReadChunkBytes;
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return static_cast<std::size_t>(
        std::max<std::uint64_t>(kReadChunkBytes, std::min({length, limit, kMaxReservedBytes})));
}

platform::Result<std::string> read_whole_body(platform::http::Response& response, std::uint64_t limit) {
    std::string body;
    body.reserve(first_body_capacity(response.headers(), limit));
    std::array<char, kReadChunkBytes> spare;
    for (;;) {
        std::size_t const had = body.size();
        std::size_t const room = std::min(body.capacity() - had, kReadChunkBytes);
        platform::Result<std::size_t> n = std::size_t{0};
        if (room > 0) {
            // Straight into the body while it has room, so each byte is
            // copied once.
            body.resize_and_overwrite(had + room, [&](char* data, std::size_t) {
                n = response.read(std::span<char>(data + had, room));
                return had + (n ? *n : 0);
            });
        } else {
            n = response.read(spare);
            if (n && *n > 0) body.append(spare.data(), *n);
        }
        if (!n) return platform::fail(client_error_text(n.error()));
        if (*n == 0) break;
        if (body.size() > limit) return platform::fail(std::string(kBodyTooLarge));
    }
    // A declared length that the body fell far short of (a HEAD answer, a
    // lie) must not stay reserved for as long as the record lives.
    if (body.capacity() - body.size() > std::max(body.size(), kReadChunkBytes)) body.shrink_to_fit();
    return body;
}

std::uint64_t elapsed_ms(MonotonicClock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(MonotonicClock::now() - start).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::string_view status_reason_phrase(std::uint16_t status) {
    auto it = std::lower_bound(kReasons.begin(), kReasons.end(), status,
                               [](Reason const& r, std::uint16_t code) { return r.code < code; });
    return it != kReasons.end() && it->code == status ? it->phrase : std::string_view();
}

std::vector<HeaderPair> response_header_pairs(platform::http::HeaderMap const& headers) {
    std::vector<HeaderPair> pairs;
    for (auto const& entry : headers.entries)
        for (auto const& value : entry.values)
            pairs.emplace_back(entry.name,
                               is_printable_header_value(value) ? value : std::string(kBinaryHeaderValue));
    return pairs;
}

std::vector<HeaderPair> response_header_pairs(platform::http::Response const& response) {
    return response_header_pairs(response.headers());
}

ResponseRecord failed_record(std::string error, std::uint64_t duration_ms) {
    ResponseRecord record;
    record.error = std::move(error);
    record.view.display = std::make_shared<std::string const>(domain::response::kEmptyBodyText);
    record.duration_ms = duration_ms;
    return record;
}

ResponseRecord received_record(std::uint16_t status, std::vector<HeaderPair> headers, std::string body) {
    ResponseRecord record;
    record.status = status;
    record.status_text = std::string(status_reason_phrase(status));
    record.ok = status >= 200 && status <= 299;
    record.headers = std::move(headers);
    // Most bodies are valid UTF-8: one fast check spares the decoder.
    record.view.body = platform::json::valid_utf8(body) ? body : platform::url::utf8_decode_lossy(body);
    record.size = body.size();
    record.view.raw = std::move(body);
    return record;
}

ResponseRecord perform_transfer(domain::request::RequestState const& request,
                                std::optional<CookieLines> const& cookie_lines) {
    auto start = MonotonicClock::now();
    std::optional<domain::cookies::SharedCookieJar> jar;
    if (cookie_lines) jar = transfer_jar_from_lines(*cookie_lines);

    auto response = send_outgoing_request(request, jar);
    if (!response) return failed_record(std::move(response.error().message), elapsed_ms(start));
    auto headers = response_header_pairs(*response);
    auto status = response->status();

    auto body = read_whole_body(*response, kMaxBufferedBodyBytes);
    if (!body) return failed_record(std::move(body.error().message), elapsed_ms(start));
    auto duration = elapsed_ms(start);  // to the end of the body

    ResponseRecord record = received_record(status, std::move(headers), std::move(*body));
    record.duration_ms = duration;
    if (jar) record.cookie_lines_after = cookie_jar_snapshot(*jar);
    return record;
}

ResponseRecord send_request_for_script(domain::request::RequestState request) {
    request.runtime.scripts.clear();
    request.runtime.assertions.clear();
    request.runtime.skip_inherited.clear();
    auto record = perform_transfer(request, std::nullopt);
    record.cookie_lines_after.reset();
    return record;
}

}  // namespace app::transport
