/*
 * Turns presses and hovers on picker rows into changes of the app's state, each change followed by
 * a redraw request. Deletes are not carried out here: a press fills the one pending question that
 * workspaces and environments share. Theme rows change the active theme at once, and a press also
 * picks it.
 */
#include "app/root_handlers/rows.h"

#include "app/library/app_state.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/text/white_space.h"

namespace app::root_handlers {

using Tag = model::InputFieldTag;

void press_workspace_row(VelmorApp& app, std::string const& workspace_id, AppContext& cx) {
    workspaces::close_workspace_switcher(app);
    workspaces::switch_workspace_task(app, workspace_id, cx);
    cx.notify();
}

void press_workspace_delete(VelmorApp& app, std::string const& workspace_id, std::string const& name,
                            AppContext& cx) {
    app.pending_delete.pending = model::PendingWorkspaceDelete{workspace_id, name};
    // An instant left by an earlier question would leave this one armed, so it goes with the
    // question it belonged to.
    app.pending_delete.armed_at.reset();
    cx.notify();
}

void press_workspace_create(VelmorApp& app, AppContext& cx) {
    // The name is copied out before the switcher closes, so it no longer depends on the search
    // box.
    std::string const text(platform::text::trim(app.boxes.workspace_search));
    if (text.empty()) {
        app.workspace_switcher.naming = true;
        app.workspace_switcher.highlight = 0;
        app.focus_field(Tag::WorkspaceSearch);
        app.set_status(std::string(kTypeWorkspaceName));
    } else {
        workspaces::close_workspace_switcher(app);
        workspaces::create_workspace(app, text, cx);
    }
    cx.notify();
}

void press_environment_row(VelmorApp& app, model::EnvironmentRow const& row, AppContext& cx) {
    app.apply_environment_row(row);
    cx.notify();
}

void press_environment_delete(VelmorApp& app, std::string const& name, AppContext& cx) {
    app.pending_delete.pending = model::PendingEnvironmentDelete{name};
    app.pending_delete.armed_at.reset();
    cx.notify();
}

void press_import_report_tab(VelmorApp& app, std::uint8_t kind, AppContext& cx) {
    // Checked before the cast, so a number past the last tab changes nothing and asks for no
    // redraw.
    if (kind > static_cast<std::uint8_t>(import::ReportTab::Scripts)) return;
    library::library_state(app).imports.import_report_tab = static_cast<import::ReportTab>(kind);
    cx.notify();
}

void hover_theme_row(VelmorApp& app, std::size_t theme_index, AppContext& cx) {
    auto& s = app.theme_selector;
    if (s.selected == theme_index) return;
    s.selected = theme_index;
    // An index past the list still becomes the selected row but leaves the active theme: with 5
    // themes, index 5 does so.
    if (theme_index < app.themes.themes.size()) app.themes.active = theme_index;
    cx.notify();
}

void press_theme_row(VelmorApp& app, std::size_t theme_index, AppContext& cx) {
    app.theme_selector.selected = theme_index;
    if (theme_index < app.themes.themes.size()) app.themes.active = theme_index;
    app.pick_selected_theme();
    cx.notify();
}

}  // namespace app::root_handlers
