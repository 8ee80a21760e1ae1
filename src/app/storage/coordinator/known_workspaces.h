// The workspaces this process knows per data root: those the loader listed
// (their workspace.json read cleanly) and those a save has written. Pruning
// removes the folder of a workspace only when it is known and has since left
// the list, so a folder that failed to load, or one written by a newer
// version, is never taken for a deleted workspace. Also the files and
// folders a load could not read: pruning leaves them, so nothing that failed
// to load is deleted by the next save.
#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace app::storage::coordinator {

void note_known_workspaces(std::filesystem::path const& root, std::span<std::string const> ids);

std::set<std::string> known_workspaces(std::filesystem::path const& root);

// Drops the paths noted at or below the areas, then notes the given ones.
void replace_unloaded_paths(std::filesystem::path const& root, std::span<std::filesystem::path const> areas,
                            std::span<std::filesystem::path const> paths);

std::set<std::filesystem::path> unloaded_paths(std::filesystem::path const& root);

}  // namespace app::storage::coordinator
