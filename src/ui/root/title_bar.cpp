/*
 * Builds the window's top bar from left to right: product button, breadcrumbs, page tabs, add
 * button and, outside fullscreen, the caption buttons. `render_title_bar` reads the window and
 * sidebar state once and passes on what the parts need. The left block is as wide as the open
 * sidebar, so the tabs start where the main area does. The tab strip works out which tabs fit from
 * the room given by `title_strip_room` and folds the rest into a menu. Labels are looked up in the
 * profile at each render, so a renamed workspace or project shows at the next one.
 */
#include "ui/root/title_bar.h"

#include <algorithm>

#include "app/library/projects.h"
#include "app/root_handlers/root_handlers.h"

#include "app/workspaces/workspace_ops.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/page_tabs.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/titlebar.h"
#include "ui/chrome/window_frame.h"
#include "ui/root/title_strip.h"

namespace ui::root {

namespace pui = platform::ui;
using chrome::AppOperation;
using chrome::Roles;

namespace {

// The two states that change the layout: fullscreen drops the caption buttons, and either one
// lifts the limit on the tab area's width.
struct WindowState {
    bool fullscreen = false;
    bool maximized = false;
};

WindowState window_state(pui::Window& w) {
    auto& p = w.platform_window();
    return {p.is_fullscreen(), p.is_maximized()};
}

// An icon in `colour`, in `hover` while the pointer is over `group`.
AnyElement tinted_icon(std::string path, float size, pui::Hsla colour, std::string group, pui::Hsla hover) {
    auto icon = pui::svg().path(std::move(path)).size(size);
    // Without this, a tight row could squeeze the icon below `size`.
    icon.layout.shrink = 0;
    return pui::div()
        .flex_none()
        .flex_row()
        .text_color(colour)
        .group_hover(std::move(group), [hover](pui::StyleRefinement& s) { s.text.color = hover; })
        .child(std::move(icon))
        .into_any();
}

// Opens the app menu, and stays lit while that menu is open. The 8 px left margin goes in
// fullscreen because the bar itself then adds 8 px of padding, so the button's inset is the same
// both ways.
AnyElement product_button(ViewContext const& cx, bool fullscreen) {
    auto const& r = cx.roles;
    bool const open = cx.app.transient.app_menu;
    auto b = pui::div()
                 .id("titlebar-brand")
                 .flex_row()
                 .items_center()
                 .flex_none()
                 .h(26)
                 .px(8)
                 .rounded(6)
                 .ml(fullscreen ? 0 : 8)
                 .text_size(13)
                 .font_weight(pui::FontWeight::Semibold)
                 .text_color(open ? r.text : r.text_muted)
                 .cursor_pointer()
                 .occlude()
                 .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) {
                     s.background = h;
                     s.text.color = t;
                 })
                 .on_mouse_down(pui::MouseButton::Left, chrome::brand_press_handler(cx.entity))
                 .child(pui::text("Velmor").nowrap());
    if (open) b.bg(r.element_selected);
    return std::move(b).into_any();
}

// Shows the workspace crumb and, when a project is set, "/" and the project crumb. The least width
// of 0 lets the row shrink inside a narrow left block.
AnyElement breadcrumbs(ViewContext const& cx) {
    auto row = pui::div()
                   .flex_row()
                   .items_center()
                   .min_w(0.f)
                   .gap(2)
                   .ml(2)
                   .pr(8)
                   .child(title_crumbs_probe(cx))
                   .child(chrome::render_titlebar_button("titlebar-workspace", workspace_crumb_label(cx.app),
                                                         cx, [](app::VelmorApp& v, auto&) {
                                                             // The reset comes first, so that it closes what else
                                                             // was open and cannot undo the switcher opened on
                                                             // the next line.
                                                             v.reset_transient_ui();
                                                             app::workspaces::open_workspace_switcher(v);
                                                         }));
    // No crumb and no slash when there is no project, or when its collection is not in the list.
    if (auto project = project_crumb_label(cx.app))
        row.child(
            pui::div()
                .flex_row()
                .items_center()
                .min_w(0.f)
                .gap(2)
                .child(pui::div().text_size(12).text_color(cx.roles.text_placeholder).child(pui::text("/")))
                // The crumb toggles the project picker.
                .child(chrome::render_titlebar_button(
                    "titlebar-project", *project, cx, [](app::VelmorApp& v, auto& c) {
                        // The state is read at the time of the press, not at render, so the toggle
                        // goes by what is open then.
                        if (v.root_host->project_picker_open)
                            app::root_handlers::dismiss_project_picker(v, c);
                        else
                            app::library::open_project_picker(v);
                    })));
    return std::move(row).into_any();
}

