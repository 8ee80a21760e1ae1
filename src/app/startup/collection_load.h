// The two background loads of the active workspace's collections after the
// window has opened: the header load (`load_collection_headers`), which reads
// only each collection's root document so the sidebar can show names at
// once, and the full load (`load_collections`). Both return the collections
// sorted by order, then id, with every failure recorded; neither ever fails
// as a whole or touches the application.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/collection/model.h"

namespace app::startup {

inline constexpr std::string_view kCollectionHeadersLoadedMark = "collection headers loaded";
inline constexpr std::string_view kCollectionsLoadedMark = "collections loaded";

struct CollectionLoad {
    std::vector<domain::collection::RequestCollection> collections;
    storage::tree_read::LoadErrors errors;
};

// With `overlays`, the overlay files the profile's load read moments before
// serve in place of reading them again.
CollectionLoad load_collection_headers(std::filesystem::path const& root, std::string_view workspace_id,
                                       storage::tree_read::OverlayFiles const* overlays = nullptr);
CollectionLoad load_collections(std::filesystem::path const& root, std::string_view workspace_id,
                                storage::tree_read::OverlayFiles const* overlays = nullptr);

// One entry of the workspace document as a header: the placeholder when the
// folder or its "opencollection.yml" is missing, no folder or file, or a
// link; nothing when the file vanished before it was read (no failure) or
// does not read or parse (a failure). Secret values of its variables come
// from `environment_secrets`.
std::optional<domain::collection::RequestCollection> linked_collection_header(
    storage::documents::LinkedCollection const& entry,
    storage::tree_read::OverlayMap const& environment_secrets, storage::tree_read::LoadErrors& errors);

}  // namespace app::startup
