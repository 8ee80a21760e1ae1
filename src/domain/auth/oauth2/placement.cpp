/*
 * Turns the stored token set into what a request carries, either an Authorization value or a query
 * pair. Both routes return nullopt when the placement is the other one or the chosen token is
 * blank, so a caller can try each in turn.
 */
#include "domain/auth/oauth2/placement.h"

#include "domain/auth/auth_text.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::auth::oauth2 {
namespace {

using platform::text::trim;

// The view points into `state`, which must outlive it.
std::string_view selected_token(OAuth2State const& state) {
    return trim(state.token_source == OAuth2TokenSource::id_token ? state.token.id_token
                                                                  : state.token.access_token);
}

}  // namespace

std::optional<std::string> bearer_header(OAuth2State const& state) {
    if (state.token_placement != OAuth2TokenPlacement::header) return std::nullopt;
    std::string_view prefix = trim(state.token_header_prefix);
    // With no prefix set, an access token keeps the type word the server gave it. An id token has
    // no such word, so it continues below with "Bearer".
    if (prefix.empty() && state.token_source == OAuth2TokenSource::access_token)
        return token_type_header(state);
    std::string_view token = selected_token(state);
    if (token.empty()) return std::nullopt;
    std::string value(prefix.empty() ? std::string_view("Bearer") : prefix);
    value += ' ';
    value += token;
    return value;
}

std::optional<std::string> token_type_header(OAuth2State const& state) {
    std::string_view token = trim(state.token.access_token);
    if (token.empty()) return std::nullopt;
    std::string_view word = trim(state.token.token_type);
    if (word.empty()) word = "Bearer";
    // Avoids doubling the word: a stored token "Bearer abc" with type "bearer" is sent unchanged,
    // while "abc" becomes "bearer abc".
    if (auto first = first_word(token); first && platform::ascii::equals_ignoring_case(*first, word))
        return std::string(token);
    std::string value(word);
    value += ' ';
    value += token;
    return value;
}

std::optional<std::pair<std::string, std::string>> token_query_param(OAuth2State const& state) {
    if (state.token_placement != OAuth2TokenPlacement::query) return std::nullopt;
    std::string_view token = selected_token(state);
    if (token.empty()) return std::nullopt;
    std::string_view key = trim(state.token_query_key);
    if (key.empty()) key = kDefaultTokenQueryKey;
    return std::pair{std::string(key), std::string(token)};
}

std::optional<OAuth2TokenPlacement> placement_from_name(std::string_view name) {
    std::string n = platform::ascii::lowered(trim(name));
    if (n == "url" || n == "query" || n == "queryparams") return OAuth2TokenPlacement::query;
    if (n == "header" || n == "headers") return OAuth2TokenPlacement::header;
    // An unknown name is reported as nullopt instead of being given a default.
    return std::nullopt;
}

}  // namespace domain::auth::oauth2
