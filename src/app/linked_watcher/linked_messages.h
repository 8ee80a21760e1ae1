// The status texts of the linked collections and the file manager that
// "Reveal in File Manager" starts.
#pragma once

#include <string>
#include <string_view>

namespace app::linked_watcher {

inline constexpr std::string_view kCollectionUpdated = "Collection updated from disk";
inline constexpr std::string_view kReloadedRequest = "Reloaded request from disk";
inline constexpr std::string_view kModifiedExternally =
    "This request was modified externally on disk while you have local edits";
inline constexpr std::string_view kUnreachable = "Linked collection folder is unreachable";
inline constexpr std::string_view kSavedLocalEdits = "Saved local edits to disk";
inline constexpr std::string_view kCouldNotSaveLocalEdits = "Could not save local edits";
inline constexpr std::string_view kReloadedCollection = "Reloaded collection from disk";
inline constexpr std::string_view kRevealed = "Revealed collection in file manager";
inline constexpr std::string_view kCouldNotOpenFileManager = "Could not open file manager";
inline constexpr std::string_view kFolderNotFound = "Collection folder not found";
inline constexpr std::string_view kNotLinked = "Collection is not linked to a folder";
inline constexpr std::string_view kMissingManifest = "missing opencollection.yml";
inline constexpr std::string_view kFileManagerProgram = "xdg-open";

inline std::string unlinked_message(std::string_view name) {
    return "Unlinked \"" + std::string(name) + "\" \u2014 stored in this workspace";
}

}  // namespace app::linked_watcher
