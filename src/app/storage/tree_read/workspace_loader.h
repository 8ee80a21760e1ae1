// Reading one workspace afresh when the user switches to it
// (`load_workspace`): its collections with their chosen environments, its
// environment block, history, favourites and session, as one
// `LoadedWorkspace` that replaces the previous workspace's state. The switch
// entry (`load_workspace_after_flush`) waits for the storage writer first,
// so every save posted before the switch is on disk when the files are read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/request_tab.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"
#include "domain/persistence/session.h"

namespace app::storage::coordinator {
class StorageWriter;
}

namespace app::storage::tree_read {

struct LoadedWorkspace {
    std::vector<domain::collection::RequestCollection> collections;
    EnvironmentSet environments;
    domain::collection::EntryList history;
    domain::collection::EntryList favorites;
    std::vector<model::RequestTab> tabs;
    std::vector<domain::persistence::SessionRunnerTab> runner_tabs;
    std::vector<std::string> expanded_collections;
    std::optional<std::string> active_request_tab_id;
    std::optional<std::string> project_collection_id;
    std::optional<std::string> git_target_id;
    std::optional<std::string> active_runner_id;
    std::optional<std::string> env_editing_id;
    std::optional<domain::persistence::SidebarView> sidebar_view;
    std::optional<domain::persistence::RequestPanel> request_panel;
    std::optional<domain::persistence::ResponsePanel> response_panel;
    std::optional<domain::persistence::ScriptTab> script_tab;
    std::optional<domain::persistence::VarsTab> vars_tab;
    std::optional<domain::persistence::EnvPanelTab> env_panel_tab;
    LoadErrors load_errors;
};

// The active request tab falls back to the first tab (none without tabs);
// an active environment other than "__globals__" that names no workspace
// environment is cleared.
void settle_active_choices(ProfileSnapshot& snapshot);

// Never fails: every failure is an entry of `load_errors`. Writes nothing.
LoadedWorkspace load_workspace(std::filesystem::path const& root, std::string_view workspace_id);

// Flushes the writer, then loads.
LoadedWorkspace load_workspace_after_flush(coordinator::StorageWriter& writer,
                                           std::filesystem::path const& root, std::string_view workspace_id);
// The same with the process-wide writer.
LoadedWorkspace load_workspace_after_flush(std::filesystem::path const& root, std::string_view workspace_id);

}  // namespace app::storage::tree_read
