/*
 * Prunes the layout's expanded ids in place against the profile's current collection list.
 */
#include "app/library/tree_state.h"

#include <algorithm>

#include "app/library/sidebar_rows.h"
#include "domain/collection/tree.h"

namespace app::library {

// With an empty list `none_of` is true for every id, so only the favourites marker survives: call
// it once the collections are loaded.
void live_collection_ids(VelmorApp& app) {
    auto const& list = app.profile.collection_list();
    std::erase_if(app.layout.expanded_collections, [&](auto const& id) {
        if (id == kFavoritesId) return false;
        return std::none_of(list.begin(), list.end(), [&](auto const& c) {
            return c.id == id || domain::collection::find_folder(c.items, id) != nullptr;
        });
    });
}

}  // namespace app::library
