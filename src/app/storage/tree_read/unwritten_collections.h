// At a load of a workspace's collections: what the saves kept of linked
// collections whose change the disk refused (see unwritten_changes.h) goes
// in place of each one read from a folder that nobody has touched since,
// and those collections count as refused again, so the window keeps them
// until a save writes them. One whose folder changed since is read from it,
// and the load says its change was not put back.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"

namespace app::storage::tree_read {

inline constexpr std::string_view kChangeNotPutBack =
    "a change the disk refused before was not put back, as the folder changed since";

void restore_unwritten_collections(std::filesystem::path const& root, std::string_view workspace_id,
                                   LinkedOverlays const& overlays,
                                   std::vector<domain::collection::RequestCollection>& collections,
                                   LoadErrors& errors);

}  // namespace app::storage::tree_read
