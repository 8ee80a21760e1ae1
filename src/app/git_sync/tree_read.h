// Reading a sync tree back (`read_sync_tree`) into the `SyncSnapshot` that
// the merges compare: its history, favourites and collections, read with
// the profile's own strict readers; this machine's side of a merge
// (`snapshot_local_tree`, as an export would read back); and the tree's key file
// (`read_key_file`).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "domain/sync/snapshot.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kCorruptSyncedProfile = "Corrupt synced profile: ";

// The history and favourite entries that reads of sync trees parsed, by
// their path inside the tree and the file's bytes: the trees one pull reads
// (base, pulled head, this machine's side) hold mostly the same files, and
// a read given the cache parses only the files it has not seen as they are.
struct SyncTreeCache {
    struct Entry {
        std::string bytes;
        domain::collection::SavedRequest entry;
    };
    std::unordered_map<std::string, Entry> entries;
};

// A history or favourite file known before it lies in a tree: its path
// inside the tree ("history/..." or "favorites/...") and bytes.
struct KnownFile {
    std::string key;
    std::string bytes;
};

// Parses the files on worker threads as a read of a tree at `folder` would,
// and caches each that parses. A read of that tree then parses only what it
// finds different; files that do not parse are left to it.
void seed_sync_tree_cache(std::filesystem::path const& folder, std::vector<KnownFile> files,
                          SyncTreeCache& cache);

// None when the folder has no "velmor.json"; "Corrupt synced profile:
// <error>" when anything in it does not read.
platform::Result<std::optional<domain::sync::SyncSnapshot>> read_sync_tree(
    std::filesystem::path const& folder, SyncTreeCache* cache = nullptr);

// This machine's side as the export would give it read back; none when
// anything fails. The export goes to a private temporary folder, removed
// either way; history and favourites, which it would copy byte for byte,
// are read where they lie.
std::optional<domain::sync::SyncSnapshot> snapshot_local_tree(std::filesystem::path const& profile,
                                                              domain::sync::SyncScope const& scope,
                                                              std::string const& workspace_folder,
                                                              SyncTreeCache* cache = nullptr);

// The folder's "encryption.json"; none when missing or unreadable.
std::optional<domain::sync::KeyFile> read_key_file(std::filesystem::path const& folder);

}  // namespace app::git_sync
