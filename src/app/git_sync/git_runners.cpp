/*
 * Runs git as a child process and builds the sync repository's operations on top of it. The public
 * runners differ in environment, input and output handling but share one process call, which turns
 * a non-zero exit into an error. The usual order is to open the repository, check out a branch,
 * and push it once the caller has committed. Branch names and URLs are checked before they reach a
 * command line, where a leading "-" would read as an option. The state lives on disk in the
 * working copy and its refs, not in this code.
 */
#include "app/git_sync/git_runners.h"

#include <fmt/format.h>

#include <system_error>

#include "app/collection_git/branch_name.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/storage/documents/manifest_guard.h"
#include "platform/fs/write_back.h"
#include "platform/process/process.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
namespace process = platform::process;
using platform::fail;
using Env = std::vector<std::pair<std::string, std::string>>;

// One git call apart from its arguments. `leading` holds the "-c" options, which git accepts only
// before the subcommand; `env` is added to this process's environment.
struct GitRun {
    std::vector<std::string> leading;
    Env env;
    std::optional<fs::path> folder;
    std::optional<std::string> input = std::nullopt;
};

platform::Result<process::Output> run_git_process(GitRun run, std::vector<std::string> const& args) {
    process::Command cmd;
    cmd.program = "git";
    cmd.args = std::move(run.leading);
    cmd.args.insert(cmd.args.end(), args.begin(), args.end());
    if (run.folder) cmd.cwd = run.folder->string();
    // Makes git fail instead of waiting at a terminal prompt that no one would answer from a
    // background job.
    run.env.emplace_back("GIT_TERMINAL_PROMPT", "0");
    cmd.env = process::environment_with(run.env);
    cmd.stdin_data = std::move(run.input);
    auto out = process::run(cmd);
    if (!out) return fail("Could not run git: " + out.error().message);
    if (out->exit_code != 0) {
        // Names the subcommand and not the "-c" options before it, so a failed push reads "git
        // push failed: ...".
        std::string_view first = args.empty() ? std::string_view() : std::string_view(args.front());
        return fail(fmt::format("git {} failed: {}", first, collection_git::failure_detail(out->err)));
    }
    return out;
}

std::string error_text(std::error_code const& ec) { return ec.message(); }

}  // namespace

platform::Result<std::string> run_sync_git(std::optional<fs::path> const& folder,
                                           std::vector<std::string> const& args,
                                           AskpassSession const* session) {
    // With core.symlinks off, git checks a link out as a small plain file holding the target's
    // path, so no real link appears in the working copy.
    GitRun run{{"-c", "core.longpaths=true", "-c", "core.symlinks=false"}, {}, folder};
    if (session) {
        // "force" makes ssh use the askpass program even when a terminal is present. The session
        // must outlive this blocking call, as git's children reach it through the socket.
        run.env = {{"GIT_ASKPASS", session->exe},
                   {"SSH_ASKPASS", session->exe},
                   {"SSH_ASKPASS_REQUIRE", "force"},
                   {"VELMOR_ASKPASS_SOCKET", session->socket_path}};
    }
    auto out = TRY(run_git_process(std::move(run), args));
    return std::string(collection_git::trim_unicode(collection_git::decode_lossy(out.out)));
}

platform::Result<std::string> run_sync_git_bytes(fs::path const& folder, std::vector<std::string> const& args,
                                                 std::string input) {
    GitRun run{{"-c", "core.longpaths=true", "-c", "core.symlinks=false"}, {}, folder, std::move(input)};
    auto out = TRY(run_git_process(std::move(run), args));
    return std::move(out.out);
}

platform::Result<std::string> run_sync_git_apart(fs::path const& repo, fs::path const& work_tree,
                                                 fs::path const& index_file,
                                                 std::vector<std::string> const& args,
                                                 AskpassSession const* session) {
    // GIT_DIR shares the repository's objects and refs, while the separate index file keeps
    // staging out of the repository's own index.
    GitRun run{{"-c", "core.longpaths=true", "-c", "core.symlinks=false"},
               {{"GIT_DIR", (repo / ".git").string()},
                {"GIT_WORK_TREE", work_tree.string()},
                {"GIT_INDEX_FILE", index_file.string()}},
               work_tree};
    if (session) {
        run.env.insert(run.env.end(), {{"GIT_ASKPASS", session->exe},
                                       {"SSH_ASKPASS", session->exe},
                                       {"SSH_ASKPASS_REQUIRE", "force"},
                                       {"VELMOR_ASKPASS_SOCKET", session->socket_path}});
    }
    auto out = TRY(run_git_process(std::move(run), args));
    return std::string(collection_git::trim_unicode(collection_git::decode_lossy(out.out)));
}

platform::Result<std::string> run_git_in_dir(fs::path const& repo, fs::path const& work_tree,
                                             fs::path const& index_file,
                                             std::vector<std::string> const& args) {
    // With core.quotepath off, non-ASCII file names come out as they are instead of as octal
    // escapes; with core.autocrlf off, that setting changes no line ends when files are staged.
    GitRun run{{"-c", "core.longpaths=true", "-c", "core.quotepath=false", "-c", "core.autocrlf=false", "-c",
                "core.symlinks=false"},
               {{"GIT_DIR", (repo / ".git").string()},
                {"GIT_WORK_TREE", work_tree.string()},
                {"GIT_INDEX_FILE", index_file.string()}},
               work_tree};
    auto out = TRY(run_git_process(std::move(run), args));
    return collection_git::decode_lossy(out.out);
}

fs::path sync_work_dir(fs::path const& data_root) { return data_root / kWorkDirName; }

