// The Auth tab: the scheme menu's eleven rows and where a choice moves the
// focus, the credential rows by scheme and option, the reveal toggle and the
// "Sends" line, header options, and the note for a dropped scheme.
#include "ui/auth/auth_tab.h"

#include <gtest/gtest.h>

#include "ui/auth/auth_fields.h"
#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;
using platform::ui::ElementId;

// Renders the Auth tab in a test host, presses its elements by id, and compares the painted text
// and element bounds with the model. AuthHost gives Host a root that holds nothing but the tab, so
// each press lands on the tab's own elements. Its set edits the first tab's auth state and draws
// again, and auth reads that same state back after a press. Focus, reveal and menu state live in
// the host's model, so tests that need a known start build a host of their own. The row-label
// checks ask auth_row_labels directly and need no drawing.
struct AuthHost : Host {
    AuthHost()
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .size_full()
                  .flex_col()
                  .child(auth::render_auth_tab(a, p, cx))
                  .into_any();
          }) {}
    AuthState const& auth() { return model().tabs.tabs.front().request.auth; }
    // Takes a plain function pointer, so only a lambda without captures fits; an edit that depends
    // on a local value has to go through with and then draw. Without the draw here, painted and
    // bounds would still answer for the previous state.
    void set(void (*f)(AuthState&)) {
        with([f](VelmorApp& v) { f(v.tabs.tabs.front().request.auth); });
        draw();
    }
};

TEST(AuthTab, MenuListsElevenSchemesAndMovesTheFocus) {
    AuthHost h;
    // A new request has no scheme, so the first drawing shows the No Auth explanation and
    // "nothing" as what it sends.
    h.draw();
    EXPECT_TRUE(h.painted("This request sends no credentials beyond the headers you set."));
    EXPECT_TRUE(h.painted("nothing"));
    h.press(ElementId("auth-type-select", 0));
    // Option ids are the numeric values of AuthKind, 0 to 10, so option 1 below is Basic, 2 is
    // Bearer and 3 is API key.
    for (int k = 0; k <= 10; ++k) EXPECT_TRUE(h.bounds(ElementId("auth-type-option", k))) << k;
    h.press(ElementId("auth-type-option", 1));
    EXPECT_EQ(h.auth().kind, AuthKind::basic);
    EXPECT_FALSE(h.model().transient.auth_kind_menu);
    // The rows must leave the screen as well, not only the flag in the model.
    EXPECT_FALSE(h.bounds(ElementId("auth-type-option", 0)));

    // Typing in the password: the new scheme's first field takes the focus.
    h.with([](VelmorApp& v) { v.focus_field(Tag::AuthPassword); });
    h.press(ElementId("auth-type-select", 0));
    h.press(ElementId("auth-type-option", 3));
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::AuthApiKeyName));
    // The URL keeps it.
    h.with([](VelmorApp& v) { v.focus_field(Tag::Url); });
    h.press(ElementId("auth-type-select", 0));
    h.press(ElementId("auth-type-option", 2));
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::Url));
}

TEST(AuthTab, AChosenKindMovesOnlyAnAuthFieldsFocus) {
    struct Case {
        char const* name;
        InputField focused;
        int option;
        // The field that holds the focus after the choice, or nullopt when none may. No Auth has
        // no rows, so the focus is dropped; picking Basic again still moves it from the password
        // to the username. The OAuth access token is left alone, just as the URL is.
        std::optional<InputField> after;
    } const cases[] = {
        {"password to Bearer", Tag::AuthPassword, 2, InputField(Tag::AuthToken)},
        {"password to No Auth", Tag::AuthPassword, 0, std::nullopt},
        {"password to the kind in effect", Tag::AuthPassword, 1, InputField(Tag::AuthUsername)},
        {"the OAuth access token", Tag::AuthOAuthAccessToken, 2, InputField(Tag::AuthOAuthAccessToken)},
        {"the URL", Tag::Url, 0, InputField(Tag::Url)},
    };
    for (auto const& c : cases) {
        AuthHost h;
        // Each case starts as Basic with a note showing, which makes option 1 the kind already in
        // effect.
        h.set([](AuthState& a) {
            a.kind = AuthKind::basic;
            a.unsupported_scheme = "hawk";
        });
        // The reveal is switched on first, or the check that a choice hides the password again
        // would pass without proving it.
        h.with([&](VelmorApp& v) {
            v.focus_field(c.focused);
            (void)v.toggle_secret_reveal(InputField(Tag::AuthPassword));
        });
        h.press(ElementId("auth-type-select", 0));
        h.press(ElementId("auth-type-option", c.option));
        EXPECT_EQ(h.model().focus.focused_field, c.after) << c.name;
        // Any choice, the kind in effect too, drops the note and the revealed secrets.
        EXPECT_TRUE(h.auth().unsupported_scheme.empty()) << c.name;
        EXPECT_FALSE(h.model().is_revealed(InputField(Tag::AuthPassword))) << c.name;
        EXPECT_FALSE(h.model().transient.auth_kind_menu) << c.name;
    }
}

TEST(AuthTab, ThePickerTurnsAccentWithTheMenuOpen) {
    AuthHost h;
    h.set([](AuthState& a) { a.kind = AuthKind::digest; });
    auto const& p = h.model().themes.active_palette();
    struct Case {
        bool open;
        platform::ui::Rgba text;
        platform::ui::Rgba chevron;
    } const cases[] = {{false, p.text, p.text_placeholder}, {true, p.accent, p.accent}};
    // Both cases share one host and must run closed first: the press in the second opens the menu,
    // and nothing closes it again.
    for (auto const& c : cases) {
        if (c.open) h.press(ElementId("auth-type-select", 0));
        auto const* icon = h.icon("icons/chevron-down.svg");
        ASSERT_TRUE(icon) << c.open;
        EXPECT_EQ(icon->color, hsla(c.chevron)) << c.open;
        // The chevron is turned only while the menu is open.
        EXPECT_EQ(icon->rotation != 0, c.open) << c.open;
        // The picker's own label, not the menu row of the same name.
        auto const* label = h.text_in("Digest", ElementId("auth-type-select", 0));
        ASSERT_TRUE(label) << c.open;
        EXPECT_EQ(label->runs.front().color, hsla(c.text)) << c.open;
    }
}

