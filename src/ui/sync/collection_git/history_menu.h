// The context menu of a commit in the history list or the graph
// ("git-history-menu"): view its diff, copy its hash, ref or tags, show it in
// the graph, and a pointer to the documentation of custom git commands.
#pragma once

#include <string>
#include <vector>

#include "app/collection_git/panel/panel_state.h"
#include "ui/chrome/view_context.h"
#include "ui/menus/dropdown_menu.h"

namespace ui::sync::collection_git {

// Our own page about running custom git commands.
inline constexpr char const* kCustomCommandsDocs = "https://velmor.dev/docs/git/custom-commands";

std::string history_menu_title(app::collection_git::HistoryMenu const& m);
std::vector<menus::DropdownMenuEntry> history_menu_entries(app::collection_git::HistoryMenu const& m,
                                                           bool graph_showing);
// At the menu's position while one is open; none otherwise.
std::optional<platform::ui::AnyElement> render_history_row_menu(chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
