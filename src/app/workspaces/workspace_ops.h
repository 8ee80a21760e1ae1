// The workspace switcher and the operations that create, switch and delete
// workspaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::workspaces {

std::vector<model::WorkspacePickerEntry> workspace_picker_entries(VelmorApp const& app);
void move_workspace_selection(VelmorApp& app, int offset);
void open_workspace_switcher(VelmorApp& app);
void close_workspace_switcher(VelmorApp& app);
void confirm_workspace_selection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void create_workspace(VelmorApp& app, std::string_view text, platform::ui::Context<VelmorApp>& cx);
void switch_workspace_task(VelmorApp& app, std::string const& id, platform::ui::Context<VelmorApp>& cx);
void switch_workspace(VelmorApp& app, std::string const& id);
void delete_workspace(VelmorApp& app, std::string const& id);
void cancel_pending_delete(VelmorApp& app);
void confirm_pending_delete(VelmorApp& app);
void apply_workspace_state(VelmorApp& app, storage::tree_read::LoadedWorkspace loaded);
// The sync panel's workspace, else the active one, else the first one.
std::string active_workspace_name(VelmorApp const& app);
// The status after a switch: the workspace's name, or the files that
// failed to load, as an error.
void report_workspace_switch(VelmorApp& app, storage::tree_read::LoadErrors const& errors);

}  // namespace app::workspaces
