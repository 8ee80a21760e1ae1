// The entry menu of one changed file (opened from a file header of the diff
// page): stage or unstage it, discard, trash or restore it, open its diffs,
// copy its path, ignore it, view the item it stores, show its history.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/collection_git/status.h"
#include "ui/chrome/view_context.h"
#include "ui/menus/dropdown_menu.h"

namespace ui::sync::collection_git {

// "Discard Changes", "Trash File" or "Restore File".
std::string revert_label(char x, char y);

struct EntryMenuInput {
    app::collection_git::GitStatusEntry entry;
    // The repository folder joined with the path, as text.
    std::string absolute_path;
    bool stores_item = false;
};

std::vector<menus::DropdownMenuEntry> entry_menu_entries(EntryMenuInput const& in);

// None without a status or when the stored path left the status.
std::optional<platform::ui::AnyElement> render_entry_menu(chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
