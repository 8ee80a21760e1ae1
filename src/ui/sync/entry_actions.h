// What four pickers run when the keyboard confirms one of their entries
// (the collection picker, the sync workspace selector, the co-author
// picker and the graph's "Columns" menu) and the rule of the column toggle.
// The changes tree's stage box is `ui::git::render_git_entry_checkbox`.
#pragma once

#include <cstdint>
#include <string>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/menu_nav.h"

namespace ui::sync {

using app::collection_git::menu_nav::MenuAction;

// Each action ends with `reset_transient_ui`, which closes its picker.
MenuAction git_target_entry_action(std::string collection_id);
MenuAction sync_workspace_entry_action(std::string workspace_id);
MenuAction coauthor_entry_action(app::collection_git::CommitAuthor author);
MenuAction graph_column_entry_action(std::uint8_t column);

// Inverts the column's flag unless that would hide the last visible column
// ("Graph" does not count while the page shows one path's history).
void toggle_graph_column(app::VelmorApp& app, std::uint8_t column);

}  // namespace ui::sync
