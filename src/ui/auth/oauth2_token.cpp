/*
 * Draws the token row of the OAuth 2.0 form and words its status line. A render first asks whether
 * a run belongs to the active tab; that answer, together with which tokens are present, decides
 * the buttons, the status text and its colour. Button presses go through the weak app handle to
 * the app's run and token methods, and the next render reads the result back from the app. The
 * wording functions take what they need as arguments, the current time included, so they depend on
 * no app state.
 */
#include "ui/auth/oauth2_token.h"

#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/ui/elements.h"
#include "ui/auth/auth_fields.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::auth {

using app::VelmorApp;
using app::oauth2::OAuth2RunPhase;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;
using Tag = app::model::InputFieldTag;

namespace {

// The switch has no default, so a compiler can point out an enumerator added later. A value
// outside the three gives an empty text.
std::string_view phase_text(OAuth2RunPhase phase) {
    switch (phase) {
        case OAuth2RunPhase::WaitingForBrowser: return "Waiting for browser\u2026";
        case OAuth2RunPhase::Exchanging: return "Exchanging code\u2026";
        case OAuth2RunPhase::Refreshing: return "Refreshing\u2026";
    }
    return "";
}

}  // namespace

// The id's number is fixed at 0, so the `id` string alone has to tell buttons apart. The handler
// does not stop the press, so it can travel on to surrounding elements.
Div render_text_button(std::string id, std::string label, app::theme::Theme const& palette, ViewCx const& cx,
                       TextButtonAction action) {
    // These are copied because the hover and active closures outlive the call and must not refer
    // to `palette`.
    auto hover_bg = from_rgba(palette.element_hover), hover_text = from_rgba(palette.text),
         pressed = from_rgba(palette.element_selected);
    return fixed(platform::ui::div())
        .id({std::move(id), 0})
        .flex_row()
        .items_center()
        .h(24)
        .px(10)
        .rounded(6)
        .border(1)
        .border_color(from_rgba(palette.border_variant))
        .bg(from_rgba(palette.element_background))
        .text_size(11.5f)
        .text_color(from_rgba(palette.text_muted))
        .cursor_pointer()
        .hover([=](platform::ui::StyleRefinement& s) { s.bg(hover_bg).text_color(hover_text); })
        .active([=](platform::ui::StyleRefinement& s) { s.bg(pressed); })
        .child(platform::ui::text(std::move(label)))
        .on_mouse_down(MouseButton::Left,
                       [app = cx.app, action = std::move(action)](MouseDownEvent const&, Window&, App& ui) {
                           (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                               // Calling an empty `std::function` throws, hence the test; a button
                               // without an action just requests a redraw.
                               if (action) action(a, c);
                               c.notify();
                           });
                       });
}

// A failure with an empty message still counts as a failure, because the optional is tested and
// not its text. With "Get token" and "timed out" the result is "Get token failed: timed out —
// press Get token to try again."
std::string no_token_status(std::string_view button, std::optional<std::string_view> failure) {
    std::string const press = "press " + std::string(button);
    if (failure)
        return std::string(button) + " failed: " + std::string(*failure) + " \u2014 " + press +
               " to try again.";
    return "No token yet \u2014 " + press + " to run the flow.";
}

std::optional<OAuth2RunPhase> token_box_phase(VelmorApp const& app) {
    auto const& run = app.oauth2.run;
    // The order matters: `run` is tested before it is dereferenced, and the empty tab list is
    // ruled out before `active_tab()` is asked for an id.
    if (!run || app.tabs.tabs.empty() || run->request_id != app.active_tab().id) return std::nullopt;
    return run->phase;
}

// The expiry part appears when the token has an expiry time. With `expires_at` 1000, a `now_unix`
// of 940 leaves 60 seconds to format, while 1000 leaves 0 and already reads "expired".
std::string token_status(domain::auth::OAuth2Token const& token, bool revealed, std::int64_t now_unix) {
    std::string out = revealed ? token.access_token : std::string(token.access_token.size(), '*');
    if (token.expires_at) {
        auto left = *token.expires_at - now_unix;
        out += left <= 0 ? std::string(" \u00b7 expired")
                         : " \u00b7 expires in " + app::oauth2::format_expires_in(left);
    }
    if (!platform::text::is_blank(token.refresh_token)) out += " \u00b7 refreshable";
    return out;
}

