/*
 * Fills the common picker shell with the recent projects. The search text and the scroll position
 * live in the app state, so each render rebuilds the list from there and keeps nothing itself. The
 * ids from `project_picker_entries` decide between the rows and a line of text saying why there
 * are none.
 */
#include "ui/root/project_picker.h"

#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "ui/dialogs/project_picker_rows.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;

// The order of the tests matters. Without any recent project the first text wins even if something
// is typed, as no search could help. The search is trimmed, so "  " counts as no search and falls
// through to the last text.
std::string project_picker_empty_text(app::VelmorApp const& app) {
    if (app::library::sidebar_state(app).recent_projects.empty())
        return "No recent projects \u2014 open a collection as project";
    if (!platform::text::trim(app.boxes.project_picker_search).empty())
        return "No projects match your search";
    return "No other recent projects";
}

chrome::AnyElement render_project_picker(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    PickerShell shell;
    // The shell takes its settings as plain fields; those not set here keep the defaults of
    // `PickerShell`.
    shell.prefix = "project-picker";
    shell.width = 440;
    shell.search = app::model::InputField(app::model::InputFieldTag::ProjectPickerSearch);
    shell.search_text = app.boxes.project_picker_search;
    shell.placeholder = "Open Recent\u2026";
    shell.text_size = 12.5f;
    shell.search_icon = true;
    shell.dismiss = [](app::VelmorApp& v, auto& c) { app::root_handlers::dismiss_project_picker(v, c); };

    // The scroll handle comes from the sidebar state, so the position outlasts this render's
    // elements.
    auto list =
        picker_list("project-picker-list", app::library::sidebar_state(app).project_picker_scroll, cx.window);
    auto const ids = app::library::project_picker_entries(app);
    // Asked of the narrowed ids, not of the recent projects themselves: there may be recents and
    // still no row to show.
    if (ids.empty())
        list.child(pui::div()
                       .px(10)
                       .py(12)
                       .text_size(12)
                       .text_color(cx.roles.text_placeholder)
                       .child(pui::text(project_picker_empty_text(app))));
    for (auto& row : dialogs::render_project_picker_rows(cx, ids)) list.child(std::move(row));
    return picker_shell(
        std::move(shell), cx, std::move(list).into_any(),
        switcher_note("Recent collections opened as project. The collection stays in Collections.",
                      cx.roles));
}

}  // namespace ui::root
