// The send-time auth steps of an outgoing request: AWS SigV4 (with profile
// credentials), WSSE, Akamai EdgeGrid and OAuth 1.0a, each applied to the
// request as it is about to be built; and their small pieces, which tests
// and the send path share.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/request/rows.h"
#include "platform/result.h"

namespace app::transport {

inline constexpr std::string_view kAwsBadUrl = "Invalid URL for AWS signing";
inline constexpr std::string_view kPrivateKeyUnreadable = "Couldn't read the private key ";

// The request as the send path builds it before it goes to the client.
struct OutgoingParts {
    std::string method;  // already upper-cased
    std::string url;
    std::vector<domain::request::KeyValue> headers;
    std::string body;  // empty when there is none
};

// Applies the one send-time scheme of the auth's kind; other kinds pass.
platform::Result<void> apply_send_time_auth(domain::auth::AuthState const& auth, OutgoingParts& parts);

// X-WSSE: UsernameToken Username="…", PasswordDigest="…", Nonce="…", Created="…".
std::string wsse_header_value(std::string_view username, std::string_view password, std::string_view nonce,
                              std::string_view created);
// Base64 of the lower-case hex SHA-1 of nonce, created and password.
std::string wsse_password_digest(std::string_view nonce, std::string_view created, std::string_view password);
// "%Y-%m-%dT%H:%M:%S.mmmZ" in UTC.
std::string wsse_created(std::chrono::system_clock::time_point time);

// The host the AWS signature covers: the URL's host, with ":port" only when
// the URL names a port other than the scheme's own.
platform::Result<std::string> aws_host_value(std::string_view url);

// Blank means 131072; otherwise an unsigned decimal number, "+" allowed.
platform::Result<std::uint64_t> edgegrid_max_body_size(std::string_view text);

// The OAuth 1.0a pairs as a body: after a non-empty form body and "&", or
// replacing any other body.
std::string oauth1_body(std::string_view body, bool body_is_form, std::string_view pairs);
// Whether a Content-Type row says the body is form-encoded.
bool oauth1_body_is_form(std::vector<domain::request::KeyValue> const& headers);

}  // namespace app::transport
