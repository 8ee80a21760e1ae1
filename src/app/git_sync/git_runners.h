// How profile sync runs git: the two runners (`run_sync_git` in a folder,
// `run_git_in_dir` with a separate git folder, work tree and index), the
// one working copy of the sync repository ("git-sync" in the data root),
// opening or cloning it for a URL, and the branch operations on it. Every
// call blocks until git exits; only background jobs of sync call them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/askpass.h"
#include "platform/result.h"

namespace app::git_sync {

using collection_git::AskpassSession;

inline constexpr std::string_view kWorkDirName = "git-sync";
inline constexpr std::string_view kRemoteChanged =
    "The remote changed during this push; pull first, then push again";
inline constexpr std::string_view kCheckUrlHint =
    "\nCheck the URL and that your git credentials (SSH key, credential helper) can reach it.";
inline constexpr std::string_view kBadBranchName = "Not a valid branch name: ";
inline constexpr std::string_view kBadRepoUrl = "Not a valid repository URL: ";

// "git -c core.longpaths=true -c core.symlinks=false <args>" in `folder`
// (this process's folder when none), GIT_TERMINAL_PROMPT=0 and, with a
// session, the askpass variables. The trimmed standard output, or "Could
// not run git: <error>" / "git <first arg> failed: <detail>".
platform::Result<std::string> run_sync_git(std::optional<std::filesystem::path> const& folder,
                                           std::vector<std::string> const& args,
                                           AskpassSession const* session = nullptr);

// `run_sync_git` in `folder` with `input` on git's standard input; the
// standard output as git wrote it, neither decoded nor trimmed.
platform::Result<std::string> run_sync_git_bytes(std::filesystem::path const& folder,
                                                 std::vector<std::string> const& args, std::string input);

// `run_sync_git` on the repository whose git folder is `repo`/.git with its
// own work tree and index file (GIT_DIR, GIT_WORK_TREE, GIT_INDEX_FILE),
// git running in the work tree.
platform::Result<std::string> run_sync_git_apart(std::filesystem::path const& repo,
                                                 std::filesystem::path const& work_tree,
                                                 std::filesystem::path const& index_file,
                                                 std::vector<std::string> const& args,
                                                 AskpassSession const* session = nullptr);

// The same for a repository whose git folder is `repo`/.git, with its own
// work tree and index file (GIT_DIR, GIT_WORK_TREE, GIT_INDEX_FILE), quoted
// paths and line-end conversion off; never asks for credentials. The
// standard output is returned untrimmed.
platform::Result<std::string> run_git_in_dir(std::filesystem::path const& repo,
                                             std::filesystem::path const& work_tree,
                                             std::filesystem::path const& index_file,
                                             std::vector<std::string> const& args);

// "<data root>/git-sync".
std::filesystem::path sync_work_dir(std::filesystem::path const& data_root);

// "Not a valid branch name: <name>" for a name that starts with "-" or
// breaks git's reference-name rules.
platform::Result<void> check_branch_name(std::string_view branch);

// Whether the last fetch left "origin/<branch>"; never asks the remote.
bool remote_branch_exists(std::filesystem::path const& repo, std::string_view branch);

// The branch checked out at "origin/<branch>", or, when the remote has none,
// an unborn orphan branch with nothing but ".git" left in the working copy.
platform::Result<void> checkout_sync_branch(std::filesystem::path const& repo, std::string_view branch);

// Pushes the branch; when that fails the local commit is undone so the
// branch equals the remote's again (or is gone when the remote has none). A
// rejection becomes kRemoteChanged, other failures keep git's text.
platform::Result<void> push_sync_branch(std::filesystem::path const& repo, std::string_view branch,
                                        AskpassSession const* session);

// kRemoteChanged for a push git rejected, else git's text as it stands.
std::string push_failure_text(std::string git_error);

// The working copy with `origin` at `url`: an existing one gets the new URL
// (no fetch); otherwise the repository is cloned without checkout, and a
// failed clone leaves no folder behind and ends in kCheckUrlHint.
platform::Result<std::filesystem::path> open_sync_repo(std::filesystem::path const& data_root,
                                                       std::string_view url, AskpassSession const* session);

// Deletes every entry of the folder except ".git"; links are deleted, never
// followed. The first failure is returned.
platform::Result<void> clear_sync_work_tree(std::filesystem::path const& folder);

}  // namespace app::git_sync
