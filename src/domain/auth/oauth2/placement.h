// How a stored OAuth 2.0 token rides on a request (RFC 6750 sections 2.1 and
// 2.3): the Authorization value or the query pair, and the placement names
// other tools write. Used by the auth header builder and the importers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/auth/oauth2.h"

namespace domain::auth::oauth2 {

inline constexpr std::string_view kDefaultTokenQueryKey = "access_token";
inline std::string default_token_query_key() { return std::string(kDefaultTokenQueryKey); }

// Only for header placement. A configured prefix or the id token as source
// gives "<prefix or Bearer> <token>"; otherwise token_type_header.
std::optional<std::string> bearer_header(OAuth2State const& state);

// The stored token's own type word (or "Bearer") and the access token,
// unless the token already starts with that word and white space.
std::optional<std::string> token_type_header(OAuth2State const& state);

// Only for query placement: (key, selected token).
std::optional<std::pair<std::string, std::string>> token_query_param(OAuth2State const& state);

// "url", "query", "queryparams" → query; "header", "headers" → header.
std::optional<OAuth2TokenPlacement> placement_from_name(std::string_view name);

}  // namespace domain::auth::oauth2
