/*
 * Builds the title bar's menu rows, text buttons and window caption buttons. Menu rows and text
 * buttons run an operation on the app, while caption buttons act on the platform window alone. For
 * a caption button, `zoom_caption_button` chooses between Maximize and Restore, then
 * `render_caption_button` looks up its icon and area, asks whether the window offers it, and wires
 * the press.
 */
#include "ui/chrome/titlebar.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"

namespace ui::chrome {

namespace pui = platform::ui;

namespace {

// The close button's red, whatever the palette.
pui::Hsla close_red() { return pui::rgba(0xe81120ff); }
pui::Hsla white() { return pui::rgba(0xffffffff); }

// The icon path is a view of a string literal, so a `CaptionLook` can be copied and kept freely.
struct CaptionLook {
    std::string_view icon;
    pui::WindowControlArea area;
};

// Maximize and Restore share one control area and differ only in their icon. The return after the
// switch serves values outside the enumeration.
CaptionLook caption_look(CaptionButton b) {
    switch (b) {
        case CaptionButton::Minimize: return {"icons/generic_minimize.svg", pui::WindowControlArea::Min};
        case CaptionButton::Maximize: return {"icons/generic_maximize.svg", pui::WindowControlArea::Max};
        case CaptionButton::Restore: return {"icons/generic_restore.svg", pui::WindowControlArea::Max};
        case CaptionButton::Close: return {"icons/generic_close.svg", pui::WindowControlArea::Close};
    }
    return {"icons/generic_close.svg", pui::WindowControlArea::Close};
}

// Restore depends on `can_maximize` just as Maximize does, and Close is offered in every window.
bool offered(CaptionButton b, pui::PlatformWindow const& w) {
    switch (b) {
        case CaptionButton::Minimize: return w.can_minimize();
        case CaptionButton::Maximize:
        case CaptionButton::Restore: return w.can_maximize();
        case CaptionButton::Close: return true;
    }
    return true;
}

// What the window system would do for a press on that caption area.
void press_caption(CaptionButton b, pui::Window& w) {
    // Maximize and Restore make the same `zoom()` call, so the button's kind affects its look and
    // id but not its press.
    switch (b) {
        case CaptionButton::Minimize: w.platform_window().minimize(); return;
        case CaptionButton::Maximize:
        case CaptionButton::Restore: w.platform_window().zoom(); return;
        case CaptionButton::Close: w.request_close(); return;
    }
}

}  // namespace

// The row has its own press handler instead of `press_action_listener` because `action` also needs
// the window. The label is copied into `render_menu_row` first and moved into the text child last;
// that order must hold, or the row would be built from a moved-from string.
AnyElement render_app_menu_item(std::string label, std::optional<std::string> shortcut, ViewContext const& cx,
                                AppWindowOperation action) {
    auto const& r = cx.roles;
    auto row =
        render_menu_row(label, r)
            .justify_between()
            .gap(16)
            .on_mouse_down(pui::MouseButton::Left,
                           [weak = cx.entity, action = std::move(action)](pui::MouseDownEvent const&,
                                                                          pui::Window& w, pui::App& ui) {
                               w.stop_propagation();
                               update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                   // The reset runs before the action, so transient state that the
                                   // action sets, such as a popup it opens, is not wiped. An empty
                                   // `action` is allowed, and the press then only resets.
                                   v.reset_transient_ui();
                                   if (action) action(v, w, c);
                               });
                           })
            .child(pui::div().min_w_0().overflow_hidden().child(pui::text(std::move(label)).nowrap()));
    // The shortcut does not shrink, so in a narrow menu it is the label that gets clipped.
    if (shortcut)
        row.child(pui::div()
                      .flex_none()
                      .font_family("JetBrains Mono")
                      .text_size(11.5f)
                      .text_color(r.text_placeholder)
                      .child(pui::text(std::move(*shortcut)).nowrap()));
    return std::move(row).into_any();
}

// The button grows with its caption up to 180 px and may shrink to nothing in a crowded bar. The
// inner box has a minimum width of 0 so that a long caption ends in an ellipsis instead of
// widening the button.
AnyElement render_titlebar_button(std::string id, std::string caption, ViewContext const& cx,
                                  AppOperation action) {
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .items_center()
        .h(26)
        .px(8)
        .min_w(0.f)
        .max_w(180)
        .rounded(6)
        .text_size(12.5f)
        .text_color(r.text_muted)
        .cursor_pointer()
        .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
        .on_mouse_down(pui::MouseButton::Left, press_action_listener(cx.entity, std::move(action)))
        .child(pui::div().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis().child(
            pui::text(std::move(caption)).nowrap().ellipsis()))
        .into_any();
}

std::string_view caption_button_id(CaptionButton button) {
    switch (button) {
        case CaptionButton::Minimize: return "minimize";
        case CaptionButton::Maximize: return "maximize";
        case CaptionButton::Restore: return "restore";
        case CaptionButton::Close: return "close";
    }
    return "close";
}

// The state is read from the window at each call, so call it on every draw to keep the icon in
// step with the window.
CaptionButton zoom_caption_button(pui::Window& window) {
    return window.platform_window().is_maximized() ? CaptionButton::Restore : CaptionButton::Maximize;
}

AnyElement render_caption_button(CaptionButton button, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const look = caption_look(button);
    bool const available = offered(button, cx.window.platform_window());
    auto b = pui::div()
                 .id(std::string(caption_button_id(button)))
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .w(36)
                 .h_full()
                 .flex_none()
                 .text_size(10)
                 .window_control_area(look.area)
                 .text_color(available ? r.text_muted : r.text_placeholder)
                 .child(icon(std::string(look.icon), 10));
    // A button the window does not offer keeps its 36 px place, in the placeholder colour, and
    // leaves here without hover, pressed style or press handler.
    if (!available) return std::move(b).into_any();
    if (button == CaptionButton::Close)
        b.hover([](pui::StyleRefinement& s) {
             // Close has fixed colours in both palettes, and its pressed state is the same pair at
             // 80 % opacity. The other buttons take theirs from the roles.
             s.bg(close_red()).text_color(white());
         }).active([](pui::StyleRefinement& s) {
            s.bg(close_red().opacity(0.8f)).text_color(white().opacity(0.8f));
        });
    else
        b.hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) {
             s.bg(h).text_color(t);
         }).active([sel = r.element_selected, t = r.text](pui::StyleRefinement& s) {
            s.bg(sel).text_color(t);
        });
    b.on_mouse_down(pui::MouseButton::Left, [button](pui::MouseDownEvent const&, pui::Window& w, pui::App&) {
        // The press stops here so that handlers beneath the button, such as the title bar's own,
        // do not act on it too.
        w.stop_propagation();
        press_caption(button, w);
    });
    return std::move(b).into_any();
}

}  // namespace ui::chrome
