// The Auth tab's "Sends" line and its scheme names: masks by scheme, the
// query form, the fixed lines of the signing schemes, and "nothing".
#include "ui/auth/sends_preview.h"

#include <gtest/gtest.h>

#include <set>

namespace ui::auth {
namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;

// Compares the text functions behind the "Sends" line and the scheme names with fixed
// expectations, without drawing a window. Each preview case carries a finished AuthState, which
// this helper builds from a default one: it sets the kind, then lets the filler add the
// credentials. The second test walks the schemes by number and checks their labels, descriptions
// and masking fields.
AuthState with(AuthKind kind, void (*fill)(AuthState&)) {
    AuthState a;
    a.kind = kind;
    fill(a);
    return a;
}

TEST(AuthTabSends, PreviewsByScheme) {
    struct Case {
        char const* name;
        AuthState auth;
        // Masking covers the credential but not the scheme word or the key's name; "s e" gives
        // three stars, so the space inside it is hidden too.
        bool masked;
        std::string sends;
    } const cases[] = {
        {"no auth", with(AuthKind::none, [](AuthState&) {}), true, "nothing"},
        {"basic masked", with(AuthKind::basic, [](AuthState& a) { a.username = "a", a.password = "b"; }),
         true, "Authorization: Basic ****"},
        {"basic revealed", with(AuthKind::basic, [](AuthState& a) { a.username = "a", a.password = "b"; }),
         false, "Authorization: Basic YTpi"},
        {"bearer typed with its scheme word",
         with(AuthKind::bearer, [](AuthState& a) { a.token = "Bearer abc"; }), false,
         "Authorization: Bearer abc"},
        {"bearer masked", with(AuthKind::bearer, [](AuthState& a) { a.token = "abc"; }), true,
         "Authorization: Bearer ***"},
        {"api key in the query",
         with(AuthKind::api_key,
              [](AuthState& a) {
                  a.api_key_name = "k", a.api_key_value = "v";
                  a.api_key_location = domain::auth::ApiKeyLocation::query;
              }),
         true, "?k=*"},
        {"api key header, the whole value masked",
         with(AuthKind::api_key, [](AuthState& a) { a.api_key_name = "X-Key", a.api_key_value = "s e"; }),
         true, "X-Key: ***"},
        {"oauth 1.0a two-legged",
         with(AuthKind::oauth1,
              [](AuthState& a) {
                  a.oauth1->consumer_key = "ck";
                  a.oauth1->signature_method = domain::auth::OAuth1SignatureMethod::rsa_sha256;
                  // A token of spaces alone counts as absent, which makes the request two-legged.
                  a.oauth1->token = "  ";
              }),
         true, "Authorization: OAuth ... (RSA-SHA256 two-legged, signed at send time)"},
        {"oauth 1.0a three-legged",
         with(AuthKind::oauth1,
              [](AuthState& a) {
                  a.oauth1->consumer_key = "ck";
                  // One real character is enough for three-legged. No signature method is set
                  // here, so the expected HMAC-SHA1 is the default.
                  a.oauth1->token = "t";
              }),
         true, "Authorization: OAuth ... (HMAC-SHA1 three-legged, signed at send time)"},
        {"oauth 1.0a without a consumer key", with(AuthKind::oauth1, [](AuthState&) {}), true, "nothing"},
    };
    for (auto const& c : cases) EXPECT_EQ(sends_preview(c.auth, c.masked), c.sends) << c.name;
}

TEST(AuthTabSends, ElevenSchemesWithLabelsAndMasks) {
    // A set drops duplicates, so a size of 11 after the loop proves that no two schemes share a
    // label.
    std::set<std::string_view> labels;
    for (int k = 0; k <= 10; ++k) {
        auto kind = static_cast<AuthKind>(k);
        labels.insert(auth_kind_label(kind));
        EXPECT_FALSE(auth_kind_description(kind).empty()) << k;
    }
    EXPECT_EQ(labels.size(), 11u);
    EXPECT_EQ(auth_kind_label(AuthKind::akamai_edgegrid), "Akamai EdgeGrid");
    using Tag = app::model::InputFieldTag;
    EXPECT_EQ(masking_field(AuthKind::digest), Tag::AuthPassword);
    EXPECT_EQ(masking_field(AuthKind::oauth2), Tag::AuthOAuthAccessToken);
    // WSSE has no masking field, so callers must be ready for an empty result.
    EXPECT_FALSE(masking_field(AuthKind::wsse));
}

}  // namespace
}  // namespace ui::auth
