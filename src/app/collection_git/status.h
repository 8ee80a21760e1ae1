// One reading of a repository's working-tree status (`git status
// --porcelain=v1 -z`): the changed paths with their two status letters, the
// branch and its upstream. Used by the git panel, its actions and the
// repository commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::collection_git {

struct GitStatusEntry {
    std::string path;
    std::optional<std::string> orig_path;  // before a rename or copy
    char index_status = ' ';
    char worktree_status = ' ';
    friend bool operator==(GitStatusEntry const&, GitStatusEntry const&) = default;
};

struct GitStatus {
    std::string folder;
    std::vector<GitStatusEntry> entries;
    std::optional<std::string> branch;
    std::optional<std::string> upstream;
    std::uint64_t ahead = 0;
    std::uint64_t behind = 0;
    bool upstream_gone = false;
};

enum class GitChangeKind { Added, Modified, Deleted, Renamed, Untracked, Conflicted };

// Fills branch, upstream and the counts from the text after "## ".
void parse_branch_line(std::string_view line, GitStatus& status);

// Parses the NUL-separated output into `status` (entries and branch line).
void parse_status_output(std::string_view output, GitStatus& status);

platform::Result<GitStatus> git_status(std::string_view folder, bool with_branch);

// Folders compared by their components: repeated and trailing separators
// and inner "." parts do not count.
bool same_folder(std::string_view a, std::string_view b);
// The form of a folder that `same_folder` compares, for keys of maps.
std::string folder_identity(std::string_view folder);

namespace git_repo {

// The top folder as git prints it, only when `folder` is the top itself.
std::optional<std::string> repo_root(std::string_view folder);

GitChangeKind change_kind(char index_status, char worktree_status);

// Unmerged: either letter 'U', or both 'A', or both 'D'.
bool is_conflicted(char index_status, char worktree_status);

}  // namespace git_repo
}  // namespace app::collection_git
