#include "ui/auth/auth_tab.h"

#include "platform/ui/elements.h"
#include "ui/auth/auth_fields.h"
#include "ui/auth/choice_option.h"
#include "ui/auth/sends_preview.h"
#include "ui/chrome/roles.h"
#include "ui/fields/field_callbacks.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::auth {

using app::VelmorApp;
using domain::auth::AuthKind;
using domain::auth::AuthState;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;

namespace {

std::vector<AnyElement> header_options(AuthState const& a, app::theme::Theme const& palette,
                                       ViewCx const& cx) {
    std::vector<AnyElement> out;
    auto row = [&](app::AuthChoice choice, std::vector<OptionChoice> options) {
        auto const& r = app::auth_choice(choice);
        out.push_back(render_option_row(std::string(r.id), std::string(r.label), std::move(options), palette,
                                        cx, choose(choice))
                          .into_any());
    };
    using C = app::AuthChoice;
    switch (a.kind) {
        case AuthKind::api_key: {
            bool query = a.api_key_location == domain::auth::ApiKeyLocation::query;
            row(C::ApiKeyLocation, {{"Header", !query}, {"Query param", query}});
            break;
        }
        case AuthKind::oauth2:
            row(C::OAuth2AutoFetch, {{"On", a.oauth2->auto_fetch}, {"Off", !a.oauth2->auto_fetch}});
            row(C::OAuth2AutoRefresh, {{"On", a.oauth2->auto_refresh}, {"Off", !a.oauth2->auto_refresh}});
            break;
        case AuthKind::oauth1: {
            auto p = static_cast<std::size_t>(a.oauth1->placement);
            row(C::OAuth1Placement, {{"Header", p == 0}, {"Query params", p == 1}, {"Body", p == 2}});
            row(C::OAuth1BodyHash,
                {{"On", a.oauth1->include_body_hash}, {"Off", !a.oauth1->include_body_hash}});
            break;
        }
        default: break;
    }
    return out;
}

AnyElement kind_menu(VelmorApp const& app, AuthKind current, app::theme::Theme const& palette,
                     ViewCx const& cx) {
    auto menu = platform::ui::div()
                    .absolute()
                    .top(36)
                    .left(0)
                    .w(150)
                    .p(4)
                    .rounded(8)
                    .border(1)
                    .border_color(from_rgba(palette.border_variant))
                    .bg(from_rgba(palette.elevated_surface_background))
                    .shadows(chrome::overlay_shadow(chrome::Roles::from(palette)))
                    .flex_col()
                    .on_mouse_down(MouseButton::Left, fields::swallow_press);
    for (std::size_t k = 0; k <= 10; ++k)
        menu.child(render_auth_kind_option(k, static_cast<AuthKind>(k), current, app, palette, cx));
    return platform::ui::into_any(platform::ui::deferred(std::move(menu)).priority(1));
}

AnyElement picker(VelmorApp const& app, AuthKind kind, app::theme::Theme const& palette, ViewCx const& cx) {
    bool const open = app.transient.auth_kind_menu;
    auto tone = from_rgba(open ? palette.accent : palette.text_placeholder);
    auto hover_border = from_rgba(palette.border);
    auto button =
        platform::ui::div()
            .id({"auth-type-select", 0})
            .flex_row()
            .items_center()
            .justify_between()
            .gap(8)
            .w(150)
            .h(32)
            .pl(12)
            .pr(10)
            .rounded(6)
            .border(1)
            .border_color(from_rgba(open ? palette.border_focused : palette.border_variant))
            .bg(from_rgba(palette.element_background))
            .text_size(12.5f)
            .text_color(from_rgba(open ? palette.accent : palette.text))
            .cursor_pointer()
            .child(platform::ui::text(std::string(auth_kind_label(kind))))
            .child(request_panels::chevron_down_icon(open, tone))
            .on_mouse_down(MouseButton::Left, [app = cx.app](MouseDownEvent const&, Window& w, App& ui) {
                // The root's press closes open menus; this one stays open.
                w.stop_propagation();
                (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                    a.toggle_auth_kind_menu();
                    c.notify();
                });
            });
    if (!open) button.hover([hover_border](platform::ui::StyleRefinement& s) { s.border_col(hover_border); });
    auto wrapper = fixed(platform::ui::div()).relative_position().child(std::move(button));
    if (open) wrapper.child(kind_menu(app, kind, palette, cx));
    return wrapper.into_any();
}

}  // namespace

std::string active_sends_preview(VelmorApp const& app) {
    auto const& auth = app.active_tab().request.auth;
    auto field = masking_field(auth.kind);
    bool masked = field && !app.is_revealed(app::model::InputField(*field));
    return sends_preview(auth, masked);
}

AnyElement render_auth_tab(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& auth = app.active_tab().request.auth;
    auto panel = platform::ui::div()
                     .id({"auth-panel", 0})
                     .flex_col()
                     .flex_grow()
                     .min_h(0.f)
                     .overflow_y_scroll()
                     .pt(12)
                     .pr(20)
                     .pb(20)
                     .pl(20)
                     .gap(12);
    auto header = fixed(platform::ui::div())
                      .flex_row()
                      .flex_wrap()
                      .items_center()
                      .gap(12)
                      .child(render_field_label("Auth Type", palette))
                      .child(picker(app, auth.kind, palette, cx))
                      .children(header_options(auth, palette, cx))
                      .child(platform::ui::div()
                                 .flex_grow()
                                 .min_w(160)
                                 .text_size(11.5f)
                                 .text_color(from_rgba(palette.text_placeholder))
                                 .child(platform::ui::text(std::string(auth_kind_description(auth.kind)))));
    panel.child(std::move(header));
    if (!auth.unsupported_scheme.empty())
        panel.child(
            fixed(platform::ui::div())
                .id({"auth-unsupported-note", 0})
                .flex_row()
                .items_start()
                .gap(12)
                .child(render_field_label("Dropped", palette))
                .child(platform::ui::div()
                           .flex_grow()
                           .min_w_0()
                           .text_size(11.5f)
                           .text_color(from_rgba(palette.warning))
                           .child(platform::ui::text(
                               "This request's file asks for " + auth.unsupported_scheme +
                               " auth, which Velmor can't send. It is being sent with no credentials \u2014 "
                               "pick a scheme above, or add the header yourself on the Headers tab."))));
    render_auth_fields(app, palette, cx, panel);
    auto sends = active_sends_preview(app);
    bool const nothing = sends == kNothing;
    panel.child(fixed(platform::ui::div())
                    .flex_row()
                    .items_start()
                    .gap(12)
                    .pt(4)
                    .child(render_field_label("Sends", palette))
                    .child(platform::ui::div()
                               .flex_grow()
                               .min_w_0()
                               .font_family(std::string(fields::kCodeFont))
                               .text_size(11.5f)
                               .text_color(from_rgba(nothing ? palette.text_placeholder : palette.text_muted))
                               .child(platform::ui::text(std::move(sends)))));
    return panel.into_any();
}

}  // namespace ui::auth
