// Read-only queries of a repository beyond its status: branches, stashes,
// remotes, the last commit, the default branch and its merge base, plus the
// pull-request address, the commit message placeholder and the count of files
// a capped diff leaves out. Used by the status refresh, pickers and menus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git {

struct GitBranchInfo {
    std::string name;
    std::string author;
    std::string subject;
    std::string upstream;
    std::int64_t committed_at = 0;
    bool is_current = false;
    bool is_remote = false;
    friend bool operator==(GitBranchInfo const&, GitBranchInfo const&) = default;
};

struct GitStashInfo {
    std::string message;
    std::string branch;
    std::size_t index = 0;
    std::int64_t created_at = 0;
    // The stash's commit id; empty when the list did not carry it.
    std::string commit;
    friend bool operator==(GitStashInfo const&, GitStashInfo const&) = default;
};

struct LastCommit {
    std::string subject;
    bool has_parent = false;
    // HEAD's full id: an amend or a new commit keeping the subject changes it.
    std::string sha;
};

struct BaseBranch {
    std::string full;
    std::string short_name;
    std::string merge_base;
};

struct DefaultBranchHints {
    std::vector<std::string> remote_heads;
    std::optional<std::string> init_default;
};

// The diff loaders read at most this many files of a revision.
inline constexpr std::size_t kDiffFileLimit = 400;

namespace git_repo {

platform::Result<std::vector<std::string>> list_remotes(std::string_view folder);
platform::Result<std::vector<GitBranchInfo>> list_branches(std::string_view folder);
platform::Result<std::vector<std::pair<std::string, bool>>> local_branches(std::string_view folder);
std::vector<GitStashInfo> list_stashes(std::string_view folder);
// What names a stash whatever its number: its time, branch and message,
// separated by U+001F.
std::string stash_row_key(GitStashInfo const& stash);
std::optional<LastCommit> last_commit(std::string_view folder);
std::optional<std::string> pushed_upstream_remote(std::string_view folder);
// (full, short): origin/main and main.
std::optional<std::pair<std::string, std::string>> default_branch(std::string_view folder);
std::optional<BaseBranch> base_branch(std::string_view folder,
                                      std::optional<std::string_view> current_branch);
DefaultBranchHints default_branch_hints(std::string_view folder);
std::size_t changed_files_over_limit(std::string_view folder, std::string_view revision);
std::optional<std::string> pull_request_url(std::string_view remote_url, std::string_view branch);

// Parsers of the machine formats, for the queries above.
std::vector<GitBranchInfo> parse_branches(std::string_view output, std::string_view current);
std::vector<GitStashInfo> parse_stashes(std::string_view output);
std::optional<std::pair<std::string, std::string>> pick_default_branch(
    std::string_view origin_head, std::vector<std::string> const& locals);

}  // namespace git_repo

std::string git_commit_placeholder(std::vector<GitStatusEntry> const& entries);
// The placeholder's suggested title ("Update a.yml"), when the entries a
// commit would take are one; a blank message commits with it.
std::optional<std::string> git_commit_suggestion(std::vector<GitStatusEntry> const& entries);

}  // namespace app::collection_git
