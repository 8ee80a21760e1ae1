// The rows of the git panel's changes list (`ChangesView`): the status
// entries grouped by the grouping mode, ordered by path or name, flat or as
// a folder tree with single-file chains compacted, with folded groups and
// folders and the notes of empty staging groups; and the queries the keys
// and views run on the rows (parent row, row key). Pure, UI thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/collection_git/changes_order.h"
#include "app/collection_git/status.h"
#include "domain/persistence/git_panel_prefs.h"

namespace app::collection_git::git_changes {

using domain::persistence::GitPanelPrefs;
using domain::persistence::GitSortBy;

inline constexpr std::string_view kNoStagedChanges = "No staged changes yet";
inline constexpr std::string_view kNoUnstagedChanges = "No unstaged changes";

struct GroupHeader {
    std::string_view name;
    friend bool operator==(GroupHeader const&, GroupHeader const&) = default;
};

struct FolderRow {
    std::string path;  // full, repository-relative
    std::string name;  // one name, or a compacted chain joined by "/"
    std::string_view group;
    std::size_t depth = 0;
    bool collapsed = false;
    friend bool operator==(FolderRow const&, FolderRow const&) = default;
};

struct FileRow {
    std::size_t entry = 0;  // position in the status entries
    std::size_t depth = 0;
    friend bool operator==(FileRow const&, FileRow const&) = default;
};

struct EmptyNote {
    std::string_view text;
    friend bool operator==(EmptyNote const&, EmptyNote const&) = default;
};

using ChangeRow = std::variant<GroupHeader, FolderRow, FileRow, EmptyNote>;
using ChangesView = std::vector<ChangeRow>;

// The key of a folded folder: group, NUL, full folder path.
std::string folder_key(std::string_view group, std::string_view path);

// The lower-cased components of the path and the path itself.
std::pair<std::vector<std::string>, std::string> path_sort_key(std::string_view path);

// Orders entry positions by path (components, lower-cased, then bytes) or by
// lower-cased file name first.
void sort_entry_indices(std::vector<std::size_t>& indices, std::vector<GitStatusEntry> const& entries,
                        GitSortBy sort);

ChangesView build_view(std::vector<GitStatusEntry> const& entries, GitPanelPrefs const& prefs,
                       std::vector<std::string> const& collapsed_groups,
                       std::vector<std::string> const& collapsed_folders);

// The folder row one level up, or the group header of a top-level row.
std::optional<std::size_t> parent_row(ChangesView const& rows, std::size_t index);

// "h:<group>", "d:<group>\0<path>", "e:<path>" or "p:<note>".
std::string row_key(ChangeRow const& row, std::vector<GitStatusEntry> const& entries);

// "e:" and the path: the key of an entry's row.
std::string entry_row_key(std::string_view path);

}  // namespace app::collection_git::git_changes
