// The listing of the sync repository's branches (`list_sync_branches_task`):
// fetch, then every remote branch with a valid name and, for workspace
// branches, the workspace name stored on it. Background threads only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/git_sync/sync_job.h"
#include "platform/result.h"

namespace app::git_sync {

struct SyncBranchList {
    std::vector<std::string> branches;
    std::map<std::string, std::string> names;
};

// The "origin/<name>" lines of a for-each-ref listing without "origin/HEAD",
// as names; names git or this program would take for something else (an
// option, a bad ref) are left out.
std::vector<std::string> remote_branch_names(std::string_view output);

// Holds the working-copy lock.
platform::Result<SyncBranchList> list_sync_branches_task(SyncJob const& job, JobPlace const& place,
                                                         PromptBridge bridge);

}  // namespace app::git_sync
