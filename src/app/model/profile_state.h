// The in-memory profile that `VelmorApp` owns (`ProfileState`): workspaces
// and the active one, the active workspace's collections behind a shared,
// copied-on-write handle, its environments, its history and favourites as
// lists of shared entries, the cookie jar, and the collections of the
// workspaces left while the disk refused a change of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/storage/snapshot.h"
#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/cookies/jar.h"

namespace app::model {

using CollectionList = std::vector<domain::collection::RequestCollection>;

// A workspace left while a change of its collections may not be on disk:
// the collections and renames as the window held them, and the save posted
// as it left.
struct LeftWorkspace {
    std::shared_ptr<CollectionList const> collections;
    std::vector<storage::FolderMove> folder_moves;
    std::uint64_t left_with = 0;
};

struct ProfileState {
    std::vector<storage::WorkspaceSummary> workspaces;
    std::optional<std::string> active_workspace;
    // Shared with the saves in flight; `collections_mut` copies it first
    // when someone else still holds it.
    std::shared_ptr<CollectionList const> collections = std::make_shared<CollectionList const>();
    // Raised by every `collections_mut` to a mark no state of the process
    // had before, so views and the storage writer can tell an unchanged list.
    std::uint64_t collections_version = 0;
    storage::EnvironmentSet environments;
    // Newest first. Saves share the entries; see `EntryList`.
    domain::collection::EntryList history;
    domain::collection::EntryList favorites;
    domain::cookies::CookieJar cookie_jar;
    // Folders of linked collections renamed here whose saves are not yet
    // known to be written, oldest first.
    std::vector<storage::FolderMove> folder_moves;
    // By workspace id; see `library::keep_left_workspace`.
    std::map<std::string, LeftWorkspace> left_workspaces;

    CollectionList const& collection_list() const { return *collections; }
    CollectionList& collections_mut();
};

}  // namespace app::model
