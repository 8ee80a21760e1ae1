// The Appearance page's theme section: the active theme's name, whether it
// is dark, a miniature of its colours and the two ways to change themes.
#include "app/root_handlers/root_handlers.h"
#include "ui/settings/settings_page.h"

namespace ui::settings {

namespace {

using Weight = pui::FontWeight;
using pui::from_rgba;

// The radius of 9999 is far more than half the height of the 4 and 5 pixel bars drawn here, so the
// ends come out fully round and a 5 by 5 bar is a circle, which is how preview gets its status
// dots. flex_none keeps the given width when the surrounding row runs short of room.
pui::Div bar(float w, float h, pui::Hsla c) { return pui::div().w(w).h(h).rounded(9999).bg(c).flex_none(); }
// Takes its width from the parent, so the bars in the miniature's sidebar follow that column's
// width inside its padding.
pui::Div full_bar(float h, pui::Hsla c) { return pui::div().w_full().h(h).rounded(9999).bg(c); }

// Draws a miniature window out of plain bars, with no text in it. The colours come from t alone
// and not from the page's own roles, so the picture shows whichever palette the caller hands in.
AnyElement preview(app::theme::Theme const& t) {
    auto sidebar = pui::div()
                       .w(38)
                       .h_full()
                       .flex_none()
                       .p(6)
                       .border_r(1)
                       .border_color(from_rgba(t.border))
                       .bg(from_rgba(t.panel_background))
                       .flex_col()
                       .gap(4)
                       .child(full_bar(5, from_rgba(t.accent)))
                       .child(full_bar(4, from_rgba(t.text_muted)))
                       .child(bar(18, 4, from_rgba(t.text_placeholder)));
    auto dots = pui::div().flex_row().items_center().gap(4);
    // The result of child is dropped, so the loop relies on it changing dots in place. The braced
    // list needs the three colours to have one common type, and their order is the order of the
    // dots from left to right.
    for (auto c : {t.success, t.warning, t.error}) dots.child(bar(5, 5, from_rgba(c)));
    // A basis of 0 with grow and shrink gives this part whatever width the fixed 38 pixel sidebar
    // leaves, and min_w_0 lets it go below its contents' width. If borders and padding count
    // inside the sizes, the height works out as 54 - 2 - 12 = 40, of which the two bar rows and
    // two gaps of 5 take 20, so the growing panel in the middle gets the other 20.
    auto content = pui::div()
                       .flex_grow()
                       .flex_shrink()
                       .flex_basis(pui::px(0))
                       .min_w_0()
                       .h_full()
                       .p(6)
                       .flex_col()
                       .gap(5)
                       .child(pui::div()
                                  .flex_row()
                                  .items_center()
                                  .gap(4)
                                  .child(bar(46, 5, from_rgba(t.text)))
                                  .child(bar(24, 5, from_rgba(t.text_placeholder))))
                       .child(pui::div()
                                  .flex_grow()
                                  .flex_shrink()
                                  .flex_basis(pui::px(0))
                                  .min_h(0.f)
                                  .rounded(3)
                                  .border(1)
                                  .border_color(from_rgba(t.border_variant))
                                  .bg(from_rgba(t.elevated_surface_background)))
                       .child(std::move(dots));
    // The outer size is fixed at 160 by 54 and flex_none holds it there, so a long theme name
    // beside it gives way instead of the picture. overflow_hidden keeps the parts inside the
    // frame.
    return pui::div()
        .id("settings-theme-preview")
        .w(160)
        .flex_none()
        .h(54)
        .rounded(5)
        .border(1)
        .border_color(from_rgba(t.border))
        .bg(from_rgba(t.background))
        .overflow_hidden()
        .flex_row()
        .child(std::move(sidebar))
        .child(std::move(content))
        .into_any();
}

// The operation runs on the press of the left button, not on the release. Both callers pass an id
// of their own, and op may be a lambda or a plain function, since either converts to AppOperation.
AnyElement theme_button(std::string id, std::string label, ViewContext const& cx, chrome::AppOperation op) {
    return render_bordered_button(std::move(id), cx)
        .text_size(12)
        .text_color(cx.roles.text)
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(op)))
        .child(pui::text(std::move(label)).nowrap())
        .into_any();
}

}  // namespace

// Puts the heading, the explanation and the theme row in one column. The miniature is coloured by
// the active palette, while the page's own text and lines use cx.roles.
AnyElement render_appearance_section(ViewContext const& cx, bool follows_another_section) {
    auto const& r = cx.roles;
    // This pointer can be null, so it is tested before each read through it. The palette is
    // fetched by a separate call and does not depend on the pointer.
    auto const* active = cx.app.themes.active_theme();
    auto const palette = cx.app.themes.active_palette();
    std::string const name = active ? active->name : "One Dark";
    std::string const look = active && active->dark ? "Dark" : "Light";
    // The two buttons go under the preview when the page is too narrow to
    // hold them beside the theme's name.
    auto row = pui::div()
                   .mt(12)
                   .flex_row()
                   .flex_wrap()
                   .items_center()
                   .gap(12)
                   .child(pui::div()
                              .flex_row()
                              .items_center()
                              .gap(12)
                              .flex_grow()
                              .min_w_0()
                              .child(preview(palette))
                              .child(pui::div()
                                         .flex_col()
                                         .flex_grow()
                                         .min_w_0()
                                         .child(pui::div()
                                                    .id("settings-theme-name")
                                                    .text_size(12.5f)
                                                    .font_weight(Weight::Medium)
                                                    .text_color(r.text)
                                                    .overflow_hidden()
                                                    .child(pui::text(name).nowrap().ellipsis()))
                                         .child(pui::div()
                                                    .id("settings-theme-appearance")
                                                    .text_size(10.5f)
                                                    .text_color(r.text_placeholder)
                                                    .child(pui::text(look).nowrap()))))
                   .child(pui::div()
                              .flex_none()
                              .flex_row()
                              .items_center()
                              .gap(12)
                              .child(theme_button(
                                  "settings-select-theme", "Select Theme\u2026", cx,
                                  [](app::VelmorApp& v, auto&) { v.open_theme_selector(std::nullopt); }))
                              .child(theme_button("settings-install-themes", "Install Themes\u2026", cx,
                                                  app::root_handlers::install_themes)));
    // With follows_another_section set, the space below is 16 and the line added further down
    // closes the section; otherwise the space is 32 and there is no line.
    auto column =
        pui::div()
            .flex_col()
            .pt(16)
            .pb(follows_another_section ? 16 : 32)
            .child(pui::div()
                       .text_size(13)
                       .font_weight(Weight::Medium)
                       .text_color(r.text)
                       .child(pui::text("Theme")))
            .child(pui::div()
                       .mt(2)
                       .text_size(11.5f)
                       .line_height(16.f / 11.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text("Any Zed-format theme works. Install more from Zed's gallery, drop "
                                        "files into the app's themes folder, or reuse "
                                        "~/.config/zed/themes.")))
            .child(std::move(row));
    // The side padding sits on the outer element, so the closing line is inset by 32 on both sides
    // just like the text. The line has to be added after the column to end up beneath it.
    auto section = pui::div().id("settings-theme-picker").flex_col().px(32).child(std::move(column));
    if (follows_another_section) section.child(pui::div().w_full().h(1).bg(r.border_variant));
    return std::move(section).into_any();
}

}  // namespace ui::settings
