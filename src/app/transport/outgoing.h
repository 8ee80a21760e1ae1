// Turning one resolved request into an exchange on the wire: method, URL,
// header rows in sending order and body, every piece of auth that depends on
// the moment of sending (AWS SigV4, EdgeGrid, WSSE, OAuth 1.0a) and the second
// request of the Digest and NTLM handshakes, or, where the auth allows
// several schemes, of whichever the server's challenge asks for. Request
// execution calls it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/request/request_state.h"
#include "platform/http/client.h"
#include "platform/result.h"

namespace app::transport {

inline constexpr std::string_view kInvalidMethod = "Invalid method: ";
inline constexpr std::string_view kEmptyMethod = "empty method";
inline constexpr std::string_view kBadMethod = "invalid HTTP method";
inline constexpr std::string_view kVerifyOffHint =
    " (turn off \"Verify TLS certificate\" in the request's settings to send without checking it)";

// Blocks until the head of the final response has arrived; the caller reads
// the body. Fails with the text of the first step that fails. `stop` ends
// both requests of a handshake, and the reads of the response, early.
platform::Result<platform::http::Response> send_outgoing_request(
    domain::request::RequestState const& request, std::optional<domain::cookies::SharedCookieJar> jar,
    platform::http::StopFlag stop = {});

// The rows a send puts beside the request's own headers (auth and signing
// aside): the User-Agent unless the request has one or refuses it with a
// disabled empty row, and the client's Accept unless the request has one.
std::vector<domain::request::KeyValue> added_request_headers(domain::request::RequestState const& request);

// The method trimmed and upper-cased, or "Invalid method: " and the reason.
platform::Result<std::string> outgoing_method(std::string_view method);

// The first row whose key matches (ASCII case folded) takes the value and
// keeps its flag and description; otherwise an enabled row is appended.
void set_header_row(std::vector<domain::request::KeyValue>& rows, std::string_view name,
                    std::string_view value);

// 16 lower-case hex digits from 8 random bytes.
platform::Result<std::string> random_hex_nonce();

// Every WWW-Authenticate value in order; a value with a byte outside tab and
// 0x20..0x7E is left out.
std::vector<std::string> www_authenticate_values(platform::http::HeaderMap const& headers);
std::vector<std::string> www_authenticate_values(platform::http::Response const& response);

// The display text of a failed send; a certificate failure also says which
// request setting turns the check off.
std::string client_error_text(platform::Error const& error);

}  // namespace app::transport
