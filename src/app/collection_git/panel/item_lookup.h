// The collection item a changed file stores: the request or folder whose id
// the file's path inside its collection's folder gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {
class VelmorApp;
}

namespace app::collection_git {

// Path ids repeat across collections: an item is known by both.
struct ItemLocation {
    std::string collection_id;
    std::string item_id;
};

// None without a status (no target), or when no collection holding the file
// has an item with either id the path gives ("oc-" and the path relative to
// the collection's folder, and without a leading "items/").
std::optional<ItemLocation> item_location_for_path(VelmorApp const& app, std::string_view path);
std::optional<std::string> item_for_path(VelmorApp const& app, std::string_view path);

}  // namespace app::collection_git