// Plans the fold before drawing: each tab is counted at its least width, the plan splits the tabs
// into shown and folded, and both lists then go to the chrome's tab functions.
AnyElement tab_strip(ViewContext const& cx) {
    constexpr float kStripGap = 1, kDropTarget = 6;
    auto strip = pui::div()
                     .id("titlebar-tabs-scroll")
                     .relative_position()
                     .flex_row()
                     .items_end()
                     .gap(kStripGap)
                     .flex_grow()
                     .flex_basis(pui::px(0))
                     .min_w(0.f)
                     .overflow_x_scroll()
                     .track_scroll(cx.app.pages.strip_scroll)
                     .on_scroll_wheel(chrome::tab_strip_wheel_handler(cx.entity));
    // Tabs narrow to their least width first; those that still do not fit
    // fold into the strip's menu, the active one always drawn.
    auto const drawn = chrome::drawn_page_tabs(cx.app);
    // Equal least widths, as a tab should fold only when narrowing can no longer make room.
    std::vector<float> const widths(drawn.size(), chrome::kTabMinWidth);
    // A position in `drawn`, matching `widths`; it stays empty when no drawn tab is active.
    std::optional<std::size_t> active;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].flags.is_active) active = i;
    float const room = title_strip_room(cx.app);
    // The drop target and the gap before it are taken off first: a room of 300 leaves 300 - 6 - 1
    // = 293 for tabs. A room of 0 is passed on as 0 instead of going negative.
    auto const plan = components::plan_fold(widths, kStripGap, room > 0 ? room - kDropTarget - kStripGap : 0,
                                            chrome::kFoldButtonWidth, active);
    for (auto& tab : chrome::render_page_tabs(cx, plan.shown)) strip.child(std::move(tab));
    if (!plan.folded.empty())
        strip.child(
            pui::div()
                .flex_none()
                .h(kTitleBarHeight)
                .flex_row()
                .items_center()
                .child(chrome::render_fold_button(
                    std::string(chrome::kPageTabRow), chrome::page_tab_fold_entries(cx, plan.folded), 24, cx,
                    [](app::VelmorApp& v, auto&, std::size_t i) { chrome::activate_page_tab(v, i); })));
    strip.child(title_strip_probe(cx));
    // Fills the free space after the last tab and never gets narrower than 6 px, so there is a
    // place to drop a tab even when the strip is full.
    strip.child(pui::div()
                    .id("titlebar-tab-drop-target")
                    .min_w(kDropTarget)
                    .h(kTitleBarHeight)
                    .flex_grow()
                    .child(pui::text("")));
    return std::move(strip).into_any();
}

// The hover group is set on the round button, so the plus brightens when the pointer is anywhere
// on the circle, not only on the icon. `occlude` keeps the button's presses apart from the drag
// area beneath it.
AnyElement add_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .flex_row()
        .items_center()
        .flex_none()
        .h(kTitleBarHeight)
        .pl(8)
        .mr(8)
        .border_l(1)
        .border_color(r.border)
        .child(pui::div()
                   .id("request-tab-add-button")
                   .group("request-tab-add")
                   .size(24)
                   .rounded(999)
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .flex_none()
                   .cursor_pointer()
                   .occlude()
                   .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                   .active([h = r.element_selected](pui::StyleRefinement& s) { s.background = h; })
                   .on_mouse_down(pui::MouseButton::Left, chrome::tab_add_press_handler(cx.entity))
                   .child(tinted_icon("icons/plus.svg", 14, r.text_placeholder, "request-tab-add", r.text)))
        .into_any();
}

}  // namespace

