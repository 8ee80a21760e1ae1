// AWS Signature Version 4 ("AWS4-HMAC-SHA256") for one request: canonical
// request, string to sign, signing key and the header values to send. Used
// when a request with AWS auth is sent.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "domain/auth/auth_text.h"
#include "platform/result.h"

namespace domain::auth {

// An empty session token means none.
struct AwsCredentials {
    std::string access_key;
    std::string secret_key;
    std::string session_token;

    bool operator==(AwsCredentials const&) const = default;
};

}  // namespace domain::auth

namespace domain::auth::sigv4 {

inline constexpr std::string_view kNoAccessKey = "Set the access key ID first";
inline constexpr std::string_view kNoSecretKey = "Set the secret access key first";
inline constexpr std::string_view kNoRegion = "Set the region first";
inline constexpr std::string_view kNoService = "Set the service first";
inline constexpr std::string_view kBadUrl = "Request URL: ";

struct SigV4Signature {
    std::string amz_date;                      // the X-Amz-Date value
    std::string authorization;                 // the Authorization value
    std::optional<std::string> session_token;  // the X-Amz-Security-Token value

    bool operator==(SigV4Signature const&) const = default;
};

// Every pair given is signed, together with x-amz-date (replacing one the
// caller passed) and the session token when there is one; the caller adds
// Host to the pairs.
platform::Result<SigV4Signature> sign_request(std::string_view method, std::string_view url,
                                              HeaderPairs const& headers, std::string_view body,
                                              AwsCredentials const& credentials, std::string_view region,
                                              std::string_view service,
                                              std::chrono::system_clock::time_point time);

// The first pair of that name (ASCII case folded) takes the value and keeps
// its spelling; otherwise the pair is appended.
void set_pair(HeaderPairs& pairs, std::string_view name, std::string_view value);

// The pieces, for tests and for showing what was signed.
std::string canonical_uri(std::string_view serialized_path);
std::string canonical_query(std::optional<std::string> const& query);
struct CanonicalHeaders {
    std::string lines;           // "name:value\n" per distinct name
    std::string signed_headers;  // names joined with ';'
};
CanonicalHeaders canonical_headers(HeaderPairs const& pairs);

}  // namespace domain::auth::sigv4
