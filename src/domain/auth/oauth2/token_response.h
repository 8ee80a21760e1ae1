// Reading a token endpoint's answer (RFC 6749 sections 5.1 and 5.2), JSON or
// form-encoded, into a token or the provider's error message. Used by the
// OAuth 2.0 runs and the implicit-grant redirect.
#pragma once

#include <cstdint>
#include <string_view>

#include "domain/auth/oauth2.h"
#include "platform/result.h"

namespace domain::auth::oauth2 {

inline constexpr std::string_view kNoAccessToken = "The token endpoint returned no access_token";

// `now` is Unix seconds; "expires_in" counts from it.
platform::Result<OAuth2Token> parse_token_response(std::string_view body, std::int64_t now);

}  // namespace domain::auth::oauth2
