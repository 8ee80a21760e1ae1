// A collection on its way into a folder of its own: a linked collection of
// the saved workspace whose profile copy is still on disk, or whose folder
// this save makes. Its profile copy may go only once the folder is written
// whole and reads back with every item, and the workspace document names the
// folder only then; a save that fails takes back what it wrote into a folder
// it made.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "app/storage/root/plan.h"
#include "domain/collection/model.h"

namespace app::storage::tree_write {

// The profile copy of the collection in the workspace's collections folder
// ("<slug>--<id>" holding its collection file), or empty.
std::filesystem::path profile_copy_folder(std::filesystem::path const& data_root,
                                          std::string_view workspace_id, std::string_view collection_id);

// Plans the read-back of each moved collection and holds the workspace
// document back until it holds. Called once the collections are planned.
void plan_collection_moves(std::filesystem::path const& data_root, std::string_view workspace_id,
                           std::span<domain::collection::RequestCollection const> collections,
                           root::TreeWritePlan& plan);

}  // namespace app::storage::tree_write
