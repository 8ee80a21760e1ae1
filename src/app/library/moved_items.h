// What follows the folders and requests of a collection when their ids
// change: a folder renamed where ids follow the path ("oc-folder-<path>",
// "oc-<path>"), or a collection moved into a folder of its own. The open
// and reopenable tabs, the runner tabs with their selection, folding and
// results, the sidebar's open folders, marks and menus, the scripts panel's
// folder and the disk conflict all take the new ids (`follow_moved_items`).
// A start that reads a session from before such a move finds the moved
// requests by their files (`find_moved_requests`).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"

namespace app {
class VelmorApp;
}

namespace app::library {

// Old id to new id.
using MovedIds = std::map<std::string, std::string, std::less<>>;

// The ids of every folder and request below, depth first.
std::vector<std::string> item_ids(std::vector<domain::collection::CollectionItem> const& items);

// The same walk of one tree before and after its ids changed: each id that
// became another.
MovedIds moved_ids(std::vector<std::string> const& before, std::vector<std::string> const& after);

// Everything the window keeps of the collection's items under old ids
// takes the new ones; ids of other collections are left alone, since path
// ids repeat across collections.
void follow_moved_items(VelmorApp& app, std::string_view collection_id, MovedIds const& moved);

// What a collection held before it was read again.
struct ReadAgain {
    std::string_view collection_id;
    std::vector<domain::collection::CollectionItem> const& before;
};

// Once the collections are read: a tab whose request is no longer under its
// id in its linked collection, while the folder it lay in is gone too, takes
// the request of that collection in a file of the same name that holds what
// the tab last agreed with: the one whose path ends most like the old one,
// and none when two do alike. The folders that request's path says moved
// bring the rest along (`follow_moved_items`). After a collection is read
// again only a request new in it is taken.
void find_moved_requests(VelmorApp& app, std::optional<ReadAgain> again = std::nullopt);

}  // namespace app::library
