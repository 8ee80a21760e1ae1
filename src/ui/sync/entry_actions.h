// What four pickers run when the keyboard confirms one of their entries
// (the collection picker, the sync workspace selector, the co-author
// picker and the graph's "Columns" menu), the rule of the column toggle, and
// `render_checkbox_cell`, the pressable stage box of a changes-tree row.
#pragma once

#include <cstdint>
#include <string>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/menu_nav.h"
#include "ui/chrome/view_context.h"
#include "ui/chrome/widgets.h"

namespace ui::sync {

using app::collection_git::menu_nav::MenuAction;
using chrome::AnyElement;

// Each action ends with `reset_transient_ui`, which closes its picker.
MenuAction git_target_entry_action(std::string collection_id);
MenuAction sync_workspace_entry_action(std::string workspace_id);
MenuAction coauthor_entry_action(app::collection_git::CommitAuthor author);
MenuAction graph_column_entry_action(std::uint8_t column);

// Inverts the column's flag unless that would hide the last visible column
// ("Graph" does not count while the page shows one path's history).
void toggle_graph_column(app::VelmorApp& app, std::uint8_t column);

struct CheckboxRow {
    std::string path;
    bool disabled = false;
};

// 20 by 20, centred, with the tri-state box inside. A left press records
// whether Shift is held (the next toggle then covers a range) and, unless
// the row is disabled, toggles the staging of its path.
AnyElement render_checkbox_cell(std::string id, chrome::CheckState state, bool flag, CheckboxRow row,
                                chrome::ViewContext const& cx);

}  // namespace ui::sync
