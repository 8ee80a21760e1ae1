// Giving a profile collection a folder of its own under the data root's
// "linked-collections" folder (`rebuild_linked_items`): fresh path ids for
// its folders and requests, its environments rekeyed, open tabs kept on
// their requests. "Enable Git" in the collection menu runs it and saves.
#pragma once

#include <string_view>

#include "app/velmor_app.h"

namespace app::linked_watcher {

inline constexpr std::string_view kLinkedCollectionsFolder = "linked-collections";
inline constexpr std::string_view kGitEnabled = "Git enabled — collection stored in its own folder";

// False when there is no such collection, it has a folder already or its
// folder is unreachable. Writes no file: the caller saves.
bool rebuild_linked_items(VelmorApp& app, std::string_view collection_id);
void enable_collection_git(VelmorApp& app, std::string_view collection_id);

}  // namespace app::linked_watcher
