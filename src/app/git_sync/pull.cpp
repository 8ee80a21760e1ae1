/*
 * Fetches the sync repo and gathers what a merge needs: this machine's tree, the base recorded at
 * an earlier sync, the pulled head, the opened environments and the key file. The local tree is
 * read on a worker thread beside the fetch, the base beside the checkout and the head last; they
 * share one cache, so each read is joined before the next starts. The run holds the sync work lock
 * until it returns. A missing base does not fail the pull: the result then carries the remote side
 * without base and local.
 */
#include "app/git_sync/pull.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <mutex>

#include "app/git_sync/bases.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/temp_dirs.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/tree_read.h"
#include "app/git_sync/work_lock.h"
#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/environments.h"
#include "domain/persistence/overlay.h"
#include "platform/fs/write_back.h"
#include "platform/records/read.h"
#include "platform/thread/scoped_workers.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using domain::sync::SyncSnapshot;
using platform::fail;

// Fifteen characters, the most Linux takes for a thread name beside the closing null.
constexpr char kPullReadThreadName[] = "velmor-pullread";

// The process id keeps two running instances apart, and the time separates successive folders of
// one instance.
std::string temp_name(std::string_view prefix) {
    return std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(unix_millis_now());
}

// Creates missing parent folders and leaves the file with mode 0600, since the callers here write
// decrypted environments.
platform::Result<void> write_text(fs::path const& path, std::string const& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(ec.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, so that an error while flushing the last buffered bytes is seen
    // too.
    out.close();
    if (!out) return fail("Could not write " + path.string());
    ::chmod(path.c_str(), 0600);
    return {};
}

void keep_ticked(SyncSnapshot& s, domain::sync::SyncScope const& scope) {
    if (!scope.history) s.history.clear();
    if (!scope.favorites) s.favorites.clear();
    if (!scope.collections) s.collections.clear();
}

// A worktree kept in the git folder holds the base: moving it from one base
// to the next rewrites only the files that differ, where a worktree made
// and removed for each pull wrote and deleted every file.
std::optional<fs::path> base_tree_at(fs::path const& repo, std::string const& commit) {
    fs::path const tree = repo / ".git" / "velmor-base";
    std::error_code ec;
    // A linked worktree has a `.git` entry of its own. When it is missing, or the checkout fails,
    // control falls through and the worktree is built anew.
    if (fs::exists(fs::symlink_status(tree / ".git", ec)) &&
        run_sync_git(tree, {"checkout", "--detach", "--force", "-q", commit})) {
        platform::fs::start_write_back(tree);
        return tree;
    }
    // The folder goes first, then prune makes git forget the worktree that lived there, so the
    // same path can be registered again.
    remove_quietly(tree);
    (void)run_sync_git(repo, {"worktree", "prune"});
    // Detached, so this worktree holds a commit and leaves the sync branch free for the working
    // copy.
    if (!run_sync_git(repo, {"worktree", "add", "--detach", "--force", tree.string(), commit}))
        return std::nullopt;
    platform::fs::start_write_back(tree);
    return tree;
}

// The worktree holding the recorded base, or none on any failure along the way.
std::optional<fs::path> base_tree(PullInputs const& in, fs::path const& repo, LoadedBase const& base) {
    // After a forced push the recorded commit may no longer be in the branch's history. It is then
    // no common ancestor for a three-way merge, and the pull goes on without a base.
    if (!run_sync_git(repo, {"merge-base", "--is-ancestor", base.commit, "refs/remotes/origin/" + in.branch}))
        return std::nullopt;
    if (!run_sync_git(repo, {"cat-file", "-e", base.commit + "^{commit}"})) return std::nullopt;
    return base_tree_at(repo, base.commit);
}

// Runs `body` on a thread of its own, or here when none can be started; the
// returned thread is joined at the latest when it is destroyed.
std::optional<platform::thread::WorkerThread> run_beside(std::function<void()> body) {
    // `body` is passed as a copy on purpose: moved from, it could not be run below when the thread
    // fails to start.
    auto started = platform::thread::start_worker_thread(kPullReadThreadName, body);
    if (started) return std::move(*started);
    body();
    return std::nullopt;
}

// An empty optional means there is nothing to wait for, and the reset makes repeated joins
// harmless, which run_sync_pull relies on.
void join(std::optional<platform::thread::WorkerThread>& thread) {
    if (thread) thread->join();
    thread.reset();
}

// Opens the sealed files into `temp`, laid out as in the sync tree, because the environment
// readers work on files. Missing files are skipped, but one that cannot be read or opened fails
// the whole call. Cleaning up `temp` is left to the caller.
platform::Result<PulledEnvironments> open_environments(fs::path const& work, domain::sync::EnvKey const& key,
                                                       std::string_view workspace_id, fs::path const& temp) {
    using storage::tree_read::LoadErrors;
    std::error_code ec;
    fs::create_directories(temp / kEnvironmentsName, ec);
    if (ec) return fail(ec.message());
    if (auto text = TRY(read_synced_file(work, key, std::string(kGlobalsName))))
        TRY(write_text(temp / kGlobalsName, *text));
    for (auto const& name : list_files(work / kEnvironmentsName)) {
        if (!name.ends_with(".yml")) continue;
        auto const relative = std::string(kEnvironmentsName) + "/" + name;
        if (auto text = TRY(read_synced_file(work, key, relative))) TRY(write_text(temp / relative, *text));
    }
    // Stays empty when the tree has no sealed secrets. It must be filled before the readers below,
    // which take its values.
    domain::persistence::SecretOverlay overlay;
    if (auto text = TRY(read_synced_file(work, key, std::string(kSealedSecretsName)))) {
        auto parsed = platform::records::read_json<domain::persistence::SecretOverlay>(*text);
        if (!parsed) return fail(std::string(kCorruptSyncedSecrets) + parsed.error().message);
        overlay = std::move(*parsed);
    }
    LoadErrors notes;
    PulledEnvironments out;
    out.environments =
        storage::tree_read::read_environments(temp / kEnvironmentsName, "", overlay.values, notes);
    storage::EnvironmentSet set;
    storage::tree_read::read_globals(temp / kGlobalsName,
                                     domain::persistence::overlay_keys::globals_owner(workspace_id),
                                     overlay.values, set, notes);
    out.globals = std::move(set.globals);
    for (auto const& folder : list_subfolders(work / kCollectionsName)) {
        auto const source = work / kCollectionsName / folder;
        std::optional<std::string> id;
        if (auto doc = storage::root::read_collection_folder_file(source / "opencollection.yml"))
            id = environment_id_of(*doc);
        if (!id) {
            // When the collection's own file gives no id, the folder name supplies it: "pets--c9"
            // gives "c9". A folder without "--" is skipped.
            auto const cut = folder.find("--");
            if (cut == std::string::npos) continue;
            id = folder.substr(cut + 2);
        }
        auto const target = temp / kCollectionsName / folder / kEnvironmentsName;
        bool wrote = false;
        for (auto const& name : list_files(source / kEnvironmentsName)) {
            if (!name.ends_with(".yml")) continue;
            auto const relative = std::string(kCollectionsName) + "/" + folder + "/" +
                                  std::string(kEnvironmentsName) + "/" + name;
            if (auto text = TRY(read_synced_file(work, key, relative))) {
                TRY(write_text(target / name, *text));
                wrote = true;
            }
        }
        // A collection without environment files gets no entry, and its target folder was not
        // created.
        if (!wrote) continue;
        auto const prefix = domain::persistence::overlay_keys::collection_owner(*id) + "/";
        out.collection_environments.emplace_back(
            *id, storage::tree_read::read_environments(target, prefix, overlay.values, notes));
    }
    return out;
}

}  // namespace

