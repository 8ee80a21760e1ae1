// The side panel that edits a collection's or folder's shared scripts
// (`render_scripts_panel`): the Collection and Folder tabs, the scope
// picker with its menu, the script kind tabs, the run-order note and the
// editor, the translation warnings, and the resize handle on its left edge.
#pragma once

#include <string>
#include <vector>

#include "domain/script/translate/lower.h"
#include "ui/request_panels/kit.h"

namespace ui::request_panels {

inline constexpr std::size_t kListedWarnings = 8;

// "• Line <n+1>: message", or "• message" without a line.
std::vector<std::string> format_script_warnings(
    std::vector<domain::script::translate::ScriptWarning> const& w);

// One row of the scope picker's menu.
struct ScopeMenuEntry {
    std::string name;
    // None for a heading row.
    std::optional<app::model::ScriptsScope> scope;
    std::string element_id;
    std::size_t script_count = 0;
    std::size_t depth = 0;
};
std::vector<ScopeMenuEntry> scope_menu_entries(VelmorApp const& app);
// The picker's label for the current scope.
std::string scope_picker_label(VelmorApp const& app);

pui::AnyElement render_scripts_panel(ViewContext const& cx);

}  // namespace ui::request_panels
