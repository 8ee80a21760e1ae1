// Keeping an OAuth 2.0 token that a send, a collection run or a token run
// obtained, wherever later sends read it: the tab it was asked for, the saved
// request, the requests that share its token (`TokenTakers`: those that take
// their auth from the same folder or collection, and that level itself), and
// every tab, history entry, favourite and request that held the very token it
// replaces. A provider takes each refresh token once, so a holder left with
// the replaced one could never refresh again. The save that follows puts the
// token fields into the secret overlay.
#pragma once

#include <optional>
#include <string>

#include "app/oauth2/token_source.h"
#include "domain/auth/oauth2.h"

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

// The holder's tab takes the token whatever it holds now; everything else as
// the returned takers say, which the caller's own copies follow. Saves when
// anything took it.
TokenTakers keep_obtained_token(VelmorApp& app, TokenHolder holder, domain::auth::OAuth2Token const& replaced,
                                domain::auth::OAuth2Token const& obtained);

}  // namespace app::oauth2
