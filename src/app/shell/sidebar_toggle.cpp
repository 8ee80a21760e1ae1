/*
 * Hides or shows the sidebar after ending any drag. With a left-docked git panel open in it,
 * hiding takes two calls, as the first only closes the panel.
 */
#include "app/shell/sidebar_toggle.h"

namespace app::shell {

void toggle_sidebar(VelmorApp& app) {
    app.layout.drag.kind = model::DragKind::None;
    if (app.git.git_panel_open && !app.layout.sidebar_collapsed &&
        app.settings.git_panel.dock == domain::persistence::GitPanelDock::left) {
        app.git.git_panel_open = false;
        return;
    }
    app.layout.sidebar_collapsed = !app.layout.sidebar_collapsed;
    app.make_room_for_sidebar();
    // Highlight and hover marks belong to the layout before the change, so they are dropped.
    app.sidebar_highlight.reset();
    app.animations.hovered.reset();
    app.animations.window_hover = {};
    if (app.focus.focused_field && app.focus.focused_field->tag() == model::InputFieldTag::SidebarSearch)
        app.focus_active_page();
    app.save();
}

}  // namespace app::shell
