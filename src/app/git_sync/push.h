// The push of a workspace branch and, with settings ticked, the settings
// branch (`push_task`, `push_branches`), refused while the remote holds a
// commit this machine has not merged; and the deletion of a branch from
// the remote (`delete_branch_task`). Background threads only; each holds
// the working-copy lock for its whole run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/git_sync/sync_job.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kRemoteHasChanges =
    "The repo has changes from another machine that this one hasn't pulled yet; Sync Now pulls them in first";

// A target without a folder (the settings branch) is neither checked for
// remote changes nor recorded as a base, and is committed beside the
// working copy (see settings_branch.h), never checked out in it.
struct PushTarget {
    std::string branch;
    std::optional<std::string> folder;
};

// "Pushed <branch>" or "<branch> is already up to date" per target, joined
// with "; ". A target that fails stops the push; earlier ones stay pushed.
// The caller holds the working-copy lock.
platform::Result<std::string> push_branches(SyncJob const& job, JobPlace const& place,
                                            std::vector<PushTarget> const& targets, PromptBridge bridge);

// Waits for the writer, then pushes the workspace branch and, with settings
// ticked, the settings branch.
platform::Result<std::string> push_task(SyncJob const& job, JobPlace const& place, std::string const& branch,
                                        std::string const& folder, PromptBridge bridge);

// Only the settings branch.
platform::Result<std::string> push_settings_task(SyncJob const& job, JobPlace const& place,
                                                 PromptBridge bridge);

// "Deleted <branch> from the remote" or "<branch> is not on the remote".
platform::Result<std::string> delete_branch_task(SyncJob const& job, JobPlace const& place,
                                                 std::string const& branch, PromptBridge bridge);

}  // namespace app::git_sync
