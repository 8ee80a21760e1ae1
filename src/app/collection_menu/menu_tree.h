// Building the collection menu's tree (the save-target picker): the name
// filter, the per-folder request counts, the subtree match test and the
// folder rows with their index paths and row keys. Pure functions over the
// collection model; the menu's view and its confirm step read the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/collection/model.h"

namespace app::collection_menu {

enum class MenuRowKind : std::uint8_t { Collection = 0, Folder = 1 };

struct MenuRow {
    MenuRowKind kind = MenuRowKind::Collection;
    // Collection rows: a folder lies directly inside; its folder rows follow.
    bool expandable = false;
    bool expanded = false;
    float top_spacing = 0;
    std::size_t collection_index = 0;
    // 1 for top-level folders, 0 for collections.
    std::size_t depth = 0;
    // Of the collection or the folder, through every folder below.
    std::size_t request_count = 0;
    // [begin, end) of the row's index path in `MenuRows::paths`.
    std::pair<std::size_t, std::size_t> path_range;

    bool operator==(MenuRow const&) const = default;
};

struct MenuRows {
    std::vector<MenuRow> rows;
    // The index paths of every row, end to end: child positions from the
    // collection's item list down to the folder.
    std::vector<std::size_t> paths;
    // One element id per row, in row order.
    std::vector<std::uint64_t> ids;
};

// Folder id to the number of requests anywhere below the folder.
using RequestCounts = std::unordered_map<std::string, std::size_t>;

// The filter is expected in ASCII lower case; an empty one matches all.
bool filter_matches(std::string_view filter, std::string_view text);

// A request never matches; a folder when its name or anything below it does.
bool folder_subtree_matches(std::string_view filter, domain::collection::CollectionItem const& item);

// The requests of `items` and below; each folder's own count goes into
// `counts` under its id.
std::size_t count_folder_requests(std::vector<domain::collection::CollectionItem> const& items,
                                  RequestCounts& counts);

// Appends a row for every folder of `items` and below, always expanded;
// with a filter only folders whose name or subtree matches. `path` is the
// index path of `items` and comes back as it was given.
void build_folder_rows(std::vector<domain::collection::CollectionItem> const& items,
                       std::size_t collection_index, std::vector<std::size_t>& path, std::size_t depth,
                       RequestCounts const& counts, bool& first_row, MenuRows& out,
                       std::optional<std::string_view> filter);

}  // namespace app::collection_menu
