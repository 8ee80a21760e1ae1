// Tokens as the OAuth 2.0 tests write them: an access and a refresh token of
// type Bearer, nothing else.
#pragma once

#include <string>

#include "domain/auth/oauth2.h"

namespace app::oauth2::testing {

inline domain::auth::OAuth2Token token(std::string access, std::string refresh = "") {
    return {std::move(access), "Bearer", std::move(refresh), std::nullopt, "", ""};
}

}  // namespace app::oauth2::testing
