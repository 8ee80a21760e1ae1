// What a load could not read inside a workspace folder, remembered for the
// storage writer so that the next save's pruning leaves it on disk: the
// collection of a damaged "opencollection.yml", the folder of a damaged
// "folder.yml", and every other file or folder that failed. Each read of an
// area (a folder or file of the workspace) replaces what the last read of
// that area left.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "app/storage/tree_read/load_error.h"

namespace app::storage::tree_read {

// The paths the errors leave unloaded at or below one of the areas.
std::vector<std::filesystem::path> unloaded_paths_of(std::span<std::filesystem::path const> areas,
                                                     std::span<LoadError const> errors);

// Replaces the storage writer's notes for the areas with what the errors name.
// The start-up code calls it after reading a workspace's collections folder.
void keep_unloaded_files(std::filesystem::path const& root, std::span<std::filesystem::path const> areas,
                         std::span<LoadError const> errors);

}  // namespace app::storage::tree_read
