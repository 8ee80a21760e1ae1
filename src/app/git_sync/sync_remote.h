// The profile's configured sync remote, "local/sync-remote.json"
// (`load_sync_remote`): read once at start-up; profile sync writes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "domain/sync/records.h"

namespace app::git_sync {

inline constexpr std::string_view kSyncRemoteFileName = "sync-remote.json";

std::filesystem::path sync_remote_path(std::filesystem::path const& data_root);

// None when the file is missing, unreadable or does not read as a remote.
std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root);

}  // namespace app::git_sync
