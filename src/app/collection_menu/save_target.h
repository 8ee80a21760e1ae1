// The save-target menu's model: the collections in scope, the tree of
// collection and folder rows for the typed filter, the selectable entries
// (one per row, then "Create collection" or "New Folder"), moving the
// highlight, resolving a row to its collection and folder, saving the
// active request there, and confirming the highlighted entry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_menu/menu_tree.h"

namespace app {
class VelmorApp;
}

namespace app::collection_menu {

enum class EntryKind : std::uint8_t { Target, CreateCollection, NewFolder };

struct MenuEntry {
    EntryKind kind = EntryKind::Target;
    // The tree row of a target entry.
    std::size_t row = 0;

    bool operator==(MenuEntry const&) const = default;
};

struct SaveTarget {
    std::string collection_id;
    std::optional<std::string> folder_id;

    bool operator==(SaveTarget const&) const = default;
};

// All collections in list order; in the project view with a project
// collection set, only that one (none when it is gone).
std::vector<domain::collection::RequestCollection const*> collections_in_scope(VelmorApp const& app);

// Rebuilt from the model each time: the `NewCollection` text as the filter
// and the expanded set for a blank filter.
MenuRows menu_tree(VelmorApp const& app);

std::vector<MenuEntry> menu_entries(VelmorApp const& app, std::size_t row_count);

// Wraps around; with no entries nothing changes.
void move_selection(VelmorApp& app, std::size_t row_count, int step);

// The selection kept inside the entries (0 with none).
void clamp_selection(VelmorApp& app);

std::optional<SaveTarget> menu_target(VelmorApp const& app, MenuRows const& tree, std::size_t row);

// Saves the active request into the collection (into the folder when it is
// found); the same saved request is replaced in place. A blank URL saves
// nothing and says nothing.
void add_request_to_collection(VelmorApp& app, std::string_view collection_id,
                               std::optional<std::string_view> folder_id);

void toggle_expanded(VelmorApp& app, std::string_view collection_id);

// Carries out the highlighted entry and closes the menu; with the
// highlight past the entries nothing happens.
void confirm(VelmorApp& app, MenuRows const& tree);

// Closes the menu; a focused search field loses the focus and its text.
void close_menu(VelmorApp& app);

}  // namespace app::collection_menu
