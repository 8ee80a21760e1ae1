// The groups of the git panel's changes list: which group a status entry
// belongs to in each grouping mode (with the folder-aware rule that keeps a
// top-level folder in one section), the entries of one group or of one
// folder inside a group, the conflict bookkeeping that recognises resolved
// conflicts until they are committed, and the path lists the staging and
// discarding actions take from entries. Pure functions on the UI thread.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/collection_git/status.h"
#include "domain/persistence/git_panel_prefs.h"

namespace app::collection_git::git_changes {

using domain::persistence::GitGroupBy;

inline constexpr std::string_view kConflicts = "Conflicts";
inline constexpr std::string_view kTracked = "Tracked";
inline constexpr std::string_view kUntracked = "Untracked";
inline constexpr std::string_view kStaged = "Staged";
inline constexpr std::string_view kUnstaged = "Unstaged";

// The sections of a mode in display order; one empty name for `none`.
std::span<std::string_view const> groups_of(GitGroupBy mode);

// The entry's own group; "" in mode none.
std::string_view group_name(GitStatusEntry const& entry, GitGroupBy mode);

// The first path component, the whole path when it has none.
std::string_view top_component(std::string_view path);

// The status mode's shared group of every top-level folder, worked out once
// for a list of entries so that asking for many entries stays linear.
class FolderGroups {
public:
    FolderGroups(std::vector<GitStatusEntry> const& entries, GitGroupBy mode);
    // For an entry of the list the groups were built from: in status mode
    // the first of "Conflicts", "Tracked", "Untracked" that any entry under
    // its top-level folder has (a top-level file keeps its own group); in
    // the other modes the entry's own group.
    std::string_view of(GitStatusEntry const& entry) const;

private:
    GitGroupBy mode_;
    // Top-level folder -> 0 Conflicts, 1 Tracked, 2 Untracked.
    std::unordered_map<std::string_view, int> folders_;
};

// The entries whose own group is `name`, in status order.
std::vector<GitStatusEntry const*> entries_in_group(std::vector<GitStatusEntry> const& entries,
                                                    GitGroupBy mode, std::string_view name);

// From `position` on, the next entry of `group` whose path starts with
// `folder_key` (a folder path and "/"); the position moves past it.
GitStatusEntry const* next_folder_entry(std::vector<GitStatusEntry> const& entries,
                                        FolderGroups const& groups, std::string_view group,
                                        std::string_view folder_key, std::size_t& position);

// The entries of `group` under the folder, in status order.
std::vector<GitStatusEntry const*> folder_entries(std::vector<GitStatusEntry> const& entries, GitGroupBy mode,
                                                  std::string_view group, std::string_view folder);

// What `folder_entries` gives for every folder and group of a status,
// found in one pass over it; for views asking about many folders. Holds
// views of the entries' paths: it lives no longer than the list unchanged.
class FolderIndex {
public:
    FolderIndex(std::vector<GitStatusEntry> const& entries, GitGroupBy mode);
    // Empty for a folder or group without entries.
    std::span<GitStatusEntry const* const> entries(std::string_view group, std::string_view folder) const;

private:
    GitGroupBy mode_;
    // Folder path -> its entries by the group's place in `groups_of`.
    std::unordered_map<std::string_view, std::array<std::vector<GitStatusEntry const*>, 3>> folders_;
};

// Adds newly conflicted paths to `conflict_paths`, drops paths that left the
// status, and returns those whose conflict is resolved and staged.
std::vector<std::string> track_conflicts(std::vector<std::string>& conflict_paths,
                                         std::vector<GitStatusEntry> const& entries);

// Each entry's path followed by its path before a rename, when it has one.
std::vector<std::string> entry_paths(std::vector<GitStatusEntry> const& entries);
std::vector<std::string> entry_paths(std::vector<GitStatusEntry const*> const& entries);

// Copies of the entries whose path is listed, in status order.
std::vector<GitStatusEntry> entries_for_paths(std::vector<GitStatusEntry> const& entries,
                                              std::vector<std::string> const& paths);

// The paths of the rows from the anchor's to the clicked one, both included,
// in display order; empty when either key is missing. Rows are (key, path).
std::vector<std::string> row_range(std::vector<std::pair<std::string, std::string>> const& rows,
                                   std::string_view anchor_key, std::string_view clicked_key);

// The letters the entry shows at once after a click on its stage box, as
// if git had already staged (or unstaged) it; the status refresh that
// follows corrects them. Renames and copies are left as they are.
void apply_staging_letters(GitStatusEntry& entry, bool stage);

// Not in conflict, and untracked or with an 'A' on either side.
bool is_new_file(GitStatusEntry const& entry);
// Deleted in the work tree while the index kept it, or a staged deletion.
bool is_deleted_file(GitStatusEntry const& entry);
// Something staged, nothing left in the work tree, not in conflict.
bool is_fully_staged(GitStatusEntry const& entry);

}  // namespace app::collection_git::git_changes
