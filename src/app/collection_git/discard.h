// Discarding the changes of status entries (restoring tracked files, moving
// new files to the trash) and adding ignore rules to `.gitignore` or the
// repository's own exclude file. Used by the git panel's entry actions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git {

enum class IgnoreOutcome { Added, AlreadyPresent };

namespace git_repo {

platform::Result<void> discard_entries(std::string_view folder, std::vector<GitStatusEntry> const& entries);

// "Failed to trash <name>: <error>" on failure.
platform::Result<void> move_to_recycle_bin(std::string_view path);

// The rule for a repository-relative path: anchored with "/", special
// characters escaped, a trailing "/" for folders.
std::string ignore_pattern(std::string_view path, bool is_folder);

platform::Result<IgnoreOutcome> append_ignore_line(std::string_view file, std::string_view rule);
platform::Result<IgnoreOutcome> add_to_gitignore(std::string_view folder, std::string_view path,
                                                 bool is_folder);
platform::Result<IgnoreOutcome> add_to_info_exclude(std::string_view folder, std::string_view path,
                                                    bool is_folder);

}  // namespace git_repo
}  // namespace app::collection_git
