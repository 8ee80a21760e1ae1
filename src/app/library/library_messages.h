// The status texts of the sidebar's library actions.
#pragma once

#include <string>
#include <string_view>

namespace app::library {

// Views of string literals, so they stay valid for the whole run and can be kept without copying.
inline constexpr std::string_view kNewFolderName = "New Folder";
inline constexpr std::string_view kCreatedFolder = "Created new folder";
inline constexpr std::string_view kDeletedFolder = "Deleted folder";
inline constexpr std::string_view kDeletedCollection = "Deleted collection";
inline constexpr std::string_view kRequestNameCleared = "Request name cleared";
inline constexpr std::string_view kFolderIdPrefix = "oc-folder-";
// Also the start of kFolderIdPrefix: an id such as "oc-folder-7" matches both, so a prefix test
// has to try the folder one first.
inline constexpr std::string_view kRequestIdPrefix = "oc-";

// The view is copied into a string, so the result owns its text and outlives `name`.
inline std::string renamed_folder(std::string_view name) { return "Renamed folder: " + std::string(name); }
inline std::string renamed_request(std::string_view name) { return "Renamed request: " + std::string(name); }
inline std::string renamed_collection(std::string_view name) {
    return "Renamed collection: " + std::string(name);
}
// Takes the collection's name, not the request's.
inline std::string removed_request(std::string_view collection) {
    return "Removed request from collection: " + std::string(collection);
}

}  // namespace app::library
