// The run order of a runner tab's scope (a collection or one folder): the
// rows the set-up list draws (`RunOrderList`), the selection counts behind
// its check boxes, and the plan a run executes (`RunPlan`).
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/collection/model.h"
#include "platform/result.h"

namespace app::runner {

inline constexpr std::string_view kCollectionNotFound = "Collection not found";
inline constexpr std::string_view kFolderNotFound = "Folder not found";
inline constexpr std::string_view kMissingCollection = "Missing collection";

using IdSet = std::set<std::string, std::less<>>;

struct RunOrderRow {
    enum class Kind : std::uint8_t { Folder, Request };
    Kind kind = Kind::Request;
    std::size_t request_index = 0;
    std::string id;
    std::string name;
    std::optional<std::string> method;
    std::size_t depth = 0;
    // [first, second) of the list's request ids.
    std::pair<std::size_t, std::size_t> range{0, 0};
    std::size_t child_count = 0;
    bool expanded = false;

    bool is_folder() const { return kind == Kind::Folder; }
};

struct RunOrderList {
    std::vector<RunOrderRow> rows;
    // Every request of the scope in run order, also under collapsed folders.
    std::vector<std::string> request_ids;
    bool has_folders = false;
    bool any_expanded = false;

    std::size_t selected_count(IdSet const& deselected) const;
    std::size_t selected_in_range(RunOrderRow const& row, IdSet const& deselected) const;
};

void build_run_order_rows(std::vector<domain::collection::CollectionItem> const& items, std::size_t depth,
                          bool hidden, IdSet const& collapsed, RunOrderList& out);
// The rows and ids with room made for the counts a caller expects.
RunOrderList build_run_order_list(std::vector<domain::collection::CollectionItem> const& items,
                                  IdSet const& collapsed, std::size_t rows_hint = 0,
                                  std::size_t ids_hint = 0);

// Depth first, each folder before its descendants.
std::vector<std::string> collect_folder_ids(std::vector<domain::collection::CollectionItem> const& items);

struct PlanEntry {
    std::vector<std::string> folder_path;
    domain::collection::SavedRequest request;
};

struct RunPlan {
    std::string label;
    std::vector<PlanEntry> entries;
};

// "<collection>" or "<collection> / <folder>".
std::string scope_label(domain::collection::RequestCollection const& collection,
                        domain::collection::CollectionFolder const* folder);

platform::Result<RunPlan> build_run_plan(domain::collection::RequestCollection const& collection,
                                         std::optional<std::string> const& folder_id, IdSet const& deselected,
                                         IdSet const* already_run);

}  // namespace app::runner
