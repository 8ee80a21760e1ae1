/*
 * Keeps a small JSON map on disk from a remote URL and branch to the commit and scope last
 * synchronised. `load_sync_base` and `save_sync_base` both go through `read_sync_bases`, which
 * turns a file it cannot use into an empty map. A save is therefore a read, a change of one entry
 * and a rewrite of the whole file.
 */
#include "app/git_sync/bases.h"

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/set_aside.h"
#include "platform/records/read.h"

namespace app::git_sync {

std::filesystem::path sync_bases_path(std::filesystem::path const& data_root) {
    return storage::root::local_dir(data_root) / kSyncBasesFileName;
}

std::string sync_base_key(std::string_view url, std::string_view branch) {
    std::string key(url);
    key += '#';
    key += branch;
    return key;
}

domain::sync::SyncBases read_sync_bases(std::filesystem::path const& data_root, std::string* problem) {
    auto const path = sync_bases_path(data_root);
    auto bytes = storage::root::read_profile_file(path);
    // No `problem` is set here, so a first run without the file stays silent.
    if (!bytes) return {};
    auto bases = platform::records::read_json_bytes<domain::sync::SyncBases>(*bytes);
    if (bases) return std::move(*bases);
    // The next save writes a map of its one entry: the damaged one is kept
    // aside first, and said.
    auto said = domain::persistence::set_aside_noting(
        path, path.string() + ": " + domain::persistence::without_quoted_strings(bases.error().message));
    // Optional for the caller; the damaged file is set aside either way.
    if (problem) *problem = std::move(said);
    return {};
}

std::optional<LoadedBase> load_sync_base(std::filesystem::path const& data_root, std::string_view url,
                                         std::string_view branch, std::string* problem) {
    auto bases = read_sync_bases(data_root, problem);
    auto it = bases.find(sync_base_key(url, branch));
    if (it == bases.end()) return std::nullopt;
    // An entry is either a bare commit string or a full record. The bare form has no scope, and
    // `nullopt` lets the caller tell that from a recorded one.
    if (auto const* bare = std::get_if<std::string>(&it->second)) return LoadedBase{*bare, std::nullopt};
    auto const& recorded = std::get<domain::sync::SyncBase>(it->second);
    return LoadedBase{recorded.sha, recorded.scope};
}

void save_sync_base(std::filesystem::path const& data_root, std::string_view url, std::string_view branch,
                    std::string_view commit, domain::sync::SyncScope const& scope,
                    storage::root::WriteSteps const& steps) {
    // Starts from the stored map so that entries for other remotes and branches survive the
    // rewrite. An entry in the bare form is replaced by a full record.
    auto bases = read_sync_bases(data_root);
    bases[sync_base_key(url, branch)] = domain::sync::SyncBase{std::string(commit), scope};
    (void)storage::root::write_managed_file(sync_bases_path(data_root), domain::sync::sync_bases_text(bases),
                                            storage::root::FileAccess::owner_only, steps);
}

}  // namespace app::git_sync
