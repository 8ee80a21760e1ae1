// Making collections from the typed name (the `NewCollection` field) and
// saving a copy of the active request into a collection or one of its
// folders. New collections get a folder of their own at once, so what is
// added to them carries path ids.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/velmor_app.h"

namespace app::library {

inline constexpr std::string_view kCreatedCollection = "Created new collection";
inline constexpr std::string_view kCollectionRequestName = "Collection Request";

inline std::string added_request(std::string_view collection) {
    return "Added request to collection: " + std::string(collection);
}
inline std::string updated_request(std::string_view collection) {
    return "Updated request in collection: " + std::string(collection);
}

// The new collection's id; none (and no change) for a blank name.
std::optional<std::string> create_collection(VelmorApp& app);
void create_collection_from_input(VelmorApp& app);
// Saves the active request into the new collection unless its URL is blank.
void create_collection_with_request(VelmorApp& app);
// A blank URL does nothing. The active tab then belongs to the copy.
void add_request_to_collection(VelmorApp& app, std::string_view collection_id,
                               std::optional<std::string_view> folder_id);

}  // namespace app::library
