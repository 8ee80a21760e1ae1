// Another API client's own data picked as an import source: a Yaak
// database, a folder of Yaak's per-object files, or Insomnia's local data
// folder. The probe tells whether a picked path is one of these; the import
// brings every workspace of the store into one result through the Yaak and
// Insomnia readers and importers. Only reads; no state kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "platform/result.h"

namespace domain::import::native_store {

inline constexpr std::string_view kNoYaakWorkspaceFile =
    "No Yaak workspace file (yaak.<id>.yaml) found in this folder";
inline constexpr std::string_view kNoWorkspacesFound = "No workspaces found in ";
// Object files this many folders below the store folder still count.
inline constexpr int kYaakSearchDepth = 4;

struct NativeStore {
    enum class Kind : std::uint8_t { YaakDatabase, InsomniaData, YaakSyncFolder };
    Kind kind = Kind::YaakDatabase;
    // The database file, or the store's folder.
    std::filesystem::path path;
    bool operator==(NativeStore const&) const = default;
};

// "yaak.<...>.yaml", ".yml" or ".json", exact case.
bool is_yaak_object_file_name(std::string_view name);

// Never fails: a path that cannot be examined is no store.
std::optional<NativeStore> probe_folder(std::filesystem::path const& path);

// The Yaak object files in and below `folder`, in path order; folders named
// "node_modules" or ".git" are not entered, nor any folder twice.
std::vector<std::filesystem::path> find_yaak_object_files(std::filesystem::path const& folder);

platform::Result<ImportResult> import_workspace(NativeStore const& store);

}  // namespace domain::import::native_store
