// The browser side of OAuth 2.0 (RFC 6749 sections 4.1 and 4.2, RFC 7636):
// the authorization URL with its PKCE challenge, where the loopback redirect
// is caught, and what the redirect carried back. Pure functions; used by the
// OAuth 2.0 runs and the loopback listener.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/auth/oauth2.h"
#include "platform/result.h"

namespace domain::auth::oauth2 {

// The per-run values of an interactive sign-in; no verifier without PKCE.
struct AuthorizationSecrets {
    std::string state;
    std::string code_verifier;
};

struct LoopbackTarget {
    std::string host;  // "127.0.0.1" or "::1"
    std::string path;  // at least "/"
    std::uint16_t port = 0;

    bool operator==(LoopbackTarget const&) const = default;
};

struct CallbackParams {
    std::string code;
    std::string state;
    std::string error;
    std::string error_description;

    bool operator==(CallbackParams const&) const = default;
};

struct ImplicitCallback {
    OAuth2Token token;
    std::string state;
};

inline constexpr std::string_view kNoAuthorizeUrl = "Set the authorization URL first";
inline constexpr std::string_view kNoClientId = "Set the client ID first";
inline constexpr std::string_view kNoCallbackUrl = "Set the callback URL first";
inline constexpr std::string_view kNoCallbackPort =
    "Give the callback URL a port, e.g. http://127.0.0.1:8788/callback";

platform::Result<std::string> authorization_url(OAuth2State const& state,
                                                AuthorizationSecrets const& secrets);

// S256: base64url without padding of the SHA-256 of the verifier (43
// characters); plain: the verifier itself.
std::string code_challenge(std::string_view code_verifier, OAuth2PkceMethod method = OAuth2PkceMethod::s256);

platform::Result<LoopbackTarget> loopback_address(std::string_view redirect_uri);

// A target that does not resolve gives four empty fields; the last of a
// repeated name wins.
CallbackParams parse_callback(std::string_view request_target);

// The token the listener's page re-sent as the callback's query.
platform::Result<ImplicitCallback> parse_implicit_callback(std::string_view request_target, std::int64_t now);

}  // namespace domain::auth::oauth2
