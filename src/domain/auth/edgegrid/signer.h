// Akamai EdgeGrid request signing ("EG1-HMAC-SHA256"): the data to sign, the
// signing key and the Authorization value, plus the timestamp form. Used when
// a request with EdgeGrid auth is sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/auth/auth_text.h"
#include "platform/result.h"

namespace domain::auth::edgegrid {

inline constexpr std::uint64_t kDefaultMaxBodySize = 131072;

inline constexpr std::string_view kNoAccessToken = "EdgeGrid: set the access token first";
inline constexpr std::string_view kNoClientToken = "EdgeGrid: set the client token first";
inline constexpr std::string_view kNoClientSecret = "EdgeGrid: set the client secret first";
inline constexpr std::string_view kBadUrl = "EdgeGrid URL: ";
inline constexpr std::string_view kBadBaseUrl = "EdgeGrid base URL: ";

struct EdgeGridSettings {
    std::string client_token;
    std::string client_secret;
    std::string access_token;
    std::string base_url;         // empty: sign the request's own host
    std::string headers_to_sign;  // comma-separated header names
    std::uint64_t max_body_size = kDefaultMaxBodySize;
};

// The Authorization value. Nonce and timestamp are used exactly as given.
platform::Result<std::string> sign_request(std::string_view method, std::string_view url,
                                           HeaderPairs const& headers, std::string_view body,
                                           EdgeGridSettings const& settings, std::string_view nonce,
                                           std::string_view timestamp);

// "%Y%m%dT%H:%M:%S+0000" in UTC, e.g. "20250102T03:04:05+0000".
std::string timestamp(std::chrono::system_clock::time_point time);

// What gets signed: the auth header prefix and the seven tab-joined fields
// (method, scheme, host, relative URL, canonical headers, content hash,
// prefix). Fails like sign_request.
struct SigningData {
    std::string prefix;
    std::string data;
};
platform::Result<SigningData> data_to_sign(std::string_view method, std::string_view url,
                                           HeaderPairs const& headers, std::string_view body,
                                           EdgeGridSettings const& settings, std::string_view nonce,
                                           std::string_view timestamp);

// The tab-joined "name:value" entries of the listed headers that are present.
std::string canonical_headers(std::string_view headers_to_sign, HeaderPairs const& headers);

}  // namespace domain::auth::edgegrid
