// The manifest and workspace documents as a save writes them: the existing
// manifest kept while it is sound (a fresh one with a new profile id
// otherwise), and one workspace document per workspace in list order, with
// the linked collections of the active workspace taken from memory and
// those of every other workspace kept from its file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <span>
#include "app/storage/documents/profile_documents.h"
#include "app/storage/root/plan.h"

#include "app/storage/snapshot.h"

namespace app::storage::documents {

// The manifest a save writes over `existing` (the current file's bytes, if
// it could be read); none only when no new profile id can be made.
std::optional<ProfileManifest> manifest_for_save(std::optional<std::string_view> existing);
void plan_manifest(std::filesystem::path const& root, root::TreeWritePlan& plan);

// The order values a save gives the workspace's collections, in their list
// order: managed and linked ones are numbered as one list, so that the next
// load puts them back in the same sequence.
std::vector<std::int64_t> collection_orders(
    std::span<domain::collection::RequestCollection const> collections);

// One entry per collection with a source folder, its path as UTF-8 text
// (invalid sequences replaced by U+FFFD), with its order.
std::vector<LinkedCollection> linked_collections_of(
    std::vector<domain::collection::RequestCollection> const& collections);

// `order` is 1000 times the position counted from 1.
std::vector<WorkspaceDocument> workspace_documents_for_save(std::filesystem::path const& root,
                                                            ProfileSnapshot const& snapshot);
void plan_workspace_documents(std::filesystem::path const& root, ProfileSnapshot const& snapshot,
                              root::TreeWritePlan& plan);

}  // namespace app::storage::documents
