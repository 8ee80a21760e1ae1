// A collection's root file ("opencollection.yml" as the profile writes it)
// read strictly (`parse_collection_file`) or recording its failure
// (`read_collection_file`), and the putting back of secret variable values
// of a collection, its environments and its folders from the
// environment-secret overlay.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"
#include "domain/opencollection/collection.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

root::IoResult<domain::opencollection::CollectionFile> parse_collection_file(
    std::filesystem::path const& path);

// A missing file is not recorded.
std::optional<domain::opencollection::CollectionFile> read_collection_file(std::filesystem::path const& path,
                                                                           LoadErrors& errors);

// The root file of a folder of the profile's collections folder. A folder
// that holds files but no root file is a collection that lost it: recorded
// against the missing file's path, and its files stay on disk. Not when a
// save cut short was removing it or making it (see `RemovalJournal`).
std::optional<domain::opencollection::CollectionFile> read_profile_collection_file(
    std::filesystem::path const& folder, LoadErrors& errors, root::RemovalJournal const* journal = nullptr);

inline constexpr std::string_view kCollectionFileMissing =
    "the collection file is missing, so this collection is not shown; its files are left as they are";

// Collection variables under "collection/<id>", its environments under
// "collection/<id>/environment/<env id>", then every folder.
void merge_collection_secrets(domain::collection::RequestCollection& collection,
                              domain::persistence::secret_overlay::FieldMap const& secrets);

// Folder variables under "folder/<folder id>" ("collection/<id>/folder/<folder
// id>" in a linked collection), depth first.
void merge_folder_secrets(std::vector<domain::collection::CollectionItem>& items,
                          domain::persistence::secret_overlay::FieldMap const& secrets,
                          std::optional<std::string_view> linked_collection_id = std::nullopt);

}  // namespace app::storage::tree_read
