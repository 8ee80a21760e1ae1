/*
 * Finds the collection item behind a path that git reports. The path is joined to the target's
 * folder, made relative to each collection's folder in turn and turned into two candidate ids,
 * which find_item looks for through the item tree. The first collection with a match gives the
 * answer, and item_for_path keeps just the item's id from it. Paths are compared by their text,
 * without touching the disk.
 */
#include "app/collection_git/panel/item_lookup.h"

#include <algorithm>
#include <filesystem>

#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"

namespace app::collection_git {
namespace {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;

// Depth first, with an item tested before its children. The pointer leads into the given vector
// and is valid while that is unchanged.
CollectionItem const* find_item(std::vector<CollectionItem> const& items, std::string_view a,
                                std::string_view b) {
    for (auto const& item : items) {
        auto const& id = item.id();
        // An empty second id means there is no second candidate, so it must not match an item.
        if (id == a || (!b.empty() && id == b)) return &item;
        if (auto const* folder = item.folder())
            if (auto const* found = find_item(folder->children, a, b)) return found;
    }
    return nullptr;
}

}  // namespace

std::optional<ItemLocation> item_location_for_path(VelmorApp const& app, std::string_view path) {
    if (!app.git.status) return std::nullopt;
    auto target = collection_git::panel::current_git_target(app);
    if (!target) return std::nullopt;
    // The target's folder as the collection spells it, not git's resolved top.
    fs::path const file = (fs::path(target->folder) / fs::path(std::string(path))).lexically_normal();
    for (auto const& c : app.profile.collection_list()) {
        if (!c.source_folder) continue;
        auto rel = file.lexically_relative(c.source_folder->lexically_normal());
        // An empty result means the paths have no relation, and a leading ".." that the file lies
        // outside this folder.
        if (rel.empty() || *rel.begin() == "..") continue;
        std::string text = rel.generic_string();
        std::replace(text.begin(), text.end(), '\\', '/');
        std::string const full = "oc-" + text;
        // For "items/users/get.yml" the candidates are "oc-items/users/get.yml" and
        // "oc-users/get.yml".
        std::string const inner = text.starts_with("items/") ? "oc-" + text.substr(6) : std::string();
        if (auto const* item = find_item(c.items, full, inner)) return ItemLocation{c.id, item->id()};
    }
    return std::nullopt;
}

std::optional<std::string> item_for_path(VelmorApp const& app, std::string_view path) {
    auto found = item_location_for_path(app, path);
    if (!found) return std::nullopt;
    return std::move(found->item_id);
}

}  // namespace app::collection_git
