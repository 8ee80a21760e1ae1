/*
 * Builds the panel's two-part button and the small pieces its menus are made of: overlay, check
 * row, one-line text, tooltips and the flag toggle. render_split_button takes its argument by
 * value and moves the content, the handlers and the menu out of it, so one SplitButton serves one
 * render. Presses go through panel_press, bound to cx.entity. Which menu is open is kept in flags
 * of CollectionGitState: toggle_menu flips one on a press, and the next render has to read it
 * back.
 */
#include "ui/sync/collection_git/split_button.h"

#include <memory>

#include "app/collection_git/menu_nav.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;

pui::AnyElement render_split_button(SplitButton b, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const hover = r.element_hover;
    auto const pressed = pui::from_rgba(cx.palette.element_active);
    auto main = pui::div()
                    .id(b.id)
                    .flex_row()
                    .items_center()
                    .gap(4)
                    .px(4)
                    .h(18)
                    .rounded_corners({4, 0, 0, 4})
                    .text_size(12)
                    .text_color(r.text);
    if (b.on_press)
        main.cursor_pointer()
            .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
            .active([pressed](pui::StyleRefinement& s) { s.bg(pressed); })
            .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, std::move(*b.on_press)));
    else
        main.cursor(pui::CursorStyle::NotAllowed);
    // Its open menu hangs where the tooltip would show.
    if (!b.tooltip.empty() && !b.menu_open) main.tooltip(panel_tooltip(b.tooltip, std::nullopt, cx));
    main.children(std::move(b.content));

    // The chevron gets its handler whether or not on_press is set, so the menu can still be opened
    // while the main action is unavailable.
    auto chevron =
        pui::div()
            .id(b.id + "-menu")
            .size(20)
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .rounded_corners({0, 4, 4, 0})
            .cursor_pointer()
            .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
            .active([pressed](pui::StyleRefinement& s) { s.bg(pressed); })
            .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, std::move(b.on_menu)))
            .child(chrome::icon(b.menu_open ? "icons/zed/chevron_up.svg" : "icons/zed/chevron_down.svg", 12,
                                r.text));
    if (b.menu_open) chevron.bg(pui::from_rgba(cx.palette.info_background));

    // Relative, so that the absolute outline is laid over this box. The outline is added after
    // both parts and the divider, and being absolute it takes no width in the row.
    auto button =
        pui::div()
            .relative_position()
            .flex_row()
            .items_center()
            .flex_none()
            .rounded(4)
            .bg(pui::from_rgba(cx.palette.background))
            .shadows({pui::BoxShadow{pui::Hsla{0, 0, 0, 0.16f}, {0, 1}, 0, 0}})
            .child(std::move(main))
            .child(pui::div().w(1).h_full().flex_none().bg(r.border))
            .child(std::move(chevron))
            .child(pui::div().absolute().inset(0).rounded(4).border(1).border_color(r.border.opacity(0.8f)));
    // A menu passed in while menu_open is false is dropped here.
    if (b.menu_open && b.menu) button.child(std::move(*b.menu));
    return std::move(button).into_any();
}

pui::AnyElement overlay(pui::Div placed) {
    return pui::into_any(pui::deferred(std::move(placed)).priority(1));
}

// Returned as a Div so that callers can go on styling it, as render_check_row does with flex_1.
// min_w_0 lets a flex row shrink it below the width of its text; without it a long name would push
// its neighbours instead of being cut.
pui::Div one_line_text(std::string text, float size, pui::Hsla colour) {
    return pui::div()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(size)
        .text_color(colour)
        .child(pui::text(std::move(text)));
}

// The action is needed twice, so fn is copied into the mouse handler and moved into the shared one
// for the keys. The id is also used for the row and the highlight test before the return moves it
// away; keep that order.
pui::AnyElement render_check_row(std::string id, std::string label, bool checked, bool hover_checked,
                                 PanelPress fn, chrome::ViewContext const& cx) {
    namespace nav = app::collection_git::menu_nav;
    auto const& r = cx.roles;
    // Added to the row even when unchecked, so all labels start at the same x.
    auto slot = pui::div().size(11).flex_none().flex_row().items_center().justify_center();
    if (checked) slot.child(chrome::icon("icons/check.svg", 11, r.text_accent));
    auto row = pui::div()
                   .id(id)
                   .h(24)
                   .px(6)
                   .gap(6)
                   .flex_row()
                   .items_center()
                   .rounded(4)
                   .cursor_pointer()
                   .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, fn))
                   .child(std::move(slot))
                   .child(one_line_text(std::move(label), 11.5f, r.text).flex_1());
    if (nav::is_highlighted(id))
        row.bg(r.element_hover);
    else if (checked)
        row.bg(r.element_selected);
    if (!checked || hover_checked) row.hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
    auto action =
        std::make_shared<std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)>>(std::move(fn));
    return nav::nav_item(std::move(row).into_any(), std::move(id), std::move(action));
}

PanelPress toggle_menu(bool app::collection_git::CollectionGitState::*flag) {
    return [flag](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
        // Must be read before the two clears. With the menu open, was is true and false is
        // written; read after them it would already be false, and the button could never close its
        // own menu.
        bool const was = v.git.*flag;
        v.reset_transient_ui();
        v.git.clear_transient_ui();
        v.git.*flag = !was;
    };
}

TooltipBuilder panel_tooltip_lines(std::string title, std::vector<std::string> lines,
                                   chrome::ViewContext const& cx) {
    // The builder owns its title, lines and roles but holds just a pointer to cx.slots, so the
    // slots object must outlive it.
    return [title = std::move(title), lines = std::move(lines), roles = cx.roles, slots = &cx.slots](
               pui::Window&, pui::App&) { return slots->text_tooltip(roles, title, lines); };
}

TooltipBuilder panel_tooltip(std::string title, std::optional<std::string> detail,
                             chrome::ViewContext const& cx) {
    std::vector<std::string> lines;
    if (detail) lines.push_back(std::move(*detail));
    return panel_tooltip_lines(std::move(title), std::move(lines), cx);
}

}  // namespace ui::sync::collection_git
