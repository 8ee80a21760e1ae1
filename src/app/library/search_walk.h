// The sidebar search's results walked with the keyboard: Up and Down in the
// search field move a pick over the requests the list shows for the query
// (in the Collections and Project views the requests of folded collections
// and folders too, which open to show the pick), Enter opens the picked
// request and F2 renames it. The key dispatcher calls these; the request
// rows ask `search_picked` to mark the pick.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/library/sidebar_state.h"
#include "app/velmor_app.h"

namespace app::library {

// The pick while it holds: the search field has the keys and its query is
// the one the pick was made for.
std::optional<SearchPick> current_search_pick(VelmorApp const& app);
// Whether the row of that request (in that collection; none for a history
// row) is the pick.
bool search_picked(VelmorApp const& app, std::optional<std::string> const& collection_id,
                   std::string_view request_id);
// One result down (1) or up (-1), round from the last to the first; false
// when the search field does not have the keys or nothing matches.
bool move_search_pick(VelmorApp& app, int step);
// Enter: the picked request opens as a click on its row opens it.
bool open_search_pick(VelmorApp& app);
// F2: the rename of the picked request of a collection.
bool rename_search_pick(VelmorApp& app);

}  // namespace app::library
