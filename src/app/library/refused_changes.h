// Changes the disk refused: a failed save marks the collections whose files
// it was to change, and until a save of their workspace writes them the
// window keeps them as it holds them. The linked folder's reload leaves
// such a collection alone (and reads it once it is written), and a switch
// away keeps the workspace's collections for the way back, which takes them
// in place of the older ones the disk still holds. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/model/profile_state.h"
#include "app/velmor_app.h"

namespace app::library {

// The workspace the application's saves write.
std::string saved_workspace(VelmorApp const& app);

// Whether the collection holds a change the disk refused that no save has
// written since.
bool change_refused(VelmorApp const& app, std::string_view collection_id);

// Right after the save that leaves the active workspace: its collections
// and renames as the window holds them, for the way back.
void keep_left_workspace(VelmorApp& app);

// On the way back to the workspace: its collections whose change the disk
// still refuses go in place of the loaded ones, their renames with them.
void restore_left_workspace(VelmorApp& app, std::string const& workspace_id, model::CollectionList& loaded);

// Lets go of the workspaces kept whose last save went through.
void drop_written_workspaces(VelmorApp& app);

}  // namespace app::library
