// The Auth tab's pickers and OAuth 2.0 rows: the scheme menu's rows and
// their highlight, choice chips that stop their press and which of them
// clear the code panel's copied mark, the extra-parameter rows with their
// ids, and the token box's buttons and status by phase and token.
#include <gtest/gtest.h>

#include "app/auth_choices.h"
#include "ui/auth/auth_tab.h"
#include "ui/auth/oauth2_token.h"
#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;
using domain::auth::OAuth2GrantType;
using domain::auth::OAuth2Param;
using domain::auth::OAuth2ParamPlacement;
using domain::auth::OAuth2ParamStage;
using platform::ui::ElementId;

// Drives the scheme menu, the choice chips, the extra-parameter rows and the token box, and checks
// both the model and the painted scene. The root around the tab adds "|reached" to the status text
// on a left press, so a press that a child stops leaves no trace there. A test calls clear_marks
// before the press it studies, then asks reached and code_copied what that press did. The tall
// window leaves room for the long OAuth 2.0 form. Edits made through with need a draw before
// bounds or painted are asked, while set draws by itself. The status-text test calls token_status
// directly, with a fixed clock.
struct OAuthHost : Host {
    OAuthHost()
        : Host(
              [](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
                  // A press that reaches the background counts, to see which presses stop.
                  return platform::ui::div()
                      .size_full()
                      .flex_col()
                      .on_mouse_down(platform::ui::MouseButton::Left,
                                     [weak = cx.app](platform::ui::MouseDownEvent const&,
                                                     platform::ui::Window&, platform::ui::App& ui) {
                                         (void)weak.update(ui, [](VelmorApp& v, Context<VelmorApp>&) {
                                             v.status.text += "|reached";
                                         });
                                     })
                      .child(auth::render_auth_tab(a, p, cx))
                      .into_any();
              },
              {1040, 1400}) {}
    AuthState const& auth() { return model().tabs.tabs.front().request.auth; }
    void set(void (*f)(AuthState&)) {
        with([f](VelmorApp& v) { f(v.tabs.tabs.front().request.auth); });
        draw();
    }
    // Searches instead of comparing, because other actions may write to the status text too.
    bool reached() { return model().status.text.find("|reached") != std::string::npos; }
    // Empties the status and turns the copied mark on, so that a press which clears the mark can
    // be told from one which leaves it. Call it right before the press under test: an earlier
    // press could already have changed either one.
    void clear_marks() {
        with([](VelmorApp& v) {
            v.status.text.clear();
            v.code_copied = true;
        });
    }
};

TEST(AuthTabLists, KindMenuRowsAndHighlight) {
    OAuthHost h;
    h.set([](AuthState& a) { a.kind = AuthKind::bearer; });
    h.press(ElementId("auth-type-select", 0));
    auto const& p = h.model().themes.active_palette();
    char const* const labels[] = {"No Auth",   "Basic",      "Bearer Token",   "API Key",
                                  "OAuth 2.0", "OAuth 1.0a", "AWS Signature",  "Digest",
                                  "NTLM",      "WSSE",       "Akamai EdgeGrid"};
    // The labels stand in the order of the option ids, so row k must both exist and have its text
    // painted.
    for (int k = 0; k <= 10; ++k) {
        auto b = h.bounds(ElementId("auth-type-option", k));
        ASSERT_TRUE(b) << k;
        EXPECT_FLOAT_EQ(b->size.height, 32);
        EXPECT_TRUE(h.painted(labels[k])) << labels[k];
    }
    EXPECT_FALSE(h.bounds(ElementId("auth-type-option", 11)));
    // Bearer is the kind in effect and has the accent colour; a row that is neither chosen nor
    // under the pointer is muted.
    EXPECT_EQ(h.text_with("Akamai EdgeGrid")->runs.front().color, hsla(p.text_muted));
    EXPECT_EQ(h.text_with("Bearer Token")->runs.front().color, hsla(p.accent));

    // Entering a row highlights it; leaving another row keeps the highlight.
    h.win->mouse_move(*h.win->center(ElementId("auth-type-option", 9)));
    h.t.run_until_parked();
    // The cursor holds the row number plus one, so row 9 gives 10 and row 10 gives 11. Zero is
    // left to mean no row, which is what closing the menu restores below.
    EXPECT_EQ(h.model().transient.menu_cursor, 10u);
    h.draw();
    EXPECT_EQ(h.text_with("WSSE")->runs.front().color, hsla(p.accent));
    h.win->mouse_move(*h.win->center(ElementId("auth-type-option", 10)));
    h.t.run_until_parked();
    // This move leaves row 9 and enters row 10. The leaving must not reset the cursor that the
    // entering sets, in whichever order the two are handled.
    EXPECT_EQ(h.model().transient.menu_cursor, 11u);

    // A row press is not stopped; the kind that is current still closes the menu.
    h.clear_marks();
    h.press(ElementId("auth-type-option", 2));
    EXPECT_FALSE(h.model().transient.auth_kind_menu);
    EXPECT_EQ(h.model().transient.menu_cursor, 0u);
    // Picking the kind in effect clears the copied mark too, though the scheme stays the same.
    EXPECT_FALSE(h.model().code_copied);
}