platform::Result<void> check_branch_name(std::string_view branch) {
    // The shared rules expect spaces already turned into "-"; here a space
    // is as wrong as it is to git.
    if (branch.starts_with('-') || branch.find(' ') != std::string_view::npos ||
        collection_git::validate_branch_name(branch))
        return fail(std::string(kBadBranchName) + std::string(branch));
    return {};
}

bool remote_branch_exists(fs::path const& repo, std::string_view branch) {
    // A bad name counts as absent, and so does any failure of git itself, since only success is
    // looked at below.
    if (!check_branch_name(branch)) return false;
    return run_sync_git(repo,
                        {"rev-parse", "--verify", "--quiet", "refs/remotes/origin/" + std::string(branch)})
        .has_value();
}

platform::Result<void> checkout_sync_branch(fs::path const& repo, std::string_view branch_name) {
    TRY(check_branch_name(branch_name));
    // The view is copied because the argument lists need strings.
    std::string const branch(branch_name);
    if (remote_branch_exists(repo, branch)) {
        // Forced: what a killed run left in the working copy goes, as a hard
        // reset would drop it, in one pass over the files.
        TRY(run_sync_git(repo, {"checkout", "-f", "-B", branch, "origin/" + branch}));
        // The save that follows a pull then waits only for its own files.
        platform::fs::start_write_back(repo);
        return {};
    }
    // An orphan checkout keeps the previous branch's index and files, which the next commit would
    // otherwise carry over. So the index is emptied first and the files are deleted after. The
    // result of "rm" is ignored because it fails when the index is already empty, as after a clone
    // without checkout.
    TRY(run_sync_git(repo, {"checkout", "--orphan", branch}));
    (void)run_sync_git(repo, {"rm", "-rf", "--cached", "-q", "."});
    return clear_sync_work_tree(repo);
}

platform::Result<void> push_sync_branch(fs::path const& repo, std::string_view branch_name,
                                        AskpassSession const* session) {
    TRY(check_branch_name(branch_name));
    std::string const branch(branch_name);
    auto pushed = run_sync_git(repo, {"push", "-u", "origin", branch}, session);
    if (pushed) return {};
    // Kept before the clean-up below, whose own results are ignored, so the caller learns why the
    // push failed.
    std::string error = std::move(pushed).error().message;
    // Without a remote branch there is nothing to reset to, so the local branch is deleted. HEAD
    // is detached first because git refuses to delete the branch that is checked out.
    if (remote_branch_exists(repo, branch)) {
        (void)run_sync_git(repo, {"reset", "--hard", "origin/" + branch});
    } else {
        (void)run_sync_git(repo, {"checkout", "--detach"});
        (void)run_sync_git(repo, {"branch", "-D", branch});
    }
    return fail(push_failure_text(std::move(error)));
}

std::string push_failure_text(std::string git_error) {
    // A git line such as "! [rejected] main -> main (fetch first)" matches here; a failed login
    // does not and keeps its text.
    if (git_error.find("rejected") != std::string::npos || git_error.find("fetch first") != std::string::npos)
        return std::string(kRemoteChanged);
    return git_error;
}

platform::Result<fs::path> open_sync_repo(fs::path const& data_root, std::string_view url,
                                          AskpassSession const* session) {
    // git would take such a URL for an option.
    if (url.starts_with('-')) return fail(std::string(kBadRepoUrl) + std::string(url));
    fs::path const dir = sync_work_dir(data_root);
    // The working copy lies in the data root: a newer build's is left as it is.
    if (storage::documents::written_by_newer_build(data_root))
        return fail(data_root.string() + ": " + std::string(storage::root::kReadOnlyProfile));
    std::error_code ec;
    // The link itself is examined, not its target. Any kind of ".git" entry counts as an existing
    // working copy.
    if (fs::exists(fs::symlink_status(dir / ".git", ec))) {
        TRY(run_sync_git(dir, {"remote", "set-url", "origin", std::string(url)}));
        return dir;
    }
    // Creates just the parent, as git makes the clone's own folder.
    fs::create_directories(dir.parent_path(), ec);
    if (ec) return fail(error_text(ec));
    auto cloned =
        run_sync_git(std::nullopt, {"clone", "--no-checkout", std::string(url), dir.string()}, session);
    if (cloned) return dir;
    // A leftover holding ".git" would pass for a working copy on the next call. The removal's own
    // error is dropped in favour of the clone's.
    fs::remove_all(dir, ec);
    return fail(cloned.error().message + std::string(kCheckUrlHint));
}

platform::Result<void> clear_sync_work_tree(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return fail(error_text(ec));
    // Collected before any deletion, since it is unspecified whether a running directory iterator
    // notices entries that vanish.
    std::vector<fs::path> entries;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return fail(error_text(ec));
        if (it->path().filename() != ".git") entries.push_back(it->path());
    }
    // A failed increment turns the iterator into the end iterator and the loop stops as if
    // finished; this check catches that before anything is deleted.
    if (ec) return fail(error_text(ec));
    for (auto const& entry : entries) {
        // A link to a folder is not a directory here, so it takes the plain removal, which deletes
        // the link and leaves its target.
        auto const status = fs::symlink_status(entry, ec);
        if (!ec && fs::is_directory(status)) {
            fs::remove_all(entry, ec);
        } else {
            // A failed status does not count by itself; the removal decides, and an entry already
            // gone is no error to it.
            ec.clear();
            fs::remove(entry, ec);
        }
        if (ec) return fail(error_text(ec));
    }
    return {};
}

}  // namespace app::git_sync
