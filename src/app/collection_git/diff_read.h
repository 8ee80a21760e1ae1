// The diff readers of the git panel: the working tree's project diff in its
// three scopes, one commit, one stash, a revision range, and the per-path
// line counts of the changes list. They run git and return fresh records;
// called from background jobs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/collection_git/diff_model.h"
#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git::git_repo {

// One `FileDiff` per entry, in the entries' order.
platform::Result<std::vector<FileDiff>> read_project_diff(std::string_view repo,
                                                          std::vector<GitStatusEntry> const& entries,
                                                          DiffScope scope);
platform::Result<std::vector<FileDiff>> commit_diff(std::string_view repo, std::string_view commit);
platform::Result<std::vector<FileDiff>> stash_diff(std::string_view repo, std::size_t index);
platform::Result<std::vector<FileDiff>> range_diff(std::string_view repo, std::string_view range);

// path -> (added, removed) of the working tree against the last commit;
// empty when git fails. Binary files have no entry.
std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> diff_paths(std::string_view repo);

// Reads the NUL-separated numstat records behind `diff_paths`.
std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> parse_numstat_z(std::string_view output);

// The capped file list of a whole diff text under one read's budget.
std::vector<FileDiff> parse_diff_text(std::string_view text);

// A hunk-reading command: "-c core.quotePath=false", `head`, the fixed
// options with the context option (such as "-U4"), then `tail`.
std::vector<std::string> diff_command(std::vector<std::string> head, std::string_view context,
                                      std::vector<std::string> const& tail);

// "--" and the paths, or nothing when there are too many to name.
std::vector<std::string> path_arguments(std::vector<std::string> const& paths);

}  // namespace app::collection_git::git_repo
