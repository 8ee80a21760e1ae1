// Keeping an OAuth 2.0 token that a send, a collection run or a token run
// obtained, wherever the request's later sends read it: the tab it was asked
// for, the saved request, the other requests of that collection that held the
// very token it replaces (requests that inherit one folder's or collection's
// OAuth 2.0 settings share their token), and the open tabs of them all. A
// provider takes each refresh token once, so a request left with the replaced
// one could never refresh again. The save that follows puts the token
// fields into the secret overlay.
#pragma once

#include <optional>
#include <string>

#include "domain/auth/oauth2.h"
#include "domain/request/request_state.h"

namespace app {
class VelmorApp;
}

namespace app::oauth2 {

// What the token was obtained for: a tab, a saved request, or both.
struct TokenHolder {
    std::optional<std::string> tab_id;
    std::optional<std::string> collection_id;
    std::optional<std::string> request_id;
};

// Whether a request that holds `held` takes the token obtained in place of
// `replaced`, and then gives it that token. The holder's own request takes it
// when it still holds the replaced token, even an empty one; another request
// only when it holds the same replaced token and that token is not empty
// (two requests without a token share nothing).
bool take_obtained_token(domain::request::RequestState& request, bool own,
                         domain::auth::OAuth2Token const& replaced,
                         domain::auth::OAuth2Token const& obtained);

// The holder's tab takes the token whatever it holds now; everything else as
// `take_obtained_token` says. Saves when anything took it.
void keep_obtained_token(VelmorApp& app, TokenHolder holder, domain::auth::OAuth2Token const& replaced,
                         domain::auth::OAuth2Token const& obtained);

}  // namespace app::oauth2