// Precedence for the status is the running phase, then a missing token with or without a failure,
// then the token itself. The buttons follow the same phase, so during a run Cancel takes the place
// of the start button, and Refresh and Clear are left out.
AnyElement render_oauth2_token(VelmorApp const& app, domain::auth::OAuth2State oauth2,
                               app::theme::Theme const& palette, ViewCx const& cx) {
    using G = domain::auth::OAuth2GrantType;
    auto const phase = token_box_phase(app);
    app::model::InputField const token_field(Tag::AuthOAuthAccessToken);
    bool const revealed = app.is_revealed(token_field);
    // A token of nothing but white space counts as absent here, the same test that `token_status`
    // applies to the refresh token.
    bool const has_token = !platform::text::is_blank(oauth2.token.access_token);
    bool const refreshable = !platform::text::is_blank(oauth2.token.refresh_token);

    auto buttons = platform::ui::div().flex_row().items_center().gap(6);
    // These two grants start through `start_oauth2_authorization`; the remaining ones go to
    // `fetch_oauth2_token`.
    bool const interactive = oauth2.grant_type == G::authorization_code || oauth2.grant_type == G::implicit;
    // The status line names this label only when there is no token, which is exactly when the
    // button shows it without "new". The two therefore agree.
    std::string_view const start_label = interactive ? "Get token" : "Fetch Token";
    if (phase) {
        buttons.child(render_text_button("oauth2-cancel", "Cancel", palette, cx,
                                         [](VelmorApp& a, Context<VelmorApp>&) { a.cancel_oauth2_run(); }));
    } else if (interactive) {
        buttons.child(render_text_button(
            "oauth2-get-token", has_token ? "Get new token" : std::string(start_label), palette, cx,
            [](VelmorApp& a, Context<VelmorApp>& c) { a.start_oauth2_authorization(c); }));
    } else {
        buttons.child(render_text_button(
            "oauth2-fetch-token", has_token ? "Fetch new token" : std::string(start_label), palette, cx,
            [](VelmorApp& a, Context<VelmorApp>& c) { a.fetch_oauth2_token(c); }));
    }
    // Depends on the refresh token alone, so Refresh is offered even when the access token is
    // blank.
    if (!phase && refreshable)
        buttons.child(
            render_text_button("oauth2-refresh", "Refresh", palette, cx,
                               [](VelmorApp& a, Context<VelmorApp>& c) { a.refresh_oauth2_token(c); }));
    if (!phase && has_token)
        buttons.child(render_text_button("oauth2-clear", "Clear", palette, cx,
                                         [](VelmorApp& a, Context<VelmorApp>&) { a.clear_oauth2_token(); }));
    if (has_token) buttons.child(render_reveal_toggle(token_field, revealed, palette, cx));

    std::string status;
    platform::ui::Rgba tone = palette.text_muted;
    if (phase) {
        status = phase_text(*phase);
        tone = palette.accent;
    } else if (!has_token) {
        auto const& failure = app.oauth2.failure;
        // The failure carries the id of the request it came from, so switching to another tab does
        // not show it there. The tab list is tested before `active_tab()`, as in
        // `token_box_phase`.
        bool const failed = failure && !app.tabs.tabs.empty() && failure->request_id == app.active_tab().id;
        // The view of the message points into `app.oauth2.failure` and is used up within this
        // call, which returns its own string.
        status = no_token_status(start_label,
                                 failed ? std::optional<std::string_view>(failure->message) : std::nullopt);
        tone = failed ? palette.error : palette.text_placeholder;
    } else {
        // The clock is read at render time, so the remaining life shown is as old as the last
        // redraw.
        status = token_status(oauth2.token, revealed, platform::time::unix_seconds_now());
    }
    auto column = platform::ui::div()
                      .flex_col()
                      .gap(6)
                      .flex_grow()
                      .min_w_0()
                      .child(std::move(buttons))
                      .child(platform::ui::div()
                                 .id({"oauth2-token-status", 0})
                                 .min_w_0()
                                 .font_family(std::string(fields::kCodeFont))
                                 .text_size(11.5f)
                                 .text_color(from_rgba(tone))
                                 .child(platform::ui::text(std::move(status))));
    // The status wraps within the form: a failure's reason can be long.
    return fixed(platform::ui::div())
        .w_full()
        .min_w_0()
        .flex_row()
        .items_start()
        .gap(12)
        .child(render_field_label("Token", palette))
        .child(std::move(column))
        .into_any();
}

}  // namespace ui::auth
