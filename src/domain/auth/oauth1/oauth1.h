// OAuth 1.0a request signing (RFC 5849): the protocol parameters, the
// signature base string, HMAC, RSA and PLAINTEXT signatures, and the
// parameters written as an Authorization value or as form pairs; plus the
// method and placement names importers read. Used when sending.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/auth/auth_state.h"
#include "platform/result.h"

namespace domain::auth::oauth1 {

using ParamList = std::vector<std::pair<std::string, std::string>>;

struct OAuth1Request {
    std::string method;
    std::string url;  // the final URL with its query
    std::string body;
    bool body_is_form = false;
};

inline constexpr std::string_view kNoConsumerKey = "Set the consumer key first";
inline constexpr std::string_view kNeedsKey = " needs a private key";  // after the method's name
inline constexpr std::string_view kBadKey = "OAuth 1.0a private key: ";
inline constexpr std::string_view kBadUrl = "OAuth 1.0a URL: ";

// "HMAC-SHA1" … "PLAINTEXT", as sent in oauth_signature_method.
std::string_view method_name(OAuth1SignatureMethod method);

// The protocol parameters in sending order with oauth_signature last.
platform::Result<ParamList> sign(OAuth1Request const& request, AuthState const& settings,
                                 std::string_view nonce, std::string_view timestamp,
                                 std::string_view private_key);

// "OAuth " and the quoted, percent-encoded entries; a non-blank realm first.
std::string authorization_header(ParamList const& params, std::string_view realm);
// name=value pairs, percent-encoded, joined with '&', in list order.
std::string encode_pairs(ParamList const& params);
// RFC 3986 unreserved characters stay; every other byte is %XX.
std::string percent_encode(std::string_view text);
std::string signing_key(std::string_view consumer_secret, std::string_view token_secret);
platform::Result<std::string> base_string(OAuth1Request const& request, ParamList const& protocol_params);

OAuth1Placement placement_from_name(std::string_view name);
std::optional<OAuth1SignatureMethod> signature_method_from_name(std::string_view name);

}  // namespace domain::auth::oauth1
