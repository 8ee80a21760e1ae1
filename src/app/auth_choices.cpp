/*
 * Applies a picked option of an authentication setting to the active request tab. A constant table
 * pairs each setting with its texts, a function that turns an option index into a state change,
 * and a flag for resetting the copied-code mark. Looking up a row and applying a choice both go
 * through this table.
 */
#include "app/auth_choices.h"

#include "app/velmor_app.h"

namespace app {

namespace {

namespace da = domain::auth;
using S = da::AuthState;

// Rows are found by position, so their order must match the enumerators of AuthChoice; a new
// setting needs its row at the same place.
constexpr AuthChoiceRow kRows[] = {
    {"api-key-location", "Add to",
     [](S& s, std::size_t i) {
         // Index 1 picks the query and every other index falls back to the header.
         s.api_key_location = i == 1 ? da::ApiKeyLocation::query : da::ApiKeyLocation::header;
     },
     true},
    {"oauth1-private-key-source", "Key from",
     [](S& s, std::size_t i) { s.oauth1->private_key_is_file = i == 1; }, true},
    {"oauth1-signature", "Signed with",
     [](S& s, std::size_t i) {
         // The index is cast straight to the enum, so options must be listed in enumerator order.
         // Indexes 0 to 6 are taken; 7 or more leaves the method unchanged.
         if (i <= 6) s.oauth1->signature_method = static_cast<da::OAuth1SignatureMethod>(i);
     },
     true},
    {"oauth1-placement", "Add to",
     [](S& s, std::size_t i) {
         if (i <= 2) s.oauth1->placement = static_cast<da::OAuth1Placement>(i);
     },
     true},
    {"oauth1-body-hash", "Body hash", [](S& s, std::size_t i) { s.oauth1->include_body_hash = i == 0; },
     true},
    {"oauth2-grant", "Grant type",
     [](S& s, std::size_t i) {
         if (i <= 3) s.oauth2->grant_type = static_cast<da::OAuth2GrantType>(i);
     },
     true},
    {"oauth2-pkce", "PKCE", [](S& s, std::size_t i) { s.oauth2->pkce = i == 0; }, true},
    {"oauth2-placement", "Client in",
     [](S& s, std::size_t i) {
         s.oauth2->client_auth = i == 1 ? da::OAuth2ClientAuth::basic_header : da::OAuth2ClientAuth::body;
     },
     true},
    {"oauth2-token-placement", "Send token",
     [](S& s, std::size_t i) {
         s.oauth2->token_placement =
             i == 1 ? da::OAuth2TokenPlacement::query : da::OAuth2TokenPlacement::header;
     },
     true},
    {"oauth2-token-source", "Use token",
     [](S& s, std::size_t i) {
         s.oauth2->token_source =
             i == 1 ? da::OAuth2TokenSource::id_token : da::OAuth2TokenSource::access_token;
     },
     true},
    {"oauth2-auto-fetch", "Auto fetch", [](S& s, std::size_t i) { s.oauth2->auto_fetch = i == 0; }, false},
    {"oauth2-auto-refresh", "Auto refresh", [](S& s, std::size_t i) { s.oauth2->auto_refresh = i == 0; },
     false},
};

}  // namespace

AuthChoiceRow const& auth_choice(AuthChoice choice) { return kRows[static_cast<std::size_t>(choice)]; }

void choose_auth_option(VelmorApp& app, AuthChoice choice, std::size_t index) {
    auto const& row = auth_choice(choice);
    // Without a tab there is no request to change, so one is opened before the active tab is
    // fetched.
    if (app.tabs.tabs.empty()) app.open_request_tab();
    row.set(app.active_tab_mut().request.auth, index);
    if (row.clears_copied) app.code_copied = false;
}

}  // namespace app
