// The save-target picker's model (the collection menu of the request tab
// bar): the rows listed for the typed text, the entries that can be chosen
// (rows, "create collection", "New Folder"), resolving a row to a target,
// moving the highlight and carrying out the highlighted entry. The view and
// the key dispatcher rebuild the tree from the current text on every use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/collection_menu/menu_tree.h"
#include "app/velmor_app.h"

namespace app::collection_menu {

struct RowEntry {
    std::size_t row = 0;
    bool operator==(RowEntry const&) const = default;
};
struct CreateCollectionEntry {
    bool operator==(CreateCollectionEntry const&) const = default;
};
struct NewFolderEntry {
    bool operator==(NewFolderEntry const&) const = default;
};
using MenuEntry = std::variant<RowEntry, CreateCollectionEntry, NewFolderEntry>;

struct SaveTarget {
    std::string collection_id;
    std::optional<std::string> folder_id;
    bool operator==(SaveTarget const&) const = default;
};

// The trimmed `NewCollection` text with A-Z lowered.
std::string menu_filter(VelmorApp const& app);
// The project collection alone in the project view, else every collection.
std::vector<domain::collection::RequestCollection const*> listed_collections(VelmorApp const& app);

MenuRows collection_menu_tree(VelmorApp const& app);
std::vector<MenuEntry> collection_menu_entries(VelmorApp const& app, std::size_t row_count);
std::optional<SaveTarget> collection_menu_target(VelmorApp const& app, MenuRows const& tree, std::size_t row);
// Wraps at both ends; an empty entry list changes nothing.
void move_collection_menu_selection(VelmorApp& app, std::size_t row_count, int step);
// A highlight outside the entries does nothing and leaves the picker open.
void confirm_collection_menu(VelmorApp& app, MenuRows const& tree);
// Opens or closes a collection's folders in the picker (empty text only).
void toggle_collection_menu_expanded(VelmorApp& app, std::string_view collection_id);

}  // namespace app::collection_menu