// "Default" covers two cases: no active workspace is set, or the stored id matches none in the
// profile.
std::string workspace_crumb_label(app::VelmorApp const& app) {
    auto const& active = app.profile.active_workspace;
    if (active)
        for (auto const& w : app.profile.workspaces)
            if (w.id == *active) return w.name;
    return "Default";
}

// A stored id whose collection is not in the list gives nullopt, just as no id does, so the caller
// needs a single check.
std::optional<std::string> project_crumb_label(app::VelmorApp const& app) {
    auto const& id = app.layout.project_collection_id;
    if (!id) return std::nullopt;
    for (auto const& c : app.profile.collection_list())
        if (c.id == *id) return c.name;
    return std::nullopt;
}

// Least, greatest and wanted height are all the bar's, so the row can neither stretch nor shrink.
// The middle button is chosen from the window's state.
AnyElement render_window_controls(ViewContext const& cx) {
    return pui::div()
        .id("windows-window-controls")
        .flex_row()
        .justify_center()
        .flex_none()
        .min_h(kTitleBarHeight)
        .max_h(kTitleBarHeight)
        .h(kTitleBarHeight)
        .child(chrome::render_caption_button(chrome::CaptionButton::Minimize, cx))
        .child(chrome::render_caption_button(chrome::zoom_caption_button(cx.window), cx))
        .child(chrome::render_caption_button(chrome::CaptionButton::Close, cx))
        .into_any();
}

AnyElement render_title_bar(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const state = window_state(cx.window);
    bool const collapsed = cx.app.layout.sidebar_collapsed;
    // Also the start of the bottom line below; with the sidebar collapsed it is 0 and the line
    // runs the full width.
    float const sidebar = collapsed ? 0 : cx.app.layout.sidebar_width;

    auto left = pui::div().flex_row().items_center().flex_none();
    // Clips long crumbs at the sidebar's edge. When collapsed there is no edge to keep to, and the
    // block is as wide as its content.
    if (!collapsed) left.w(sidebar).overflow_hidden();
    left.child(product_button(cx, state.fullscreen)).child(breadcrumbs(cx));

    auto tab_area = pui::div().flex_row().items_end().min_w(0.f).flex_grow().pt(0);
    // Restored, the area keeps free room for dragging the window, but never
    // at the cost of the tabs' own width while the bar has room for them.
    if (!state.fullscreen && !state.maximized) tab_area.max_w(title_tab_area_widest(cx.app, true));
    tab_area.child(pui::div().id("titlebar-tabs-hairline").w(1).h(kTitleBarHeight).flex_none().bg(r.border))
        .child(tab_strip(cx));

    // The bottom line is placed absolutely against this row and added first, so the blocks after
    // it are painted over it.
    auto main_row = pui::div()
                        .flex_row()
                        .relative_position()
                        .items_center()
                        .w_full()
                        .min_w(0.f)
                        .overflow_x_hidden()
                        .child(pui::div().absolute().left(sidebar).right(0).bottom(0).h(1).bg(r.border))
                        .child(std::move(left))
                        .child(std::move(tab_area))
                        .child(add_button(cx));

    // The whole bar is marked as the drag area; the controls on it handle their own presses.
    auto bar = pui::div()
                   .id("titlebar")
                   .flex_row()
                   .relative_position()
                   .w_full()
                   .h(kTitleBarHeight)
                   .flex_shrink(0)
                   .bg(pui::from_rgba(cx.palette.title_bar_background))
                   .window_control_area(pui::WindowControlArea::Drag)
                   .child(std::move(main_row));
    // The caption buttons are left out in fullscreen, and the padding stands in for the margin the
    // product button drops.
    if (state.fullscreen)
        bar.pl(8);
    else
        bar.child(render_window_controls(cx));
    return std::move(bar).into_any();
}

}  // namespace ui::root