// Has three results: none for a missing file, the opened text, or a failure when the file is there
// but cannot be read or opened.
platform::Result<std::optional<std::string>> read_synced_file(fs::path const& work,
                                                              domain::sync::EnvKey const& key,
                                                              std::string const& relative) {
    std::error_code ec;
    // The link itself is tested, not its target, so a dangling link goes on to the reader instead
    // of passing as a missing file.
    if (!fs::exists(fs::symlink_status(work / relative, ec))) return std::optional<std::string>();
    auto bytes = storage::root::read_collection_folder_file(work / relative);
    if (!bytes) return fail(bytes.error().message);
    auto opened = TRY(domain::sync::open_sealed_secrets(key.key, relative, *bytes));
    return std::optional<std::string>(std::move(opened));
}

// The status is 0 without a key file and 3 when the environments were opened. With a missing or
// wrong key it is 1 if environments are ticked and 2 if they are not.
platform::Result<PulledEnvironmentsRead> read_pulled_environments(
    fs::path const& work, domain::sync::SyncScope const& scope,
    std::optional<domain::sync::EnvKey> const& key, std::string_view workspace_id) {
    auto const file = read_key_file(work);
    if (!file) return PulledEnvironmentsRead{0, std::nullopt};
    std::uint8_t const closed = scope.environments ? 1 : 2;
    // The challenge tests the key before any environment is opened, so a wrong key gives a closed
    // status and not a failed pull.
    if (!key || !file->opens_challenge(key->key)) return PulledEnvironmentsRead{closed, std::nullopt};
    auto temp = TRY(make_sync_temp_dir(temp_name("velmor-sync-env-")));
    auto opened = open_environments(work, *key, workspace_id, temp);
    // Removed before the result is looked at, so the decrypted files go away after a failure as
    // well.
    remove_quietly(temp);
    if (!opened) return fail(opened.error().message);
    return PulledEnvironmentsRead{3, std::move(*opened)};
}

