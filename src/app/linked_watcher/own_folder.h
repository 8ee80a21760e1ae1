// Giving a profile collection a folder of its own under the data root's
// "linked-collections" folder (`rebuild_linked_items`): fresh path ids for
// its folders and requests, its environments rekeyed, open tabs kept on
// their requests. "Enable Git" in the collection menu runs it and saves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/velmor_app.h"

namespace app::linked_watcher {

inline constexpr std::string_view kLinkedCollectionsFolder = "linked-collections";
inline constexpr std::string_view kGitEnabled = "Git enabled — collection stored in its own folder";

// Shown when the folder cannot be made: the collection's name, then the
// path with the system's reason.
inline constexpr char kFolderRefused[] =
    "Could not make a folder for \"{}\": {} — it stays in Velmor's profile, where its changes are "
    "saved";

// What a start says of a collection kept in the profile whose folder it
// cannot make now (`kFolderRefused`); none when the folder can be made or
// the collection has one.
std::optional<std::string> refused_folder_message(VelmorApp const& app, std::string_view collection_id);

// False when there is no such collection, it has a folder already, its
// folder is unreachable, or no folder can be made for it now (the status
// says why). Writes no file: the caller saves.
bool rebuild_linked_items(VelmorApp& app, std::string_view collection_id);
void enable_collection_git(VelmorApp& app, std::string_view collection_id);

}  // namespace app::linked_watcher
