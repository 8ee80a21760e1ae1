// Environment files of a save: the profile's own (workspace environments, the
// globals, environments of profile-managed collections), produced whole with
// their id and order, and those of a linked collection, rewritten only when
// their content changed, with machine-local variables in a ".local.yml"
// sibling that git is told to ignore, and stale files listed for removal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "app/storage/root/plan.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/profile_yaml.h"
#include "domain/variables/env_var.h"

namespace app::storage::tree_write {

using domain::variables::Environment;
using domain::variables::EnvVar;
using root::TreeWritePlan;

inline constexpr std::string_view kLocalIgnoreLine = "*.local.yml";

// Splits the secrets off under the owner key into the overlay and plans the
// profile-managed document; one that cannot be produced is refused in the
// plan, naming it, and its failure returned.
platform::Result<void> write_environment_file(TreeWritePlan& plan, std::filesystem::path const& path,
                                              std::string_view name, domain::variables::EnvRows const& vars,
                                              std::string_view id, std::int64_t order,
                                              std::string_view owner_key,
                                              OverlayAccumulator& environment_secrets);

// Every environment under "<folder>/environments", named "<slug>--<id>.yml",
// with fresh orders; the owner key is the prefix, "environment/" and the id.
void write_environment_files(TreeWritePlan& plan, std::filesystem::path const& folder,
                             std::span<Environment const> environments, std::string_view key_prefix,
                             OverlayAccumulator& environment_secrets);

// The environments of a linked collection, in its own "environments" folder.
void write_linked_environments(TreeWritePlan& plan, std::filesystem::path const& collection_folder,
                               std::string_view collection_id, std::span<Environment const> environments,
                               OverlayAccumulator& environment_secrets);

// The "name" and "variables" document, planned with the given access, or
// refused as above.
platform::Result<void> write_variables_document(TreeWritePlan& plan, std::filesystem::path const& path,
                                                std::string_view name, std::span<StoredVar const> rows,
                                                root::FileAccess access = root::FileAccess::shared);

}  // namespace app::storage::tree_write
