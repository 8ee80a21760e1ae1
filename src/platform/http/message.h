// HTTP request and response parts shared by the client and its callers: header
// rows, the stop flag that ends a transfer early, the response header map and
// the checks that keep bad bytes off the wire.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform::http {

// Set by another thread to end a send, and the reads of its body, early: every
// wait of the transfer then returns within 25 ms with kStopped and the
// connection is closed. Empty: the transfer runs to its end or its time limit.
using StopFlag = std::shared_ptr<std::atomic<bool> const>;

inline constexpr std::string_view kStopped = "cancelled";

struct Header {
    std::string name;
    std::string value;
    friend bool operator==(Header const&, Header const&) = default;
};

// The hooks through which a cookie jar takes part in every hop of a send.
struct CookieProvider {
    // The Cookie header value for a request to `url`, or none.
    std::function<std::optional<std::string>(std::string_view url)> cookie_header;
    // Every Set-Cookie value of the response to a request to `url`.
    std::function<void(std::string_view url, std::vector<std::string> const& set_cookies)> store;
};

// One request as the client sends it. A plain value: copying it keeps a built
// request for a second send (challenge handshakes).
struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<Header> headers;  // sent in this order; a name may repeat
    std::string body;
    std::optional<std::chrono::milliseconds> timeout;  // none: the client's limit, if any
    StopFlag stop = {};                                // also ends the reads of the response
    // Headers and query parameters (names) that carry credentials beside
    // Authorization, Cookie and Proxy-Authorization: none of them follows a
    // redirect to another scheme, host or port.
    std::vector<std::string> credential_headers;
    std::vector<std::string> credential_query;
    // Headers the client adds of its own (Accept) that are not sent; one of
    // `headers` of the same name is sent all the same.
    std::vector<std::string> withheld_headers;
    // The jar of this send alone, in place of the client's: a send with a jar
    // of its own keeps the connections of a shared client.
    std::shared_ptr<CookieProvider> cookies;
};

// Response headers: names lower-cased, each name once in the order it was first
// seen, its values in arrival order. An index by name beside the rows keeps
// adding and looking up constant-time however many names a server sends; its
// hash is keyed per process, so chosen names cannot make them collide.
struct HeaderEntry {
    std::string name;
    std::vector<std::string> values;
};

class HeaderMap {
public:
    void add(std::string_view name, std::string_view value);
    // Obsolete line folding: `more` continues the newest value of `name`;
    // nothing happens when the name has no value yet.
    void continue_last(std::string_view name, std::string_view more);

    std::vector<HeaderEntry> const& entries() const { return entries_; }
    // Values of a name, compared ASCII case-insensitively; null when absent.
    std::vector<std::string> const* find(std::string_view name) const;
    std::optional<std::string_view> first(std::string_view name) const;

private:
    // The row of a name, or none; `hash` is the name's folded hash.
    std::optional<std::size_t> row_of(std::string_view name, std::uint32_t hash) const;
    void place(std::size_t row);

    std::vector<HeaderEntry> entries_;
    std::vector<std::uint32_t> hashes_;  // of each row's name
    // Open addressing over the rows, at most half full and a power of two
    // long; 0 is a free slot.
    std::vector<std::uint32_t> slots_;
};

// RFC 9110 token characters (method and header names).
bool is_token(std::string_view text);

// Fails with the text a send reports when the method or a header would corrupt
// the request line or the header block (CR, LF, NUL and other controls).
Result<void> check_request(Request const& request);

}  // namespace platform::http
