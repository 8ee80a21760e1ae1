// The sync bases of this machine, "local/sync-bases.json": per remote URL
// and workspace branch the commit this machine last agreed with and the
// scope synchronised then. The pull merges against it, the push checks it.
// Every lookup and save reads the file afresh; nothing is cached.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/storage/root/atomic_write.h"
#include "domain/sync/records.h"

namespace app::git_sync {

inline constexpr std::string_view kSyncBasesFileName = "sync-bases.json";

struct LoadedBase {
    std::string commit;
    // None for an entry of the older, bare-commit shape.
    std::optional<domain::sync::SyncScope> scope;

    bool operator==(LoadedBase const&) const = default;
};

std::filesystem::path sync_bases_path(std::filesystem::path const& data_root);

// "<url>#<branch>".
std::string sync_base_key(std::string_view url, std::string_view branch);

// The whole map; empty for a missing, unreadable or malformed file. A
// malformed one is renamed aside, and `problem` says so with where it went.
domain::sync::SyncBases read_sync_bases(std::filesystem::path const& data_root,
                                        std::string* problem = nullptr);

std::optional<LoadedBase> load_sync_base(std::filesystem::path const& data_root, std::string_view url,
                                         std::string_view branch, std::string* problem = nullptr);

// Replaces the entry with the commit and scope and writes the whole map
// atomically (0600: its keys hold the URL), so a crash leaves the old map.
// Failures are ignored; the caller carries on.
void save_sync_base(std::filesystem::path const& data_root, std::string_view url, std::string_view branch,
                    std::string_view commit, domain::sync::SyncScope const& scope,
                    storage::root::WriteSteps const& steps = {});

}  // namespace app::git_sync
