// Pruning after a save: the files the profile no longer uses, planned for
// removal in the save's own plan. Only files go, never folders; links are
// never followed. What this process cannot be sure is stale stays: folders of
// workspaces it never knew, files it cannot read, and, when some reference
// file or record cannot be read, every record and blob.
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/storage/root/plan.h"
#include "app/storage/root/removal_journal.h"

namespace app::storage::tree_write {

struct PruneInputs {
    // The workspaces of the snapshot.
    std::set<std::string> workspace_ids;
    std::string active_workspace_id;
    // Workspaces this process listed at load or created; only these can have
    // been deleted since.
    std::set<std::string> known_workspace_ids;
    // Files the save keeps as they are on disk without planning them (their
    // bytes are already the planned ones); they count as planned.
    std::vector<std::filesystem::path const*> const* kept_files = nullptr;
    // Files and folders a load could not read; nothing in them is pruned.
    std::set<std::filesystem::path> const* unloaded_paths = nullptr;
};

void prune_profile_tree(std::filesystem::path const& root, PruneInputs const& inputs,
                        root::TreeWritePlan& plan);

// The target paths of a plan's writes when the pass starts.
class PlannedPaths {
public:
    // The kept files must outlive the set.
    explicit PlannedPaths(root::TreeWritePlan const& plan,
                          std::vector<std::filesystem::path const*> const* kept_files = nullptr);
    bool contains(std::filesystem::path const& path) const {
        return contains(std::string_view(path.native()));
    }
    // Safe to call from several threads at once.
    bool contains(std::string_view path) const;

private:
    std::vector<std::string> written_;
    // Views into written_ and the kept files.
    std::unordered_set<std::string_view> exact_;
    // Made on the first miss: views into what `exact_` views where that is
    // normal already, else into `normalised_`.
    mutable std::once_flag normal_made_;
    mutable std::deque<std::string> normalised_;
    mutable std::unordered_set<std::string_view> normal_;
};

// Every file below the folder that the plan does not write and that reads as
// a document the profile writes (YAML or JSON) is planned for removal, except
// the files at or below an unloaded path and, below the collections folder,
// those the collection reader passes over (in a collection folder without
// its collection file or a folder without its folder file) while what holds
// them is still saved. A collection folder whose collection file the
// journal names as a copy a save cut short was making is that save's
// leftover, and goes.
void prune_unplanned_files(std::filesystem::path const& folder, PlannedPaths const& planned,
                           root::TreeWritePlan& plan,
                           std::set<std::filesystem::path> const* unloaded_paths = nullptr,
                           std::filesystem::path const* collections_folder = nullptr,
                           root::RemovalJournal const* journal = nullptr);

// Every regular file below the folder is planned for removal.
void remove_folder_files(std::filesystem::path const& folder, root::TreeWritePlan& plan);

}  // namespace app::storage::tree_write
