// The auth panel's choices: one row per segmented control (element id,
// label, the field of the active request's auth it sets, and whether the
// change can alter the generated code and so clears its copied mark), and
// the one operation every control calls with the chosen option's index.
#pragma once

#include <cstddef>
#include <string_view>

#include "domain/auth/auth_state.h"

namespace app {

class VelmorApp;

enum class AuthChoice {
    ApiKeyLocation,
    OAuth1PrivateKeySource,
    OAuth1Signature,
    OAuth1Placement,
    OAuth1BodyHash,
    OAuth2Grant,
    OAuth2Pkce,
    OAuth2ClientIn,
    OAuth2TokenPlacement,
    OAuth2TokenSource,
    OAuth2AutoFetch,
    OAuth2AutoRefresh,
};

struct AuthChoiceRow {
    std::string_view id;
    std::string_view label;
    void (*set)(domain::auth::AuthState&, std::size_t index);
    bool clears_copied;
};

AuthChoiceRow const& auth_choice(AuthChoice choice);

// Sets the field on the active request tab (the first tab when none has the
// active id, a new one when there are none). Saves nothing.
void choose_auth_option(VelmorApp& app, AuthChoice choice, std::size_t index);

}  // namespace app
