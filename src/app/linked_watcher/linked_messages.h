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
inline constexpr std::string_view kFolderGone = "the folder is gone";
inline constexpr std::string_view kSavingRequest = "Saving request to collection";
inline constexpr std::string_view kSavingLocalEdits = "Saving local edits to disk";
inline constexpr std::string_view kFileGone = "the file is gone";
inline constexpr std::string_view kFileManagerProgram = "xdg-open";

inline std::string unlinked_message(std::string_view name) {
    return "Unlinked \"" + std::string(name) + "\" \u2014 stored in this workspace";
}

inline std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

// A file of a collection, folder or environment ("collection", "folder",
// "environment") changed on disk while the user's change of it waits.
inline std::string kept_modified_message(std::string_view what) {
    return "This " + std::string(what) + " was modified externally on disk while you have local changes";
}
inline std::string kept_removed_message(std::string_view what) {
    return "This " + std::string(what) + " was modified externally on disk after you removed or moved it";
}
// A conflict that resolved by itself.
inline std::string disk_holds_changes_message(std::string_view name) {
    return in_quotes(name) + " on disk now holds your changes";
}
inline std::string disk_holds_edits_message(std::string_view name) {
    return in_quotes(name) + " on disk now holds your edits";
}
inline std::string disk_back_message(std::string_view name) {
    return in_quotes(name) + " on disk is back to the version you edited";
}

// What the watcher thread could not watch; the scan looks instead.
inline std::string watch_failed_message(std::string_view error) {
    return "Velmor cannot watch linked folders for changes (" + std::string(error) +
           "): they are checked every 2 seconds instead";
}
inline std::string folder_watch_failed_message(std::string_view folder, std::string_view error) {
    return "Velmor cannot watch " + std::string(folder) + " for changes (" + std::string(error) +
           "): it is checked every 2 seconds instead";
}

// Why a save of the tab's edits left its file as another program wrote it.
inline constexpr std::string_view kChangedAsSaved = "it changed on disk, and the tab keeps your edits";

// Why Ctrl+S wrote nothing.
inline std::string not_saved_message(std::string_view why) {
    return "Could not save request: " + std::string(why);
}

}  // namespace app::linked_watcher
