/*
 * Builds the About modal from the build info and the view's colours, and holds no state of its
 * own. The colours are worked out first; then the header, the two buttons and the card are built
 * apart and moved into one another, so none can be used again once placed. The buttons and the
 * backdrop only carry handlers that run later, so drawing the modal changes nothing in the app.
 */
#include "ui/root/about_modal.h"

#include "app/build_info.h"
#include "app/root_handlers/root_handlers.h"
#include "app/startup/assets.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"
#include "ui/root_texts.h"

namespace ui::root {

namespace {

std::string heading() { return "Velmor " + std::string(app::build_info::version()); }

// The button grows from a zero basis, so the row's width is shared out without regard to the
// length of each label. The action fires on the left button's press, not on its release.
pui::Div small_button(std::string id, std::string label, ViewContext const& cx, AppOperation action) {
    return pui::div()
        .id(std::move(id))
        .h(22)
        .px(4)
        .flex_row()
        .gap(4)
        .items_center()
        .justify_center()
        .flex_grow()
        .flex_shrink()
        .flex_basis(pui::px(0))
        .rounded(4)
        .cursor_pointer()
        .text_size(14)
        .text_color(cx.roles.text)
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text(std::move(label)));
}

}  // namespace

// The modal's labels are put together separately in `render_about_modal`, so a change to the
// wording there does not reach this text.
std::string about_text() { return app::root_handlers::version_info_text(); }

AnyElement render_about_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& p = cx.palette;
    // The accent tint: the background moved a tenth toward the accent.
    auto const tint = chrome::mix(pui::from_rgba(p.background), pui::from_rgba(p.accent), 0.10f);
    // A dark theme darkens the hover fill more than a light one: a channel of 0.5 becomes 0.4 when
    // dark and 0.475 when light.
    float const darken = r.is_dark ? 0.8f : 0.95f;
    auto const tint_rgba = tint.to_rgba();
    // Alpha is set to 1 rather than scaled with the channels, so the hovered button stays opaque.
    auto const tint_hover =
        pui::from_rgba({tint_rgba.r * darken, tint_rgba.g * darken, tint_rgba.b * darken, 1.f});

    auto logo = pui::Img::from_bytes(app::startup::app_logo_image());
    logo.size(64, 64).rounded(11.25f);
    // Without this the layout could squeeze the picture when the header column runs short of
    // height.
    logo.layout.shrink = 0;
    auto header = pui::div()
                      .w_full()
                      .flex_col()
                      .items_center()
                      .gap(8)
                      .child(std::move(logo))
                      .child(pui::div()
                                 .text_size(20.32f)
                                 .line_height(25.6f / 20.32f)
                                 .font_weight(pui::FontWeight::Medium)
                                 .text_color(r.text)
                                 .child(pui::text(heading())))
                      .child(render_about_caption(r.text_placeholder, "Commit"))
                      .child(render_about_value(r.text, std::string(app::build_info::commit_sha())))
                      .child(render_about_caption(r.text_placeholder, "Version"))
                      .child(render_about_value(r.text, std::string(app::build_info::version())));
    auto ok = small_button("about-ok", "OK", cx, app::root_handlers::about_ok)
                  .border(1)
                  .border_color(r.border_variant)
                  .hover([h = r.element_hover, b = r.border](pui::StyleRefinement& s) {
                      // Both colours were copied into the closure, so it does not depend on `cx`
                      // still being there when the hover is applied.
                      s.background = h;
                      s.border_color = b;
                  });
    auto copy = small_button("about-copy", "Copy", cx, app::root_handlers::about_copy)
                    .bg(tint)
                    .hover([tint_hover](pui::StyleRefinement& s) { s.background = tint_hover; });
    // The height is fixed, and `justify_between` uses what is left over to hold the header at the
    // top and the buttons at the bottom.
    auto card = modal_card(440, cx, 16)
                    .h(300)
                    .p(16)
                    .bg(pui::from_rgba(p.background))
                    .justify_between()
                    .items_center()
                    .child(std::move(header))
                    .child(pui::div().w_full().flex_row().gap(4).child(std::move(ok)).child(std::move(copy)));
    return modal_backdrop("about-modal", cx, app::root_handlers::dismiss_about)
        .child(std::move(card))
        .into_any();
}

}  // namespace ui::root