TEST(AuthTabLists, APressOnTheMenuPaddingStopsThere) {
    OAuthHost h;
    h.draw();
    h.press(ElementId("auth-type-select", 0));
    h.clear_marks();
    auto first = *h.bounds(ElementId("auth-type-option", 0));
    // The padding has no id to press, so the point is worked out from the first row: 2 to the
    // right of its left edge and 2 above its top.
    h.win->mouse_down({first.left() + 2, first.top() - 2});
    h.t.run_until_parked();
    h.draw();
    EXPECT_FALSE(h.reached());
    // The menu stays open, so a near miss beside a row does not dismiss it.
    EXPECT_TRUE(h.model().transient.auth_kind_menu);
    EXPECT_TRUE(h.bounds(ElementId("auth-type-option", 0)));
}

TEST(AuthTabLists, ChoicesStopAndClearTheCopiedMarkOnlyWhereTheyShould) {
    struct Case {
        AuthKind kind;
        char const* group;
        int option;
        // Whether the choice takes down the copied mark. The auto-fetch and auto-refresh choices
        // are the two that keep it.
        bool clears;
    } const cases[] = {
        {AuthKind::oauth2, "oauth2-grant", 0, true},
        {AuthKind::oauth1, "oauth1-signature", 4, true},
        {AuthKind::oauth1, "oauth1-placement", 0, true},
        {AuthKind::oauth1, "oauth1-body-hash", 1, true},
        {AuthKind::api_key, "api-key-location", 1, true},
        {AuthKind::oauth2, "oauth2-auto-fetch", 1, false},
        {AuthKind::oauth2, "oauth2-auto-refresh", 1, false},
        {AuthKind::oauth2, "oauth2-pkce", 1, true},
        {AuthKind::oauth2, "oauth2-placement", 1, true},
        {AuthKind::oauth2, "oauth2-token-placement", 1, true},
        {AuthKind::oauth2, "oauth2-token-source", 1, true},
    };
    for (auto const& c : cases) {
        OAuthHost h;
        // Uses with because the lambda captures the case, which set cannot accept.
        h.with([&](VelmorApp& v) { v.tabs.tabs.front().request.auth.kind = c.kind; });
        h.draw();
        h.clear_marks();
        h.press(ElementId(c.group, c.option));
        EXPECT_FALSE(h.reached()) << c.group;
        // clear_marks left the mark on, so it must survive exactly where clears is false.
        EXPECT_EQ(h.model().code_copied, !c.clears) << c.group;
    }
    OAuthHost h;
    h.set([](AuthState& a) { a.kind = AuthKind::oauth2; });
    h.press(ElementId("oauth2-placement", 1));
    EXPECT_EQ(h.auth().oauth2->client_auth, domain::auth::OAuth2ClientAuth::basic_header);
    h.press(ElementId("oauth2-placement", 0));
    EXPECT_EQ(h.auth().oauth2->client_auth, domain::auth::OAuth2ClientAuth::body);
    h.press(ElementId("oauth2-auto-fetch", 0));
    EXPECT_TRUE(h.auth().oauth2->auto_fetch);

    // No tab with the active id: the first tab; no tab at all: a new one.
    h.with([](VelmorApp& v) {
        // This id matches no tab, and the choice then has to land on the first one, which auth
        // reads.
        v.tabs.active_id = "gone";
        ::app::choose_auth_option(v, ::app::AuthChoice::OAuth2TokenPlacement, 1);
    });
    EXPECT_EQ(h.auth().oauth2->token_placement, domain::auth::OAuth2TokenPlacement::query);
    h.with([](VelmorApp& v) {
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        ::app::choose_auth_option(v, ::app::AuthChoice::ApiKeyLocation, 1);
    });
    // Checked before auth is called, since auth takes the front of the list and that needs at
    // least one tab.
    ASSERT_EQ(h.model().tabs.tabs.size(), 1u);
    EXPECT_EQ(h.auth().api_key_location, domain::auth::ApiKeyLocation::query);
}

