#include "app/git_sync/sync_remote.h"

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"

namespace app::git_sync {

std::filesystem::path sync_remote_path(std::filesystem::path const& data_root) {
    return storage::root::local_dir(data_root) / kSyncRemoteFileName;
}

std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root) {
    auto bytes = storage::root::read_profile_file(sync_remote_path(data_root));
    if (!bytes) return std::nullopt;
    auto remote = domain::sync::read_sync_remote(*bytes);
    if (!remote) return std::nullopt;
    return std::move(*remote);
}

}  // namespace app::git_sync
