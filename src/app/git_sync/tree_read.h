// Reading a sync tree back (`read_sync_tree`) into the `SyncSnapshot` that
// the merges compare: its history, favourites and collections, read with
// the profile's own strict readers; this machine's side of a merge
// (`snapshot_local_tree`, an export read back); and the tree's key file
// (`read_key_file`).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "domain/sync/snapshot.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kCorruptSyncedProfile = "Corrupt synced profile: ";

// None when the folder has no "velmor.json"; "Corrupt synced profile:
// <error>" when anything in it does not read.
platform::Result<std::optional<domain::sync::SyncSnapshot>> read_sync_tree(
    std::filesystem::path const& folder);

// The profile exported without a key to a private temporary folder and
// read back; none when anything fails. The folder is removed either way.
std::optional<domain::sync::SyncSnapshot> snapshot_local_tree(std::filesystem::path const& profile,
                                                              domain::sync::SyncScope const& scope,
                                                              std::string const& workspace_folder);

// The folder's "encryption.json"; none when missing or unreadable.
std::optional<domain::sync::KeyFile> read_key_file(std::filesystem::path const& folder);

}  // namespace app::git_sync
