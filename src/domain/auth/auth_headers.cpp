// The header and query row that basic, bearer, API key and OAuth 2.0 token
// auth give, and whether a configuration is complete enough to act on.
#include "domain/auth/auth_state.h"
#include "domain/auth/auth_text.h"
#include "domain/auth/oauth2/placement.h"
#include "platform/ascii.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"

namespace domain::auth {
namespace {

using platform::text::is_blank;
using platform::text::trim;

request::KeyValue row(std::string key, std::string value) {
    request::KeyValue kv;
    kv.key = std::move(key);
    kv.value = std::move(value);
    return kv;
}

std::string bearer_value(std::string_view token) {
    // A token typed with its scheme word ("bearer abc") goes as it is; a bare
    // word, even "Bearer" itself, gets the prefix.
    if (auto word = first_word(token); word && platform::ascii::equals_ignoring_case(*word, "bearer"))
        return std::string(token);
    return "Bearer " + std::string(token);
}

}  // namespace

std::optional<request::KeyValue> AuthState::header() const {
    switch (kind) {
        case AuthKind::basic:
            // One filled field is enough: user name "user" with no password encodes "user:" and
            // still gives a header.
            if (username.empty() && password.empty()) return std::nullopt;
            return row("Authorization",
                       "Basic " + platform::encoding::base64_encode(username + ":" + password));
        case AuthKind::bearer: {
            // The view points into the member `token`, which outlives it. A token of white space
            // alone counts as missing.
            std::string_view t = trim(token);
            if (t.empty()) return std::nullopt;
            return row("Authorization", bearer_value(t));
        }
        case AuthKind::api_key:
            // Only the name must be filled in; it is sent trimmed, while the value goes exactly as
            // stored, even when empty.
            if (api_key_location != ApiKeyLocation::header || is_blank(api_key_name)) return std::nullopt;
            return row(trimmed(api_key_name), api_key_value);
        case AuthKind::oauth2:
            // Before `::` the compiler looks up only namespaces and types, so the qualifier is the
            // namespace although the argument is the field of the same name.
            if (auto value = oauth2::bearer_header(oauth2)) return row("Authorization", std::move(*value));
            return std::nullopt;
        default: return std::nullopt;
    }
}

std::optional<request::KeyValue> AuthState::query_param() const {
    switch (kind) {
        case AuthKind::api_key:
            // The opposite placement test to the one in header(), so an API key never yields both
            // rows.
            if (api_key_location != ApiKeyLocation::query || is_blank(api_key_name)) return std::nullopt;
            return row(trimmed(api_key_name), api_key_value);
        case AuthKind::oauth2:
            if (auto pair = oauth2::token_query_param(oauth2))
                return row(std::move(pair->first), std::move(pair->second));
            return std::nullopt;
        default: return std::nullopt;
    }
}

bool AuthState::is_configured() const {
    // Settles basic, bearer, API key and OAuth 2.0 by building their row, so completeness cannot
    // drift from what is sent. The switch below judges the kinds that give no row here.
    if (header() || query_param()) return true;
    switch (kind) {
        case AuthKind::oauth1: return !is_blank(oauth1->consumer_key);
        case AuthKind::aws_sig_v4:
            // A profile name alone is enough; without one, both keys are needed, so an access key
            // with a blank secret is incomplete.
            return (!is_blank(aws->access_key) && !is_blank(aws->secret_key)) || !is_blank(aws->profile_name);
        case AuthKind::digest:
        case AuthKind::ntlm:
        // The password is not checked, so an empty one still counts as configured.
        case AuthKind::wsse: return !is_blank(username);
        case AuthKind::akamai_edgegrid:
            return !is_blank(edgegrid->access_token) && !is_blank(edgegrid->client_token) &&
                   !is_blank(edgegrid->client_secret);
        // Reached by `none`, and by the four row-giving kinds when their settings produced no row.
        default: return false;
    }
}

}  // namespace domain::auth
