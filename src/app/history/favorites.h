// The favourites of the workspace: whether the active request is one (by
// its header signature text, keys and values only), starring and unstarring
// it with the status line's message, each saved. A blank URL makes them do
// nothing.
#pragma once

#include <string_view>

namespace app {
class VelmorApp;
}

namespace app::history {

inline constexpr std::string_view kFavoriteName = "Favorite";
inline constexpr std::string_view kAddedToFavorites = "Added to favorites: ";
inline constexpr std::string_view kRemovedFromFavorites = "Removed from favorites: ";

bool active_request_is_favorite(VelmorApp const& app);
void toggle_favorite(VelmorApp& app);
void add_active_request_to_favorites(VelmorApp& app);

}  // namespace app::history
