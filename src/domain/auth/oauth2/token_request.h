// Token requests of the four OAuth 2.0 grants and of refreshing (RFC 6749
// sections 4.1.3, 4.3.2, 4.4.2 and 6): endpoint, form body, extra headers and
// client credentials. Pure; the OAuth 2.0 runs send them with POST.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/auth/oauth2.h"
#include "domain/auth/oauth2/authorization.h"
#include "platform/result.h"

namespace domain::auth::oauth2 {

struct TokenRequest {
    std::string url;
    std::string body;  // application/x-www-form-urlencoded
    std::vector<std::pair<std::string, std::string>> headers;
    // (client id, client secret), both trimmed, for an HTTP Basic header.
    std::optional<std::pair<std::string, std::string>> basic_credentials;

    bool operator==(TokenRequest const&) const = default;
};

using GrantPairs = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view kNoTokenUrl = "Set the access token URL first";
inline constexpr std::string_view kNoUsername = "Set the username first";
inline constexpr std::string_view kNoRefreshToken = "This token came back without a refresh token";

platform::Result<TokenRequest> code_token_request(OAuth2State const& state,
                                                  AuthorizationSecrets const& secrets, std::string_view code);
platform::Result<TokenRequest> password_token_request(OAuth2State const& state, std::string_view username,
                                                      std::string_view password);
platform::Result<TokenRequest> client_credentials_token_request(OAuth2State const& state);
platform::Result<TokenRequest> refresh_token_request(OAuth2State const& state);

// The grant's leading pairs, then the stage's extra parameters and the
// client authentication. `stage` is token or refresh.
platform::Result<TokenRequest> token_request_body(OAuth2State const& state, GrantPairs pairs,
                                                  OAuth2ParamStage stage);

}  // namespace domain::auth::oauth2
