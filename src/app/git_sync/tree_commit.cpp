#include "app/git_sync/tree_commit.h"

#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/git_sync/commit_message.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/temp_dirs.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/tree_read.h"
#include "platform/text/white_space.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;

struct Parked {
    fs::path entry;
    fs::path parking;
};

// Every pair is put back, whatever fails; the first failure is returned.
std::optional<std::string> restore(std::vector<Parked> const& parked) {
    std::optional<std::string> first;
    for (auto const& p : parked) {
        std::error_code ec;
        fs::remove_all(p.entry, ec);
        ec.clear();
        fs::rename(p.parking, p.entry, ec);
        if (ec && !first) first = ec.message();
    }
    return first;
}

platform::Result<std::vector<Parked>> park(fs::path const& work, domain::sync::SyncScope const& scope) {
    std::vector<Parked> parked;
    std::pair<std::string_view, bool> const parts[] = {{kHistoryName, scope.history},
                                                       {kFavoritesName, scope.favorites},
                                                       {kCollectionsName, scope.collections}};
    for (auto const& [name, ticked] : parts) {
        fs::path const entry = work / name;
        std::error_code ec;
        if (ticked || !fs::exists(fs::symlink_status(entry, ec))) continue;
        fs::path const parking =
            work.parent_path() / fmt::format(".velmor-keep-{}-{}-{}", name, ::getpid(), unix_millis_now());
        fs::rename(entry, parking, ec);
        if (ec) {
            (void)restore(parked);
            return platform::fail(ec.message());
        }
        parked.push_back({entry, parking});
    }
    return parked;
}

// The key the export seals with: the branch's own key file when it opens
// with the same data key and is at least as new (a password changed
// elsewhere). Times are whole seconds: on a tie the branch's file wins, so a
// change made in the same second as ours is never written over.
platform::Result<std::optional<domain::sync::EnvKey>> key_for_branch(fs::path const& work,
                                                                     domain::sync::EnvKey const& key) {
    auto branch = read_key_file(work);
    if (!branch) return std::optional<domain::sync::EnvKey>(key);
    if (!key.accepts_key_file(*branch)) return platform::fail(std::string(kDifferentKey));
    if (branch->opens_challenge(key.key) && branch->updated_at >= key.keyfile.updated_at)
        return std::optional<domain::sync::EnvKey>(domain::sync::EnvKey{std::move(*branch), key.key});
    return std::optional<domain::sync::EnvKey>(key);
}

}  // namespace

platform::Result<bool> commit_sync_tree(fs::path const& work, fs::path const& profile,
                                        domain::sync::SyncScope const& scope,
                                        std::optional<std::string> const& workspace_folder,
                                        std::optional<domain::sync::EnvKey> const& key) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(profile / kManifestName, ec)))
        return platform::fail(std::string(kProfileNotSaved));

    std::optional<domain::sync::EnvKey> export_key = key;
    std::vector<Parked> parked;
    if (workspace_folder) {
        if (key && scope.environments) export_key = TRY(key_for_branch(work, *key));
        parked = TRY(park(work, scope));
    }

    // Written over the last export, so only the files that changed are
    // rewritten (and rehashed by git); what the export no longer holds goes.
    ExportedPaths exported;
    auto written = export_sync_tree(profile, work, scope, workspace_folder, export_key, &exported);
    if (written) written = prune_export_target(work, exported);
    if (auto failed_restore = restore(parked)) return platform::fail(std::move(*failed_restore));
    TRY(written);

    TRY(run_sync_git(work, {"add", "-A"}));
    if (run_sync_git(work, {"diff", "--cached", "--quiet"})) return false;
    auto args = sync_commit_options(work);
    auto name_status = run_sync_git(work, {"diff", "--cached", "--name-status", "-M"});
    args.insert(args.end(), {"commit", "-m", sync_commit_text(name_status)});
    TRY(run_sync_git(work, args));
    return true;
}

std::vector<std::string> sync_commit_options(fs::path const& work) {
    auto email = run_sync_git(work, {"config", "user.email"});
    std::vector<std::string> args = {"-c", "commit.gpgsign=false"};
    if (!email || platform::text::is_blank(*email)) {
        args.insert(args.end(), {"-c", "user.name=" + std::string(kSyncCommitterName), "-c",
                                 "user.email=" + std::string(kSyncCommitterEmail)});
    }
    return args;
}

std::string sync_commit_text(platform::Result<std::string> const& name_status) {
    return name_status ? sync_commit_message(*name_status) : std::string(kDefaultCommitMessage);
}

}  // namespace app::git_sync
