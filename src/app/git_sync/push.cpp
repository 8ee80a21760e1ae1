/*
 * Sends this machine's profile to the git remote branch by branch, and deletes branches there. The
 * two push tasks flush queued saves, take the working-copy lock and hand a target list to
 * push_branches, which opens one askpass session, fetches once and takes the targets in order. A
 * target with a folder goes through the working copy and is refused when the fetched head is not
 * the recorded base; one without goes through the separate settings work tree. Deletion skips the
 * flush, as it reads no profile data.
 */
#include "app/git_sync/push.h"

#include <mutex>

#include "app/git_sync/bases.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/settings_branch.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/work_lock.h"

namespace app::git_sync {

namespace {

using platform::fail;
namespace fs = std::filesystem;

// Reads the remote-tracking ref, so it is only as fresh as the fetch before it. With a base
// recorded at commit A, origin/<branch> at A passes and at B is refused; a remote commit with no
// recorded base is refused too.
platform::Result<void> check_remote_unchanged(SyncJob const& job, JobPlace const& place, fs::path const& repo,
                                              std::string const& branch) {
    if (!remote_branch_exists(repo, branch)) return {};
    std::string const ref = "refs/remotes/origin/" + branch;
    // A remote branch without a sync tree holds nothing to lose.
    if (!run_sync_git(repo, {"cat-file", "-e", ref + ":velmor.json"})) return {};
    auto const remote_head = TRY(run_sync_git(repo, {"rev-parse", ref}));
    std::string damaged;
    auto const base = load_sync_base(place.data_root, job.url, branch, &damaged);
    // A base that is present but unreadable reports its own reason first; one that is merely
    // absent leaves `damaged` empty and falls to the next check.
    if (!base && !damaged.empty()) return fail(damaged + "; " + std::string(kRemoteHasChanges));
    if (!base || base->commit != remote_head) return fail(std::string(kRemoteHasChanges));
    return {};
}

}  // namespace

platform::Result<std::string> push_branches(SyncJob const& job, JobPlace const& place,
                                            std::vector<PushTarget> const& targets, PromptBridge bridge) {
    auto session = TRY(open_askpass(std::move(bridge)));
    auto const repo = TRY(open_sync_repo(place.data_root, job.url, &session));
    TRY(run_sync_git(repo, {"fetch", "--prune", "origin"}, &session));
    std::string lines;
    for (auto const& target : targets) {
        auto const& branch = target.branch;
        bool committed = false;
        if (target.folder) {
            TRY(check_remote_unchanged(job, place, repo, branch));
            TRY(checkout_sync_branch(repo, branch));
            committed = TRY(commit_sync_tree(repo, place.profile(), job.scope, target.folder, job.env_key));
            if (committed) TRY(push_sync_branch(repo, branch, &session));
            // Recorded even when nothing was committed, so the next push compares against this
            // head. A failed rev-parse skips the record without failing the target.
            if (auto head = run_sync_git(repo, {"rev-parse", "HEAD"}))
                save_sync_base(place.data_root, job.url, branch, *head, job.scope);
        } else {
            // The settings branch is committed beside the working copy, which
            // keeps the workspace branch's files.
            TRY(checkout_settings_branch(repo));
            auto const commit = TRY(commit_settings_tree(repo, place.profile(), job.scope));
            if (commit) TRY(push_settings_commit(repo, *commit, &session));
            committed = commit.has_value();
        }
        if (!lines.empty()) lines += "; ";
        // Two targets might give "Pushed work; settings is already up to date".
        lines += committed ? "Pushed " + branch : branch + " is already up to date";
    }
    return lines;
}

platform::Result<std::string> push_task(SyncJob const& job, JobPlace const& place, std::string const& branch,
                                        std::string const& folder, PromptBridge bridge) {
    // The export reads the profile from disk, so queued saves must land first. Waiting before
    // taking the lock keeps other sync jobs from being held up by the writer.
    place.flush();
    std::vector<PushTarget> targets{{branch, folder}};
    if (job.scope.settings) targets.push_back({"settings", std::nullopt});
    std::lock_guard lock(sync_work_lock());
    return push_branches(job, place, targets, std::move(bridge));
}

platform::Result<std::string> push_settings_task(SyncJob const& job, JobPlace const& place,
                                                 PromptBridge bridge) {
    place.flush();
    std::lock_guard lock(sync_work_lock());
    return push_branches(job, place, {{"settings", std::nullopt}}, std::move(bridge));
}

platform::Result<std::string> delete_branch_task(SyncJob const& job, JobPlace const& place,
                                                 std::string const& branch, PromptBridge bridge) {
    TRY(check_branch_name(branch));
    std::lock_guard lock(sync_work_lock());
    auto session = TRY(open_askpass(std::move(bridge)));
    auto const repo = TRY(open_sync_repo(place.data_root, job.url, &session));
    TRY(run_sync_git(repo, {"fetch", "--prune", "origin"}, &session));
    // The pruning fetch above has dropped tracking refs of branches already gone from the remote,
    // so such a branch ends here as a normal result, not as a failed push.
    if (!remote_branch_exists(repo, branch)) return branch + " is not on the remote";
    TRY(run_sync_git(repo, {"push", "origin", "--delete", branch}, &session));
    return "Deleted " + branch + " from the remote";
}

}  // namespace app::git_sync
