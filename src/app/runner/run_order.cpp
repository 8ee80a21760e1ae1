/*
 * Flattens a tree of folders and requests into the order a run follows, once as rows to draw and
 * once as entries to execute. One recursive walk fills the rows and the request ids together, and
 * each row points into the ids by position, so selection counts need no second walk of the tree.
 * The plan is built separately from the collection's listed paths, leaving out deselected requests
 * and those already run.
 */
#include "app/runner/run_order.h"

#include <algorithm>

#include "domain/collection/tree.h"

namespace app::runner {

namespace coll = domain::collection;

// Counts over the list's own ids, so a deselected id from outside the scope changes nothing: ids
// a, b, c with b and z deselected give 2.
std::size_t RunOrderList::selected_count(IdSet const& deselected) const {
    if (deselected.empty()) return request_ids.size();
    return static_cast<std::size_t>(
        std::ranges::count_if(request_ids, [&](auto const& id) { return !deselected.contains(id); }));
}

std::size_t RunOrderList::selected_in_range(RunOrderRow const& row, IdSet const& deselected) const {
    auto const [start, end] = row.range;
    // A range that is empty or reaches past the ids counts as 0, which keeps the loop below within
    // bounds.
    if (start >= end || end > request_ids.size()) return 0;
    if (deselected.empty()) return end - start;
    std::size_t n = 0;
    for (std::size_t i = start; i < end; ++i) n += deselected.contains(request_ids[i]) ? 0 : 1;
    return n;
}

// Appends to `out`, so the caller passes an empty list. `hidden` means that some enclosing folder
// is collapsed: requests then add their id but no row, and folders add no row either.
void build_run_order_rows(std::vector<coll::CollectionItem> const& items, std::size_t depth, bool hidden,
                          IdSet const& collapsed, RunOrderList& out) {
    // Listed as the sidebar lists them, and run in that order.
    for (std::size_t i : coll::listing_order(items)) {
        auto const& item = items[i];
        if (auto const* folder = item.folder()) {
            bool const closed = collapsed.contains(folder->id);
            // The walk goes on without a row, since the ranges of visible ancestors must count
            // these requests too.
            if (hidden) {
                build_run_order_rows(folder->children, depth + 1, true, collapsed, out);
                continue;
            }
            auto const start = out.request_ids.size();
            // The row is kept by index because the recursive call pushes more rows, which may
            // reallocate the vector and leave a reference dangling.
            auto const row = out.rows.size();
            out.rows.push_back({RunOrderRow::Kind::Folder,
                                0,
                                folder->id,
                                folder->name,
                                std::nullopt,
                                depth,
                                {start, start},
                                folder->children.size(),
                                !closed});
            build_run_order_rows(folder->children, depth + 1, closed, collapsed, out);
            // The end is known only after the descendants are in. With request a before a
            // collapsed folder holding b and c, the ids are a, b, c and the folder's range is [1,
            // 3), though b and c have no rows.
            out.rows[row].range = {start, out.request_ids.size()};
        } else if (auto const* request = item.request()) {
            auto const index = out.request_ids.size();
            out.request_ids.push_back(request->id);
            if (!hidden)
                out.rows.push_back({RunOrderRow::Kind::Request,
                                    index,
                                    request->id,
                                    request->name,
                                    request->request.method,
                                    depth,
                                    {index, index + 1},
                                    0,
                                    false});
        }
    }
}

RunOrderList build_run_order_list(std::vector<coll::CollectionItem> const& items, IdSet const& collapsed,
                                  std::size_t rows_hint, std::size_t ids_hint) {
    RunOrderList list;
    list.rows.reserve(rows_hint);
    list.request_ids.reserve(ids_hint);
    build_run_order_rows(items, 0, false, collapsed, list);
    // Only folders with a row are looked at, so one inside a collapsed folder does not count as
    // expanded.
    for (auto const& row : list.rows)
        if (row.is_folder()) {
            list.has_folders = true;
            list.any_expanded = list.any_expanded || row.expanded;
        }
    return list;
}

namespace {
void folder_ids(std::vector<coll::CollectionItem> const& items, std::vector<std::string>& out) {
    for (auto const& item : items)
        if (auto const* folder = item.folder()) {
            out.push_back(folder->id);
            folder_ids(folder->children, out);
        }
}
}  // namespace

std::vector<std::string> collect_folder_ids(std::vector<coll::CollectionItem> const& items) {
    std::vector<std::string> out;
    folder_ids(items, out);
    return out;
}

std::string scope_label(coll::RequestCollection const& collection, coll::CollectionFolder const* folder) {
    return folder ? collection.name + " / " + folder->name : collection.name;
}

// Fails only when the folder id is not found. A plan without entries is a success, which callers
// must check for. `already_run` is null for a fresh run.
platform::Result<RunPlan> build_run_plan(coll::RequestCollection const& collection,
                                         std::optional<std::string> const& folder_id, IdSet const& deselected,
                                         IdSet const* already_run) {
    RunPlan plan;
    std::vector<coll::RequestPath> paths;
    if (folder_id) {
        auto const* folder = coll::find_folder(collection.items, *folder_id);
        if (!folder) return platform::fail(std::string(kFolderNotFound));
        plan.label = scope_label(collection, folder);
        paths = coll::collect_request_paths_listed(folder->children);
    } else {
        plan.label = scope_label(collection, nullptr);
        paths = coll::collect_request_paths_listed(collection.items);
    }
    plan.entries.reserve(paths.size());
    for (auto& path : paths) {
        // The id refers to the collection's request, not to `path`, so moving the folder names out
        // below leaves it valid.
        auto const& id = path.request->id;
        if (deselected.contains(id) || (already_run && already_run->contains(id))) continue;
        plan.entries.push_back({std::move(path.folder_names), *path.request});
    }
    return plan;
}

}  // namespace app::runner
