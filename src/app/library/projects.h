// The project (one collection the sidebar can show on its own) and the
// recent-projects list, and the arming of a collection's delete or unlink
// confirmation: operations on the application that the collection menu
// and the root view call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::library {

inline constexpr std::size_t kRecentProjectLimit = 12;
inline constexpr std::string_view kNoProjectOpen = "No project open";
inline constexpr std::string_view kProjectClosed = "Project closed";

void push_recent_project(VelmorApp& app, std::string_view collection_id);
void open_as_project(VelmorApp& app, std::string_view collection_id);
void close_project(VelmorApp& app);
// The project picker of the title bar's project button: the open project
// first, then the recent ones still open, narrowed by the search text
// (name, else the folder's name); moves wrap; confirming opens the
// highlighted one as the project.
void open_project_picker(VelmorApp& app);
std::vector<std::string> project_picker_entries(VelmorApp const& app);
void move_project_picker_selection(VelmorApp& app, int step);
void confirm_project_picker(VelmorApp& app);
void arm_collection_delete(VelmorApp& app, std::string_view collection_id);
void arm_collection_unlink(VelmorApp& app, std::string_view collection_id);

}  // namespace app::library
