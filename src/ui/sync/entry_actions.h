// What the sync workspace selector runs when the keyboard confirms one of
// its entries.
#pragma once

#include <string>

#include "app/collection_git/menu_nav.h"

namespace ui::sync {

using app::collection_git::menu_nav::MenuAction;

// Chooses the workspace and ends with `reset_transient_ui`, which closes
// the selector.
MenuAction sync_workspace_entry_action(std::string workspace_id);

}  // namespace ui::sync
