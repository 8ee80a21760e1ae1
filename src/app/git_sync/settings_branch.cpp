/*
 * Builds, commits and pushes the settings branch through a work tree and index of its own under
 * .git, leaving the working copy and its HEAD alone. Checkout fills both from the remote-tracking
 * ref, the commit step lays the profile's export over that tree and writes a commit object, and
 * the push sends that commit by its id. The steps depend on this order and on an earlier fetch,
 * and no local branch ever points at the new commit.
 */
#include "app/git_sync/settings_branch.h"

#include <system_error>
#include <vector>

#include "app/git_sync/diff/preview.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/tree_export.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using platform::fail;

fs::path settings_index(fs::path const& repo) { return repo / ".git" / "velmor-settings.index"; }

std::string remote_settings_ref() { return "refs/remotes/origin/" + std::string(kSettingsBranch); }

// Without the separate tree and index, the "add -A" below would stage the working copy's files.
platform::Result<std::string> git(fs::path const& repo, std::vector<std::string> const& args,
                                  AskpassSession const* session = nullptr) {
    return run_sync_git_apart(repo, settings_work_tree(repo), settings_index(repo), args, session);
}

}  // namespace

fs::path settings_work_tree(fs::path const& repo) { return repo / ".git" / "velmor-settings"; }

platform::Result<void> checkout_settings_branch(fs::path const& repo) {
    auto const tree = settings_work_tree(repo);
    std::error_code ec;
    // checkout-index writes the files in the index but removes no others, so a leftover from an
    // earlier run would be staged as a new file.
    fs::remove_all(tree, ec);
    if (ec) return fail(ec.message());
    fs::create_directories(tree, ec);
    if (ec) return fail(ec.message());
    if (!remote_branch_exists(repo, kSettingsBranch)) {
        // The index file outlives a run, so old entries are cleared even when there is no branch
        // to read.
        TRY(git(repo, {"read-tree", "--empty"}));
        return {};
    }
    TRY(git(repo, {"read-tree", "--reset", remote_settings_ref()}));
    TRY(git(repo, {"checkout-index", "-a", "-f"}));
    return {};
}

platform::Result<std::optional<std::string>> commit_settings_tree(fs::path const& repo,
                                                                  fs::path const& profile,
                                                                  domain::sync::SyncScope const& scope) {
    std::error_code ec;
    // symlink_status does not follow links, so a manifest that is a symlink is refused just like a
    // missing one.
    if (!fs::is_regular_file(fs::symlink_status(profile / kManifestName, ec)))
        return fail(std::string(kProfileNotSaved));
    auto const tree = settings_work_tree(repo);
    ExportedPaths exported;
    TRY(export_sync_tree(profile, tree, scope, std::nullopt, std::nullopt, &exported));
    TRY(prune_export_target(tree, exported));

    TRY(git(repo, {"add", "-A"}));
    bool const on_remote = remote_branch_exists(repo, kSettingsBranch);
    // A first commit is compared with the empty tree, as git does for an
    // unborn branch.
    std::string const base =
        on_remote ? remote_settings_ref() : TRY(git(repo, {"hash-object", "-t", "tree", "/dev/null"}));
    // With --quiet, diff exits with 0 only when index and base match, so success here means there
    // is nothing to commit.
    if (git(repo, {"diff", "--cached", "--quiet", base})) return std::optional<std::string>();
    auto args = sync_commit_options(repo);
    auto const name_status = git(repo, {"diff", "--cached", "--name-status", "-M", base});
    auto const written = TRY(git(repo, {"write-tree"}));
    // The commit options already in `args` come first, because git takes its global options ahead
    // of the subcommand.
    args.insert(args.end(), {"commit-tree", written});
    if (on_remote) args.insert(args.end(), {"-p", remote_settings_ref()});
    args.insert(args.end(), {"-m", sync_commit_text(name_status)});
    return std::optional<std::string>(TRY(git(repo, args)));
}

platform::Result<void> push_settings_commit(fs::path const& repo, std::string const& commit,
                                            AskpassSession const* session) {
    // Not forced, so the remote rejects the commit if its branch has moved on since the fetch.
    auto pushed = run_sync_git(
        repo, {"push", "origin", commit + ":refs/heads/" + std::string(kSettingsBranch)}, session);
    if (pushed) return {};
    return fail(push_failure_text(std::move(pushed).error().message));
}

}  // namespace app::git_sync
