// The favourites of the workspace: whether the active request is one (by
// its header signature text, keys and values only), starring and unstarring
// it with the status line's message, each saved. A blank URL makes them do
// nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/collection/model.h"
#include "domain/response/record.h"

namespace app {
class VelmorApp;
}

namespace app::history {

inline constexpr std::string_view kFavoriteName = "Favorite";
inline constexpr std::string_view kAddedToFavorites = "Added to favorites: ";
inline constexpr std::string_view kRemovedFromFavorites = "Removed from favorites: ";

// A new record of the active request: a v7 id, the name, the response and
// the current time as its last use.
domain::collection::SavedRequest build_active_request_entry(
    VelmorApp const& app, std::string name, std::optional<domain::response::ParkedResponse> response);

bool active_request_is_favorite(VelmorApp const& app);
void toggle_favorite(VelmorApp& app);
void add_active_request_to_favorites(VelmorApp& app);

}  // namespace app::history
