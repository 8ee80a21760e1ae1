// The merges of one workspace's synchronised lists: a three-way merge of
// this machine's snapshot with the remote one against their last common
// base (`merge_snapshots`), and a two-way merge without a base that matches
// entries by fingerprint (`merge_snapshots_two_way`). Every conflict ends in
// one version by fixed rules that favour this machine; a remote version
// that replaces a local one gets this machine's secrets back
// (`adopt_local_state`). Pure computation on values.
#pragma once

#include <vector>

#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/sync/snapshot.h"

namespace domain::sync {

using collection::CollectionItem;
using collection::RequestCollection;
using collection::SavedRequest;

enum class FingerprintForm { signature, header };

// Stable, newest first. Entries are large, so each is moved once into place
// rather than about log n times by a sort; a list already in order is left
// as it is.
void newest_first(std::vector<SavedRequest>& list);
void newest_first(collection::EntryList& list);

// The incoming request with what it lacks filled in from the local copy: the
// kept response, empty values of sensitive headers, empty auth secrets and a
// blank stored OAuth 2.0 token. Never overwrites a value it carries.
SavedRequest adopt_local_state(SavedRequest incoming, SavedRequest const& local);

// One request's two versions, with their base when there is one.
SavedRequest merge_request_versions(SavedRequest local, SavedRequest remote, SavedRequest const* base);

// Entries matched by id: local order first, then what only the remote has.
std::vector<SavedRequest> merge_list_three_way(std::vector<SavedRequest> local,
                                               std::vector<SavedRequest> remote,
                                               std::vector<SavedRequest> const& base);

// Entries matched by fingerprint; the newer of a pair wins. With `sort`,
// newest first.
std::vector<SavedRequest> merge_list_two_way(std::vector<SavedRequest> local,
                                             std::vector<SavedRequest> remote, FingerprintForm form,
                                             bool sort);

// Items matched across the whole workspace by id, so moves between folders
// and collections are recognised; collections by id.
std::vector<RequestCollection> merge_collections_three_way(std::vector<RequestCollection> local,
                                                           std::vector<RequestCollection> remote,
                                                           std::vector<RequestCollection> base);

// Requests by header fingerprint, folders by id; requests first, then folders.
std::vector<CollectionItem> merge_items_two_way(std::vector<CollectionItem> local,
                                                std::vector<CollectionItem> remote);

SyncSnapshot merge_snapshots(SyncSnapshot local, SyncSnapshot remote, SyncSnapshot base);
SyncSnapshot merge_snapshots_two_way(SyncSnapshot local, SyncSnapshot remote);

}  // namespace domain::sync
