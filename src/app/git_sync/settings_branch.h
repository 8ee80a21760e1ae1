// The settings branch kept apart from the working copy: its own work tree
// and index inside the git folder, so going to it and back never removes
// and restores a workspace branch's files. It is read from the remote-
// tracking branch and committed with plumbing, never checked out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/git_sync/git_runners.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::git_sync {

// "<repo>/.git/velmor-settings", the settings branch's work tree.
std::filesystem::path settings_work_tree(std::filesystem::path const& repo);

// The work tree and its index holding exactly "origin/settings", or nothing
// when the last fetch found no such branch.
platform::Result<void> checkout_settings_branch(std::filesystem::path const& repo);

// Brings the work tree to the profile's settings files and commits them on
// top of "origin/settings" (a first commit when there is none), with the
// message and identity a commit in the working copy gets. The new commit,
// or none when nothing changed.
platform::Result<std::optional<std::string>> commit_settings_tree(std::filesystem::path const& repo,
                                                                  std::filesystem::path const& profile,
                                                                  domain::sync::SyncScope const& scope);

// Pushes the commit as the remote's "settings"; a rejection becomes
// kRemoteChanged, other failures keep git's text.
platform::Result<void> push_settings_commit(std::filesystem::path const& repo, std::string const& commit,
                                            AskpassSession const* session);

}  // namespace app::git_sync
