// Loading one workspace folder into a `ProfileSnapshot`: its collections
// (profile-managed copies and linked folders, unless deferred), environments,
// globals, history and favourites, with secrets and device paths put back
// from the machine-local overlays (`load_workspace_collections`); the
// selection of each collection's environment from a session's map
// (`apply_collection_environments`); and the handing over of the shared
// collection list (`share_collections`, `take_shared_collections`).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/snapshot.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"

namespace app::storage::tree_read {

struct ReadLinkedFolder;

// Replaces the snapshot's globals, history and favourites and, unless
// `defer_collections`, its collections. The active environment id is left
// unset for the session reader to fill. `linked_read_ahead` as for
// `load_linked_collections`.
void load_workspace_collections(std::filesystem::path const& root, std::string_view workspace_id,
                                bool defer_collections, ProfileSnapshot& snapshot, LoadErrors& errors,
                                std::vector<ReadLinkedFolder>* linked_read_ahead = nullptr);
// The same with the overlays read by the caller just before, which this
// load is the first reader of.
void load_workspace_collections(std::filesystem::path const& root, std::string_view workspace_id,
                                bool defer_collections, ProfileSnapshot& snapshot, LoadErrors& errors,
                                OverlayFiles const& overlays,
                                std::vector<ReadLinkedFolder>* linked_read_ahead = nullptr);

// Every collection of one workspace: the profile-managed copies below its
// "collections" folder and then the linked folders its document names,
// sorted by order, then id byte by byte.
// Before a load reads linked folders: the folder renames that a process
// which is gone left half done are finished or taken back (see
// folder_moves.h), and the window is told which.
void settle_folder_moves_left(std::filesystem::path const& root);

// At a switch, `window_holds` the changes this process's saves of the
// workspace could not write: the window puts them back itself.
std::vector<domain::collection::RequestCollection> read_workspace_collection_trees(
    std::filesystem::path const& root, std::string_view workspace_id, LinkedOverlays const& overlays,
    LoadErrors& errors, std::vector<ReadLinkedFolder>* linked_read_ahead = nullptr,
    bool window_holds = false);

// Each collection selects the environment the map names for it when it has
// one with exactly that id; every other collection selects none.
void apply_collection_environments(std::vector<domain::collection::RequestCollection>& collections,
                                   std::map<std::string, std::string> const& environment_ids);

// A new shared handle to the list, which `take_shared_collections` can take
// back without a copy while the handle is the only one.
SharedCollections share_collections(std::vector<domain::collection::RequestCollection> collections);

// The list itself when this is the only handle to a list made by
// `share_collections`, else a copy.
std::vector<domain::collection::RequestCollection> take_shared_collections(SharedCollections shared);

}  // namespace app::storage::tree_read
