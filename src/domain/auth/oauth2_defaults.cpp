// The one set of OAuth 2.0 settings that new requests, imports, read
// collection files and stored requests without OAuth 2.0 settings start from.
#include "domain/auth/oauth2.h"

namespace domain::auth {

// Spelled out whole rather than left to the member initializers, which are
// what an empty JSON object reads as and lack the loopback callback.
OAuth2State OAuth2State::defaults() {
    return OAuth2State{
        .grant_type = OAuth2GrantType::authorization_code,
        .authorize_url = {},
        .access_token_url = {},
        .client_id = {},
        .client_secret = {},
        .redirect_uri = std::string(kLoopbackCallbackUrl),
        .scope = {},
        .state = {},
        .pkce = true,
        .client_auth = OAuth2ClientAuth::body,
        .refresh_token_url = {},
        .token_placement = OAuth2TokenPlacement::header,
        .token_header_prefix = {},
        .token_query_key = "access_token",
        .token_source = OAuth2TokenSource::access_token,
        .auto_fetch = true,
        .auto_refresh = false,
        .params = {},
        .token = OAuth2Token{},
    };
}

}  // namespace domain::auth
