// What a press (or, for the theme rows, a hover) on a row of the root's
// pickers and reports does: the workspace and environment switchers, the
// import report's tabs and the theme selector. The row views of
// ui/dialogs/switcher_rows.h bind them; each asks for a redraw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/velmor_app.h"

namespace app::root_handlers {

inline constexpr std::string_view kTypeWorkspaceName = "Type a name for the new workspace";

// Closes the switcher, then switches.
void press_workspace_row(VelmorApp& app, std::string const& workspace_id, AppContext& cx);
// Asks "Delete workspace?", not yet armed.
void press_workspace_delete(VelmorApp& app, std::string const& workspace_id, std::string const& name,
                            AppContext& cx);
// Creates from the trimmed search text, or with none enters create mode.
void press_workspace_create(VelmorApp& app, AppContext& cx);
void press_environment_row(VelmorApp& app, model::EnvironmentRow const& row, AppContext& cx);
void press_environment_delete(VelmorApp& app, std::string const& name, AppContext& cx);
void press_import_report_tab(VelmorApp& app, std::uint8_t kind, AppContext& cx);
// Previews the theme; nothing when it is highlighted already.
void hover_theme_row(VelmorApp& app, std::size_t theme_index, AppContext& cx);
// Previews and keeps it.
void press_theme_row(VelmorApp& app, std::size_t theme_index, AppContext& cx);

}  // namespace app::root_handlers
