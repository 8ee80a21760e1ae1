// The blocking HTTP/1.1 client on libcurl: a builder for its options, sends that
// follow redirects one hop at a time and can be stopped from another thread,
// and responses whose body the caller reads in pieces. Request execution, token requests and other fetchers
// use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/message.h"
#include "platform/result.h"

namespace platform::http {

// The longest status or header line a response may have (libcurl's buffer).
inline constexpr std::size_t kMaxHeadLineBytes = 100 * 1024;
// libcurl writes a request's line and headers into a buffer of this size and
// refuses a request they do not fit, before anything is sent.
inline constexpr std::size_t kMaxRequestHeadBytes = 1024 * 1024;
// The longest URL libcurl takes.
inline constexpr std::size_t kMaxUrlBytes = 8'000'000;

// A redirect from https to plain http would send the rest of the exchange
// in the clear; it is not followed.
// What failed, in front of libcurl's own text of a TLS failure. Every
// certificate failure starts with kCertificateFailure.
inline constexpr std::string_view kCertificateFailure = "The server's TLS certificate";
inline constexpr std::string_view kCertificateExpired = "The server's TLS certificate has expired";
inline constexpr std::string_view kCertificateNotYetValid = "The server's TLS certificate is not valid yet";
inline constexpr std::string_view kCertificateUnverified =
    "The server's TLS certificate could not be verified";
inline constexpr std::string_view kTlsHandshakeFailed = "The secure (TLS) connection to the server failed";
inline constexpr std::string_view kTlsSetupFailed = "The client's TLS settings could not be used";

inline constexpr std::string_view kInsecureRedirect = "Not following the redirect to plain HTTP";

// In front of libcurl's text when the request's own proxy could not be
// reached: its "Failed to connect to" names the proxy's address, not the
// server's.
inline constexpr std::string_view kProxyUnreachable = "Could not connect to the proxy";

// An answer whose body length cannot be told fails at its head; where the
// value is known, ": " and the value quoted follow.
inline constexpr std::string_view kUnreadableContentLength =
    "The server sent a Content-Length that cannot be read";

struct ClientOptions {
    std::optional<std::uint32_t> redirect_limit = 10;  // none: 3xx answers come back as they are
    bool verify_certificates = true;
    // Refuses every address but https, on redirects too.
    bool https_only = false;
    // Longest wait for the connection, the answer and each read of its body.
    std::optional<std::chrono::milliseconds> read_timeout;
    std::optional<std::string> user_agent;
    // PEM certificates of the only authorities trusted, in place of the
    // system's store; none: the system's store.
    std::optional<std::string> trusted_certificates;
    std::optional<std::string> proxy;  // none: the environment's proxy variables
    std::optional<std::chrono::milliseconds> overall_timeout = std::chrono::seconds(30);
    std::shared_ptr<CookieProvider> cookies;
    // Bodies sent with a Content-Encoding of gzip, deflate or br are read
    // decoded; no Accept-Encoding is added for them.
    bool decode_content = false;
};

// Milliseconds from the start of the final hop.
struct Timings {
    std::int64_t dns_ms = 0;
    std::int64_t connect_ms = 0;
    std::int64_t tls_ms = 0;         // end of the TLS handshake; 0 over plain HTTP
    std::int64_t first_byte_ms = 0;  // first response byte
    std::int64_t total_ms = 0;       // whole transfer so far
};

struct ClientState;
struct Transfer;

// A response whose head has arrived; the body is still on the wire.
class Response {
public:
    Response(Response&&) noexcept;
    Response& operator=(Response&&) noexcept;
    ~Response();

    std::uint16_t status() const;
    HeaderMap const& headers() const;
    std::string const& url() const;  // of the final hop

    // Up to out.size() body bytes; 0 at the end of the body. Fails with
    // kStopped once the request's stop flag is set.
    Result<std::size_t> read(std::span<char> out);
    Result<std::string> read_to_end();
    Timings timings() const;
    // Body bytes as they came off the wire, before any decoding.
    std::uint64_t wire_bytes() const;
    // The length of the body the request went out with; none when it went
    // without a Content-Length.
    std::optional<std::uint64_t> sent_body_bytes() const;
    // The Content-Encoding that `read` undoes, when it undoes one.
    std::optional<std::string_view> decoded_coding() const;

private:
    friend class Client;
    explicit Response(std::unique_ptr<Transfer> t);
    // The body as the server sent it.
    Result<std::size_t> read_wire(std::span<char> out);
    std::unique_ptr<Transfer> transfer_;
};

class Client {
public:
    // Blocks until the head of the final hop has arrived, or the request's
    // stop flag is set (kStopped).
    Result<Response> send(Request const& request) const;
    ClientOptions const& options() const;

private:
    friend class ClientBuilder;
    explicit Client(std::shared_ptr<ClientState> state) : state_(std::move(state)) {}
    std::shared_ptr<ClientState> state_;
};

class ClientBuilder {
public:
    ClientBuilder& redirect_limit(std::uint32_t limit);  // 0 never follows
    ClientBuilder& no_redirects();
    ClientBuilder& https_only();
    ClientBuilder& read_timeout(std::chrono::milliseconds limit);
    ClientBuilder& user_agent(std::string agent);
    ClientBuilder& verify_certificates(bool on);
    ClientBuilder& trusted_certificates(std::string pem);
    ClientBuilder& proxy(std::string url);  // for every scheme; the environment is not read
    ClientBuilder& environment_proxies();
    ClientBuilder& overall_timeout(std::chrono::milliseconds limit);
    ClientBuilder& no_overall_timeout();
    ClientBuilder& cookie_provider(std::shared_ptr<CookieProvider> provider);
    ClientBuilder& decode_content(bool on);

    // A client with its own connection, DNS and TLS-session caches, shareable
    // across threads.
    Result<std::shared_ptr<Client>> build() const;

private:
    ClientOptions options_;
};

}  // namespace platform::http