TEST(AuthTab, SendsMasksUntilRevealed) {
    AuthHost h;
    h.set([](AuthState& a) {
        a.kind = AuthKind::basic;
        a.username = "a";
        a.password = "b";
    });
    // Basic encodes "a:b" in base64: bytes 61 3A 62 give the groups 24, 19, 41, 34, which spell
    // YTpi. Its four characters become four stars.
    EXPECT_TRUE(h.painted("Authorization: Basic ****"));
    h.press(ElementId("auth-reveal", 0));
    EXPECT_TRUE(h.painted("Authorization: Basic YTpi"));
    h.press(ElementId("auth-reveal", 0));
    EXPECT_TRUE(h.painted("Authorization: Basic ****"));

    h.set([](AuthState& a) {
        a.kind = AuthKind::api_key;
        a.api_key_name = "k";
        a.api_key_value = "v";
    });
    // Option 1 moves the key from a header to the query, so the preview changes to the query form,
    // with one star for the one-letter value.
    h.press(ElementId("api-key-location", 1));
    EXPECT_EQ(h.auth().api_key_location, domain::auth::ApiKeyLocation::query);
    EXPECT_TRUE(h.painted("?k=*"));
}

TEST(AuthTab, RowsFollowSchemeAndOptions) {
    // Starts from a default state each time, so a list depends only on what f sets.
    auto labels = [](void (*f)(AuthState&)) {
        AuthState a;
        f(a);
        return auth::auth_row_labels(a);
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(labels([](AuthState& a) { a.kind = AuthKind::none; }), V{});
    V const pair{"Username", "Password"};
    EXPECT_EQ(labels([](AuthState& a) { a.kind = AuthKind::basic; }), pair);
    EXPECT_EQ(labels([](AuthState& a) { a.kind = AuthKind::digest; }), pair);
    EXPECT_EQ(labels([](AuthState& a) { a.kind = AuthKind::wsse; }), pair);
    EXPECT_EQ(labels([](AuthState& a) { a.kind = AuthKind::ntlm; }), (V{"Username", "Password", "Domain"}));
    // The implicit grant has no Token URL and no Secret row.
    EXPECT_EQ(labels([](AuthState& a) {
                  a.kind = AuthKind::oauth2;
                  a.oauth2->grant_type = domain::auth::OAuth2GrantType::implicit;
              }),
              (V{"Grant type", "Callback", "Auth URL", "Client ID", "Scope", "State", "Token", "Send token",
                 "Prefix", "Use token", "Extra params"}));
    // Sending the token in the query swaps the Prefix row for Query key, and this grant adds the
    // Token URL, Refresh URL, user name and password rows.
    EXPECT_EQ(
        labels([](AuthState& a) {
            a.kind = AuthKind::oauth2;
            a.oauth2->grant_type = domain::auth::OAuth2GrantType::password;
            a.oauth2->token_placement = domain::auth::OAuth2TokenPlacement::query;
        }),
        (V{"Grant type", "Token URL", "Client ID", "Secret", "Username", "Password", "Scope", "Client in",
           "Token", "Refresh URL", "Send token", "Query key", "Use token", "Extra params"}));
    auto rsa = labels([](AuthState& a) {
        a.kind = AuthKind::oauth1;
        a.oauth1->signature_method = domain::auth::OAuth1SignatureMethod::rsa_sha256;
    });
    // Looks only at the neighbours of "Signed with", since an RSA method puts the key rows between
    // it and "Realm".
    auto at = std::find(rsa.begin(), rsa.end(), "Signed with");
    ASSERT_NE(at, rsa.end());
    EXPECT_EQ(*(at + 1), "Key from");
    EXPECT_EQ(*(at + 2), "Private Key");
    EXPECT_EQ(*(at + 3), "Realm");

    // Options change the request through the tab.
    AuthHost h;
    h.set([](AuthState& a) { a.kind = AuthKind::oauth2; });
    h.press(ElementId("oauth2-grant", 3));
    EXPECT_EQ(h.auth().oauth2->grant_type, domain::auth::OAuth2GrantType::implicit);
    // A field's element id is made from its InputField number; no bounds means that the row is
    // gone.
    EXPECT_FALSE(h.bounds(ElementId("field", InputField(Tag::AuthOAuthTokenUrl).element_number())));
    h.press(ElementId("oauth2-auto-fetch", 1));
    EXPECT_FALSE(h.auth().oauth2->auto_fetch);
}

TEST(AuthTab, DroppedSchemeNoteUntilAKindIsPicked) {
    AuthHost h;
    h.set([](AuthState& a) { a.unsupported_scheme = "hawk"; });
    EXPECT_TRUE(h.bounds(ElementId("auth-unsupported-note", 0)));
    EXPECT_TRUE(h.painted("This request's file asks for hawk auth"));
    // The kind is already none here, so choosing No Auth changes no scheme but still takes the
    // note away.
    h.press(ElementId("auth-type-select", 0));
    h.press(ElementId("auth-type-option", 0));
    EXPECT_FALSE(h.bounds(ElementId("auth-unsupported-note", 0)));
}

}  // namespace
}  // namespace ui::testing