// Reads the key file from the last fetched state of the branch through git, so it does not matter
// what is checked out. Every failure gives none, the same as a branch without a key file.
std::optional<domain::sync::KeyFile> read_remote_key_file(fs::path const& data_root,
                                                          std::string const& branch) {
    auto const work = sync_work_dir(data_root);
    std::error_code ec;
    if (!fs::exists(work / ".git", ec) || !remote_branch_exists(work, branch)) return std::nullopt;
    auto text =
        run_sync_git(work, {"show", "refs/remotes/origin/" + branch + ":" + std::string(kKeyFileName)});
    if (!text) return std::nullopt;
    auto file = domain::sync::KeyFile::deserialize(*text);
    if (!file) return std::nullopt;
    return std::move(*file);
}

SyncPullResult run_sync_pull(PullInputs const& in, PromptBridge bridge) {
    in.place.flush();
    std::lock_guard lock(sync_work_lock());
    SyncPullResult result;
    // The three trees read below share most of their files. This machine's
    // side is read first, beside the fetch: the base and the pulled head then
    // parse only what differs from it. Only one read uses the cache at a time.
    SyncTreeCache cache;
    std::optional<SyncSnapshot> local;
    std::optional<SyncSnapshot> base;
    // Without a recorded base the local tree is not read at all, since it is handed over only
    // together with a base.
    auto const recorded = load_sync_base(in.place.data_root, in.job.url, in.branch);
    // Declared after the cache and the snapshots its thread writes to, so it is destroyed, and
    // thereby joined, before them.
    std::optional<platform::thread::WorkerThread> reading;
    if (recorded)
        reading = run_beside([&] {
            local = snapshot_local_tree(in.place.profile(), in.job.scope, in.workspace_folder, &cache);
        });
    auto failed = [&](std::string message) { result.outcome = FailedOutcome{std::move(message)}; };
    // Wrapped in a lambda so that each early return still reaches the join and the key file read
    // after it.
    [&] {
        auto session = open_askpass(std::move(bridge));
        if (!session) return failed(session.error().message);
        auto repo = open_sync_repo(in.place.data_root, in.job.url, &*session);
        if (!repo) return failed(repo.error().message);
        // Pruning drops the local record of branches deleted on the remote; without it the check
        // below would still find such a branch.
        if (auto fetched = run_sync_git(*repo, {"fetch", "--prune", "origin"}, &*session); !fetched)
            return failed(fetched.error().message);
        if (!remote_branch_exists(*repo, in.branch)) {
            result.outcome = NoBranchOutcome{};
            return;
        }
        // The base lies in a worktree of its own, so it is read while git
        // moves the working copy.
        if (auto const tree = recorded ? base_tree(in, *repo, *recorded) : std::nullopt) {
            join(reading);
            // The path is copied because `tree` ends with the if statement while the thread may
            // run on. A failed or empty read leaves `base` unset.
            reading = run_beside([&, at = *tree] {
                if (auto read = read_sync_tree(at, &cache); read && *read) base = std::move(**read);
                // Sections that were not ticked when the base was recorded were not synced then,
                // so their contents must not count as a common state.
                if (base && recorded->scope) keep_ticked(*base, *recorded->scope);
            });
        }
        auto checked = checkout_sync_branch(*repo, in.branch);
        // The empty result only fills the place after a failed checkout; that error returns before
        // `head` is looked at.
        auto head = checked ? run_sync_git(*repo, {"rev-parse", "HEAD"}) : platform::Result<std::string>();
        // Joined before the error returns and before the cache is used again; from here on `base`
        // and `local` can be read.
        join(reading);
        if (!checked) return failed(checked.error().message);
        if (!head) return failed(head.error().message);
        // Set before the remote tree is read, so a result that ends as failed or without a branch
        // can still carry a head. Callers must go by the outcome.
        result.head = std::move(*head);
        auto remote = read_sync_tree(*repo, &cache);
        if (!remote) return failed(remote.error().message);
        // A branch that exists but holds no sync tree is reported like a missing branch.
        if (!*remote) {
            result.outcome = NoBranchOutcome{};
            return;
        }
        result.remote = std::move(**remote);
        auto envs = read_pulled_environments(*repo, in.job.scope, in.job.env_key, in.workspace_id);
        if (!envs) return failed(envs.error().message);
        // Both or neither: one side without the other is no use for a three-way merge.
        if (base && local) {
            result.local = std::move(local);
            result.base = std::move(base);
        }
        result.outcome = PulledOutcome{envs->status};
        result.environments = std::move(envs->environments);
    }();
    // An early return, such as a failed fetch, can leave the local read running; it must end
    // before the variables it uses go away.
    join(reading);
    result.key_file = read_remote_key_file(in.place.data_root, in.branch);
    return result;
}

}  // namespace app::git_sync
