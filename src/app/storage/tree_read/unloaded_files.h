// What a load could not read inside a workspace folder, remembered for the
// storage writer so that the next save's pruning leaves it on disk: the
// collection of a damaged "opencollection.yml", the folder of a damaged
// "folder.yml", and every other file or folder that failed.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/storage/tree_read/load_error.h"

namespace app::storage::tree_read {

// The paths the errors leave unloaded inside the workspace folder.
std::vector<std::filesystem::path> unloaded_paths_of(std::filesystem::path const& workspace_folder,
                                                     std::span<LoadError const> errors);

// Notes them with the storage writer's bookkeeping for the data root.
void keep_unloaded_files(std::filesystem::path const& root, std::string_view workspace_id,
                         std::span<LoadError const> errors);

}  // namespace app::storage::tree_read