TEST(AuthTabLists, ExtraParamRows) {
    OAuthHost h;
    h.set([](AuthState& a) { a.kind = AuthKind::oauth2; });
    h.press(ElementId("oauth2-param-add", 0));
    ASSERT_EQ(h.auth().oauth2->params.size(), 1u);
    // Adding a row also puts the focus in its name field, ready for typing.
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::AuthOAuthParamName, 0));
    auto const& p = h.model().themes.active_palette();
    // "On", "Token" and "Body" lit on a new row.
    for (auto const& id : {ElementId("oauth2-param-enabled", 0), ElementId("oauth2-param-stage", 1),
                           ElementId("oauth2-param-placement", 2)}) {
        auto b = h.bounds(id);
        ASSERT_TRUE(b) << id.name;
        bool lit = false;
        // A chip counts as lit when the scene holds a quad with exactly its bounds and the accent
        // surface colour.
        for (auto const* q : h.scene().all<platform::ui::QuadPrimitive>())
            if (q->bounds == *b && q->background == hsla(p.accent_surface)) lit = true;
        EXPECT_TRUE(lit) << id.name;
    }
    EXPECT_TRUE(h.painted("name"));
    EXPECT_TRUE(h.painted("value"));

    h.with([](VelmorApp& v) {
        auto& params = v.tabs.tabs.front().request.auth.oauth2->params;
        params = {OAuth2Param{OAuth2ParamStage::token, "a", "1"},
                  OAuth2Param{OAuth2ParamStage::token, "b", "2"},
                  OAuth2Param{OAuth2ParamStage::token, "c", "3"}};
        // The third row starts switched off so that the first press on its chip has something to
        // turn on.
        params[2].enabled = false;
        v.clear_focus();
    });
    h.draw();
    // Stage and placement ids take three numbers a row, row * 3 + option: row 2 owns 6, 7 and 8,
    // and 8 is its option 2, refresh.
    for (int id : {6, 7, 8}) {
        EXPECT_TRUE(h.bounds(ElementId("oauth2-param-stage", id))) << id;
        EXPECT_TRUE(h.bounds(ElementId("oauth2-param-placement", id))) << id;
    }
    // The enabled ids take two numbers a row, so row 2 starts at 4; a remove button's id is the
    // row itself.
    EXPECT_TRUE(h.bounds(ElementId("oauth2-param-enabled", 4)));
    EXPECT_TRUE(h.bounds(ElementId("oauth2-param-remove", 2)));

    h.clear_marks();
    h.press(ElementId("oauth2-param-enabled", 4));
    EXPECT_TRUE(h.auth().oauth2->params[2].enabled);
    // The same chip flips the row back off, so it acts as a toggle and not as a fixed "On".
    h.press(ElementId("oauth2-param-enabled", 4));
    EXPECT_FALSE(h.auth().oauth2->params[2].enabled);
    h.press(ElementId("oauth2-param-stage", 8));
    EXPECT_EQ(h.auth().oauth2->params[2].stage, OAuth2ParamStage::refresh);
    h.clear_marks();
    // The stage is already refresh, yet the press still clears the copied mark.
    h.press(ElementId("oauth2-param-stage", 8));
    EXPECT_FALSE(h.model().code_copied);
    h.press(ElementId("oauth2-param-placement", 6));
    EXPECT_EQ(h.auth().oauth2->params[2].placement, OAuth2ParamPlacement::header);
    // Changing the placement must leave the stage chosen before as it was.
    EXPECT_EQ(h.auth().oauth2->params[2].stage, OAuth2ParamStage::refresh);
    EXPECT_FALSE(h.reached());

    // Removing row 0 moves the others up and takes the focus off the rows.
    h.with([](VelmorApp& v) { v.focus_field(InputField(Tag::AuthOAuthParamValue, 1)); });
    h.press(ElementId("oauth2-param-remove", 0));
    ASSERT_EQ(h.auth().oauth2->params.size(), 2u);
    EXPECT_EQ(h.auth().oauth2->params[0].name, "b");
    // Focus is stored by row index. The focused row 1 has become row 0, and a kept index would now
    // point at the row that was "c".
    EXPECT_FALSE(h.model().focus.focused_field);
    EXPECT_FALSE(h.bounds(ElementId("oauth2-param-remove", 2)));
}

