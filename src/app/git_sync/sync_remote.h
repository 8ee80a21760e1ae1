// The profile's configured sync remote, "local/sync-remote.json"
// (`load_sync_remote`): read once at start-up; profile sync writes it
// through the storage writer (`save_sync_remote`), owner-only since the URL
// may carry a password.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/storage/tree_read/load_error.h"
#include "domain/sync/records.h"

namespace app::git_sync {

inline constexpr std::string_view kSyncRemoteFileName = "sync-remote.json";

std::filesystem::path sync_remote_path(std::filesystem::path const& data_root);

// None when the file is missing, unreadable or does not read as a remote.
std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root);
// The same, with what failed recorded against the file; a damaged file is
// renamed "<name>.unreadable" first, as its URL may carry the only copy of a
// password.
std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root,
                                                         storage::tree_read::LoadErrors& errors);

// The repository's bare name: trailing "/" and ".git" removed, then the
// text after the last "/", ":" or backslash.
std::string sync_repo_name(std::string_view url);

// The URL as shown: a password in its user part becomes "***".
std::string display_sync_url(std::string_view url);

// Posts the write of the record, or of null for none.
void save_sync_remote(std::filesystem::path const& data_root,
                      std::optional<domain::sync::SyncRemote> const& remote);

}  // namespace app::git_sync
