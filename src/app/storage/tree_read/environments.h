// Reading the profile's environment files: one file (`read_environment_file`),
// a folder of them sorted by order and id (`read_environments`) and the
// workspace globals (`read_globals`), with secret values put back from the
// environment-secret overlay. Failures are recorded and the file left out.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/storage/root/removal_journal.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/opencollection/variables.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

using SecretMap = domain::persistence::secret_overlay::FieldMap;

inline constexpr std::string_view kDefaultEnvironmentName = "Environment";
inline constexpr std::string_view kDefaultGlobalsName = "Globals";

// One YAML document with its `extensions.velmor` entry; a missing file is
// not recorded.
std::optional<domain::opencollection::EnvironmentFile> read_environment_file(
    std::filesystem::path const& path, LoadErrors& errors);

// The file's rows as stored variables (local flag clear), ready for the
// secret merge.
std::vector<domain::persistence::secret_overlay::StoredVar> env_vars_from_file(
    std::vector<domain::opencollection::OpenCollectionVar> const& rows);

// Every ".yml" file below the folder; secrets under "<prefix>environment/<id>".
// Of two files holding one id, the one the journal of a save cut short
// shows as the newer copy, else the one written last.
std::vector<domain::variables::Environment> read_environments(std::filesystem::path const& folder,
                                                              std::string_view key_prefix,
                                                              SecretMap const& secrets, LoadErrors& errors);
// The same over the folders of copies of one collection.
std::vector<domain::variables::Environment> read_environments(std::span<std::filesystem::path const> folders,
                                                              std::string_view key_prefix,
                                                              SecretMap const& secrets, LoadErrors& errors,
                                                              root::RemovalJournal const* journal = nullptr);

// Replaces the set's globals when the file reads; leaves the set otherwise.
// Globals belong to one workspace, so their secrets sit under an owner key
// that the writer chooses and the caller passes in.
void read_globals(std::filesystem::path const& path, std::string_view secret_owner, SecretMap const& secrets,
                  EnvironmentSet& set, LoadErrors& errors);

}  // namespace app::storage::tree_read