TEST(AuthTabToken, StatusTexts) {
    using domain::auth::OAuth2Token;
    std::int64_t const now = 1'700'000'000;
    // Builds a token that runs out `left` seconds after the fixed now; nullopt leaves the expiry
    // unset, and the status then says nothing about time.
    auto token = [&](std::string access, std::optional<std::int64_t> left, std::string refresh) {
        OAuth2Token t;
        t.access_token = std::move(access);
        if (left) t.expires_at = now + *left;
        t.refresh_token = std::move(refresh);
        return t;
    };
    struct Case {
        OAuth2Token t;
        // Masking gives one star for each byte, not each character: the three letters of the
        // accented sample take 2 + 1 + 2 bytes in UTF-8, hence five stars.
        bool revealed;
        // Times are cut down to whole units: 5400 seconds is an hour and a half but reads 1h,
        // 86399 reads 23h, and 86400 is the first to read 1d. Zero seconds left already counts as
        // expired.
        std::string status;
    } const cases[] = {
        {token("abcdefghijklmnopqrst", std::nullopt, ""), false, std::string(20, '*')},
        {token("\u00e9t\u00e9", std::nullopt, ""), false, std::string(5, '*')},
        {token("tok", 0, ""), true, "tok \u00b7 expired"},
        {token("tok", 59, ""), true, "tok \u00b7 expires in 59s"},
        {token("tok", 60, ""), true, "tok \u00b7 expires in 1m"},
        {token("tok", 5400, ""), true, "tok \u00b7 expires in 1h"},
        {token("tok", 86399, ""), true, "tok \u00b7 expires in 23h"},
        {token("tok", 86400, ""), true, "tok \u00b7 expires in 1d"},
        {token("tok", std::nullopt, "r"), false, "*** \u00b7 refreshable"},
    };
    for (auto const& c : cases) EXPECT_EQ(auth::token_status(c.t, c.revealed, now), c.status);
}

