// Writing the profile into a sync tree (`export_sync_tree`): for a workspace
// branch the manifest, the workspace's own files and the ticked parts
// (history, favourites, collections), and, only when a key is given and
// environments are ticked, its environment files, globals and their secret
// values sealed under the workspace's data key with the key file beside
// them; for the settings branch every profile file outside "workspaces".
// Files are copied as they are; nothing is converted but what is sealed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kManifestName = "velmor.json";
inline constexpr std::string_view kWorkspacesName = "workspaces";
inline constexpr std::string_view kHistoryName = "history";
inline constexpr std::string_view kFavoritesName = "favorites";
inline constexpr std::string_view kCollectionsName = "collections";
inline constexpr std::string_view kEnvironmentsName = "environments";
inline constexpr std::string_view kGlobalsName = "globals.yml";
inline constexpr std::string_view kKeyFileName = "encryption.json";
inline constexpr std::string_view kSealedSecretsName = "environments/secrets.json";

// The files an export wrote or found already holding what it would write,
// and the folders it made or found; paths as `target / ...`.
// Hashed: an export of a history folder records and looks up thousands.
struct PathHash {
    std::size_t operator()(std::filesystem::path const& path) const {
        return std::filesystem::hash_value(path);
    }
};
struct ExportedPaths {
    std::unordered_set<std::filesystem::path, PathHash> files;
    std::unordered_set<std::filesystem::path, PathHash> folders;
};

// Writes the tree into `target` (made with its parents), neither emptying
// it first nor running git. A file that already holds its bytes is not
// written again; a link or anything else in the way of a file or folder is
// removed, never written through. `profile` is "<data root>/profile"; the
// secret overlay of environments is read from the same data root's "local"
// folder.
platform::Result<void> export_sync_tree(std::filesystem::path const& profile,
                                        std::filesystem::path const& target,
                                        domain::sync::SyncScope const& scope,
                                        std::optional<std::string> const& workspace_folder,
                                        std::optional<domain::sync::EnvKey> const& key,
                                        ExportedPaths* exported = nullptr);

// Removes below `target` (but ".git" at its top) every file and link that
// `kept` does not hold, and each folder that is left empty and not kept.
platform::Result<void> prune_export_target(std::filesystem::path const& target, ExportedPaths const& kept);

// Creates `target` with its parents, then copies real folders (never links)
// recursively and everything else as a file; the first failure stops it.
platform::Result<void> copy_dir_all(std::filesystem::path const& source, std::filesystem::path const& target);

// Names of the real folders / the regular files of `folder` (links are
// neither) that are valid UTF-8, in byte order; an unlistable folder lists
// as empty.
std::vector<std::string> list_subfolders(std::filesystem::path const& folder);
std::vector<std::string> list_files(std::filesystem::path const& folder);

// The string at extensions / velmor / id of the YAML text.
std::optional<std::string> environment_id_of(std::string_view text);

// The entries of the environment secret overlay under `data_root` that
// belong to one of the environments: keys beginning "environment/<id>." or
// holding "/environment/<id>.". A missing or unreadable overlay selects none.
std::map<std::string, std::string> select_environment_secrets(
    std::filesystem::path const& data_root, std::vector<std::string> const& environment_ids);

}  // namespace app::git_sync
