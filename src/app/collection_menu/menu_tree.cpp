/*
 * Turns the nested items of a collection into flat menu rows by walking them depth first, so a
 * parent's row comes directly before those of its subfolders. Request counts are gathered
 * beforehand in a separate walk and looked up by folder id while the rows are built. Rows, ids and
 * paths grow together, and each row refers to its slice of the shared path list.
 */
#include "app/collection_menu/menu_tree.h"

#include "app/collection_menu/stable_hash.h"
#include "platform/ascii.h"

namespace app::collection_menu {

namespace {

using domain::collection::CollectionItem;

constexpr float kRowSpacing = 2;

}  // namespace

bool filter_matches(std::string_view filter, std::string_view text) {
    if (filter.empty()) return true;
    return platform::ascii::lowered(text).find(filter) != std::string::npos;
}

bool folder_subtree_matches(std::string_view filter, CollectionItem const& item) {
    auto const* folder = item.folder();
    if (!folder) return false;
    if (filter_matches(filter, folder->name)) return true;
    for (auto const& child : folder->children)
        if (folder_subtree_matches(filter, child)) return true;
    return false;
}

std::size_t count_folder_requests(std::vector<CollectionItem> const& items, RequestCounts& counts) {
    std::size_t total = 0;
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            // A folder with 2 requests and a subfolder holding 3 more records 3 for the subfolder
            // and 5 for itself.
            auto const inside = count_folder_requests(folder->children, counts);
            counts[folder->id] = inside;
            total += inside;
        } else {
            ++total;
        }
    }
    return total;
}

void build_folder_rows(std::vector<CollectionItem> const& items, std::size_t collection_index,
                       std::vector<std::size_t>& path, std::size_t depth, RequestCounts const& counts,
                       bool& first_row, MenuRows& out, std::optional<std::string_view> filter) {
    // Positions also count requests and filtered-out folders, because a path is followed later
    // through the unfiltered item lists.
    for (std::size_t position = 0; position < items.size(); ++position) {
        auto const* folder = items[position].folder();
        if (!folder) continue;
        // The same filter goes down to the children, so a folder listed for its own name still
        // hides subfolders that do not match.
        if (filter) {
            bool listed = filter_matches(*filter, folder->name);
            for (auto const& child : folder->children) {
                if (listed) break;
                listed = folder_subtree_matches(*filter, child);
            }
            if (!listed) continue;
        }
        path.push_back(position);
        auto const begin = out.paths.size();
        // The whole path is copied for each row: the folder at position 2 inside the one at
        // position 0 appends 0, 2.
        out.paths.insert(out.paths.end(), path.begin(), path.end());
        auto const count = counts.find(folder->id);
        out.rows.push_back(MenuRow{
            .kind = MenuRowKind::Folder,
            .top_spacing = first_row ? 0 : kRowSpacing,
            .collection_index = collection_index,
            .depth = depth,
            .request_count = count == counts.end() ? 0 : count->second,
            .path_range = {begin, out.paths.size()},
        });
        out.ids.push_back(stable_hash("folder", folder->id));
        first_row = false;
        build_folder_rows(folder->children, collection_index, path, depth + 1, counts, first_row, out,
                          filter);
        path.pop_back();
    }
}

}  // namespace app::collection_menu