TEST(AuthTabToken, ButtonsByGrantTokenAndRun) {
    OAuthHost h;
    h.set([](AuthState& a) {
        a.kind = AuthKind::oauth2;
        // A token made only of spaces counts as none, so there is nothing to clear or reveal.
        a.oauth2->token.access_token = "  ";
    });
    EXPECT_TRUE(h.painted("No token yet \u2014 press Get token to run the flow."));
    EXPECT_TRUE(h.painted("Get token"));
    EXPECT_FALSE(h.bounds(ElementId("oauth2-clear", 0)));
    EXPECT_FALSE(h.bounds(ElementId("auth-reveal", 4)));

    // The status names the button beside it, and after this tab's failed
    // run says what went wrong.
    h.set([](AuthState& a) { a.oauth2->grant_type = OAuth2GrantType::client_credentials; });
    EXPECT_TRUE(h.painted("Fetch Token"));
    EXPECT_TRUE(h.painted("No token yet \u2014 press Fetch Token to run the flow."));
    // A failure carries the id of the tab whose run failed. This host's tab is "request-tab-1", so
    // the one for tab 9 must not show here.
    h.with([](VelmorApp& v) { v.oauth2.failure = app::oauth2::OAuth2Failure{"request-tab-9", "refused"}; });
    h.draw();
    EXPECT_TRUE(h.painted("No token yet \u2014 press Fetch Token to run the flow.")) << "another tab's";
    h.with([](VelmorApp& v) { v.oauth2.failure = app::oauth2::OAuth2Failure{"request-tab-1", "refused"}; });
    h.draw();
    EXPECT_TRUE(h.painted("Fetch Token failed: refused \u2014 press Fetch Token to try again."));
    // The failure is still in the model, but once a token exists the box shows that token's
    // status.
    h.set([](AuthState& a) {
        a.oauth2->token.access_token = "secret";
        a.oauth2->token.refresh_token = "r";
    });
    EXPECT_TRUE(h.painted("Fetch new token"));
    EXPECT_TRUE(h.bounds(ElementId("oauth2-refresh", 0)));
    EXPECT_TRUE(h.bounds(ElementId("oauth2-clear", 0)));
    EXPECT_TRUE(h.painted("****** \u00b7 refreshable"));
    h.press(ElementId("auth-reveal", 4));
    EXPECT_TRUE(h.painted("secret \u00b7 refreshable"));

    // Another tab's run leaves this box idle; this tab's shows Cancel and the phase.
    h.with([](VelmorApp& v) {
        v.oauth2.run =
            app::oauth2::OAuth2Run{"request-tab-9", nullptr, 1, app::oauth2::OAuth2RunPhase::Exchanging};
    });
    h.draw();
    EXPECT_TRUE(h.bounds(ElementId("oauth2-fetch-token", 0)));
    h.with([](VelmorApp& v) {
        // This run belongs to the host's own tab and has a real shared flag, unset at first; it is
        // the one cancelled below.
        v.oauth2.run = app::oauth2::OAuth2Run{"request-tab-1", std::make_shared<std::atomic<bool>>(false), 1,
                                              app::oauth2::OAuth2RunPhase::Exchanging};
    });
    h.draw();
    EXPECT_TRUE(h.bounds(ElementId("oauth2-cancel", 0)));
    // Refresh and Clear are withheld while the run goes on, even though the old token is still
    // there; revealing it stays possible.
    EXPECT_FALSE(h.bounds(ElementId("oauth2-refresh", 0)));
    EXPECT_FALSE(h.bounds(ElementId("oauth2-clear", 0)));
    EXPECT_TRUE(h.bounds(ElementId("auth-reveal", 4)));
    EXPECT_TRUE(h.painted("Exchanging code\u2026"));
    h.press(ElementId("oauth2-cancel", 0));
    EXPECT_FALSE(h.model().oauth2.run);
    // Cancelling ended the run but kept the token, so Clear is back and can be pressed.
    h.press(ElementId("oauth2-clear", 0));
    EXPECT_TRUE(h.auth().oauth2->token.access_token.empty());
}

}  // namespace
}  // namespace ui::testing
