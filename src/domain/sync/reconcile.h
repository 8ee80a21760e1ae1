// Putting a merged result over this machine's live data after a pull: what
// was deleted here while the pull ran stays deleted, what was added here
// stays, unchanged entries keep this machine's full copy, and pulled secret
// values left empty take this machine's values. Also taking over pulled
// environments. Pure computation on values; the apply step of a pull calls
// these with the snapshot exported when the pull started ("exported") and
// the lists the application holds now ("local", "live").
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"

namespace domain::sync {

using collection::CollectionItem;
using collection::RequestCollection;
using collection::SavedRequest;
using request::EnvVar;
using variables::Environment;

// Item id to the first item with that id in pre-order; the items must
// outlive the index.
using ItemIndex = std::unordered_map<std::string, CollectionItem const*>;

// Adds every folder and request of the tree, a folder before its children;
// an id already present keeps its first item.
void index_items_by_id(std::vector<CollectionItem> const& items, ItemIndex& index);

// Drops items deleted here since the export, gives unchanged requests this
// machine's live copy and adopts the others against it; folder variables go
// through reconcile_variables.
std::vector<CollectionItem> reconcile_items(std::vector<CollectionItem> items, ItemIndex const& exported,
                                            ItemIndex const& live);

// This machine's list when the merge changed nothing against the export;
// otherwise the merged list with empty secret values taken from it.
std::vector<EnvVar> reconcile_variables(std::vector<EnvVar> const& merged,
                                        std::vector<EnvVar> const* exported,
                                        std::vector<EnvVar> const& local);

// For history and favourites.
std::vector<SavedRequest> restore_local_entries(std::vector<SavedRequest> const& merged,
                                                std::vector<SavedRequest> const& exported,
                                                std::vector<SavedRequest> const& local);

// What `restore_local_entries` needs of the merged and exported lists, found
// ahead (off the UI thread): the exported ids, and for each merged entry
// whether the export held it with exactly these fields.
struct ExportedEntries {
    std::unordered_set<std::string> ids;
    std::vector<bool> unchanged;
};
ExportedEntries index_exported_entries(std::vector<SavedRequest> const& merged,
                                       std::vector<SavedRequest> const& exported);

// The same result, taking the entries out of both lists instead of copying
// them; an adopted entry has its derived texts recomputed.
std::vector<SavedRequest> restore_local_entries(std::vector<SavedRequest>&& merged,
                                                ExportedEntries const& exported,
                                                std::vector<SavedRequest>&& local);
collection::EntryList restore_local_entries(std::vector<SavedRequest>&& merged,
                                            ExportedEntries const& exported, collection::EntryList&& local);

// The new collection list: folder-linked collections untouched, profile
// collections from the merge with this machine's environments and local
// fields, and what was created here while the pull ran grafted in.
std::vector<RequestCollection> reconcile_collections(std::vector<RequestCollection> const& merged,
                                                     std::vector<RequestCollection> const& exported,
                                                     std::vector<RequestCollection> const& local);

// Adds to `output` the items of one profile collection that the export did
// not know, inside their folder when it is still there.
void graft_local_items(std::vector<CollectionItem> const& items, std::optional<std::string> const& parent_id,
                       std::string const& collection_id, ItemIndex const& export_index,
                       std::vector<RequestCollection>& output);

// Appends a copy of `item` to the children of the first folder with that id.
bool insert_into_folder(std::vector<CollectionItem>& items, std::string const& folder_id,
                        CollectionItem const& item);

// A folder keeps only the children whose ids the index lacks, at any depth.
CollectionItem prune_items(CollectionItem item, ItemIndex const& index);

// Empty secret values of `pulled` take the first non-empty local value of
// the same key.
void restore_secret_values(std::vector<EnvVar> const& local, std::vector<EnvVar>& pulled);

// Replaces or appends each pulled environment by id; the names of those that
// are new or differ, in pulled order.
std::vector<std::string> merge_pulled_environments(std::vector<Environment>& local,
                                                   std::vector<Environment> pulled);

}  // namespace domain::sync
