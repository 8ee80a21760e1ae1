// Bringing the working copy of the checked-out branch to the profile's
// files, rewriting only those that changed, and committing it
// (`commit_sync_tree`). Parts that are not ticked are parked
// beside the working copy while it is rewritten and put back unchanged, so
// a commit never touches them; a branch whose environments were sealed
// under another key is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kProfileNotSaved = "The local profile has not been saved yet";
inline constexpr std::string_view kDifferentKey =
    "The environments on this branch were encrypted with a different key. Tick Environments (untick it "
    "first if it's on) to unlock them with that password or recovery key";
inline constexpr std::string_view kSyncCommitterName = "Velmor Sync";
inline constexpr std::string_view kSyncCommitterEmail = "sync@velmor.invalid";

// True when a commit was made, false when nothing changed.
platform::Result<bool> commit_sync_tree(std::filesystem::path const& work,
                                        std::filesystem::path const& profile,
                                        domain::sync::SyncScope const& scope,
                                        std::optional<std::string> const& workspace_folder,
                                        std::optional<domain::sync::EnvKey> const& key);

// "-c commit.gpgsign=false", then Velmor Sync as the identity when the
// repository has no e-mail of its own: the options every sync commit runs with.
std::vector<std::string> sync_commit_options(std::filesystem::path const& work);

// The message for the staged changes git listed ("--name-status -M"); the
// default message when listing them failed.
std::string sync_commit_text(platform::Result<std::string> const& name_status);

}  // namespace app::git_sync
