/*
 * Connects a sync repository in one pass under the shared work lock: fetch, check out and read the
 * workspace's branch, then read the settings branch or publish this machine's settings as a new
 * one. run_connect flushes, takes the lock and turns connect_locked's error into a FailedText, so
 * its caller has one variant to inspect. The askpass session opened at the start serves the steps
 * that contact the remote.
 */
#include "app/git_sync/connect.h"

#include <mutex>

#include "app/git_sync/diff/preview.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/settings_branch.h"
#include "app/git_sync/settings_sync.h"
#include "app/git_sync/tree_prefetch.h"
#include "app/git_sync/tree_read.h"
#include "app/git_sync/work_lock.h"
#include "platform/thread/scoped_workers.h"

namespace app::git_sync {

namespace {

constexpr char kPrefetchThreadName[] = "velmor-prefetch";

platform::Result<Connected> connect_locked(SyncJob const& job, JobPlace const& place,
                                           std::string const& branch, PromptBridge bridge) {
    auto session = TRY(open_askpass(std::move(bridge)));
    auto const repo = TRY(open_sync_repo(place.data_root, job.url, &session));
    // --prune drops tracking branches that the remote has deleted, so the branch tests below don't
    // find a stale one.
    TRY(run_sync_git(repo, {"fetch", "--prune", "origin"}, &session));
    // SettingsCreated is the starting value and survives only when the function runs to its end,
    // that is, when the remote had no settings branch.
    Connected out{std::nullopt, SettingsCreated{}};
    if (remote_branch_exists(repo, branch)) {
        // The branch's history is parsed from git's objects while the
        // checkout writes it out; the read below then compares bytes.
        SyncTreeCache cache;
        std::optional<platform::thread::WorkerThread> prefetch;
        auto body = [&] { cache = prefetch_sync_tree(repo, "refs/remotes/origin/" + branch); };
        // When the thread can't start, prefetch stays empty and the tree is read without a cache.
        if (auto started = platform::thread::start_worker_thread(kPrefetchThreadName, body))
            prefetch = std::move(*started);
        auto checked = checkout_sync_branch(repo, branch);
        auto head = checked ? run_sync_git(repo, {"rev-parse", "HEAD"}) : platform::Result<std::string>();
        // The join comes before any return and before the cache is read, because the worker writes
        // to cache and uses repo and branch by reference.
        if (prefetch) prefetch->join();
        TRY(checked);
        if (!head) return platform::fail(std::move(head).error().message);
        auto snapshot = TRY(read_sync_tree(repo, prefetch ? &cache : nullptr));
        if (snapshot) out.workspace = PulledWorkspace{std::move(*snapshot), std::move(*head)};
    }
    TRY(checkout_settings_branch(repo));
    if (remote_branch_exists(repo, kSettingsBranch)) {
        auto read = read_synced_settings(settings_work_tree(repo));
        if (auto* failed = std::get_if<FailedText>(&read)) return platform::fail(std::move(failed->message));
        if (auto* doc = std::get_if<platform::json::Value>(&read))
            out.settings = SettingsFound{std::move(*doc)};
        else
            out.settings = SettingsMissing{};
        return out;
    }
    // No commit means nothing to push; the settings still count as created.
    if (auto commit = TRY(commit_settings_tree(repo, place.profile(), job.scope)))
        TRY(push_settings_commit(repo, *commit, &session));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

ConnectOutcome run_connect(SyncJob const& job, JobPlace const& place, std::string const& branch,
                           PromptBridge bridge) {
    place.flush();
    std::lock_guard lock(sync_work_lock());
    auto got = connect_locked(job, place, branch, std::move(bridge));
    if (!got) return FailedText{got.error().message};
    return std::move(*got);
}

// ASCII case is folded first, so "ERROR: Repository not found." matches the needle "not found".
bool names_missing_repo(std::string_view git_text) {
    auto const text = lower(git_text);
    for (std::string_view needle :
         {"not found", "does not exist", "could not be found", "not appear to be a git repository"})
        if (text.find(needle) != std::string::npos) return true;
    return false;
}

std::string enter_git_url_prompt() {
    return "Enter a git URL (git@github.com:you/velmor-sync.git, https://gitlab.com/you/velmor-sync.git or a "
           "work host)";
}

}  // namespace app::git_sync
