// `ProfileSnapshot`: the whole profile state as one owned record, the one
// type through which the profile is saved and loaded. The save path fills it
// from the application and hands it to the storage writer; the loaders fill
// it from disk. Once taken it shares nothing with the application but the
// read-only collection list and the immutable history and favourite entries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/request_tab.h"
#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"
#include "domain/persistence/git_panel_prefs.h"
#include "domain/persistence/session.h"
#include "domain/variables/env_var.h"
#include "keymap/preset.h"

namespace app::storage {

inline constexpr std::string_view kGlobalsEnvironmentId = "__globals__";

struct WorkspaceSummary {
    std::string id;
    std::string name;

    bool operator==(WorkspaceSummary const&) const = default;
};

// The application's environment block.
struct EnvironmentSet {
    std::vector<domain::variables::Environment> environments;
    // Its id is "__globals__" once read or saved.
    domain::variables::Environment globals;
    std::optional<std::string> active_environment_id;

    bool operator==(EnvironmentSet const&) const = default;
};

// A folder of a linked collection renamed in the application: the files of
// its items move from `from` to `to`, folder paths below the items root.
struct FolderMove {
    std::string collection_id;
    std::string from;
    std::string to;
    // The last save posted before the rename: once a later one is written
    // whole, the files are at their new place.
    std::uint64_t posted_before = 0;

    bool operator==(FolderMove const&) const = default;
};

using SharedCollections = std::shared_ptr<std::vector<domain::collection::RequestCollection> const>;

struct ProfileSnapshot {
    // Workspaces and collections.
    std::vector<WorkspaceSummary> workspaces;
    std::optional<std::string> active_workspace;
    // Never null; the saved requests hold no kept response.
    SharedCollections collections =
        std::make_shared<std::vector<domain::collection::RequestCollection> const>();
    // The application's edit mark of that list (`ProfileState::collections_version`):
    // a list is never edited in place without a new mark. Unset when unknown.
    std::optional<std::uint64_t> collections_version;
    // Renames not yet known to be on disk, oldest first: a file a save makes
    // at a moved place is written from the old one's text and keeps its
    // mode. Left empty by a load.
    std::vector<FolderMove> folder_moves;
    EnvironmentSet globals;

    // History and tabs. A save's entries may keep their responses, and its
    // history entries their stored response ids: the writer writes neither.
    domain::collection::EntryList history;
    domain::collection::EntryList favorites;
    std::vector<model::RequestTab> tabs;
    std::optional<std::string> active_request_tab_id;
    std::vector<domain::persistence::SessionRunnerTab> runner_tabs;
    std::optional<std::string> active_runner_id;

    // Session view state. The map is filled by a load only: the writer
    // derives it from the collections.
    std::map<std::string, std::string> collection_environment_ids;
    // Ascending byte order.
    std::vector<std::string> expanded_collections;
    std::optional<std::string> project_collection_id;
    std::optional<std::string> env_editing_id;
    // The collection picked in the git panel.
    std::optional<std::string> git_target_id;
    std::optional<domain::persistence::SidebarView> sidebar_view;
    std::optional<domain::persistence::RequestPanel> request_panel;
    std::optional<domain::persistence::ResponsePanel> response_panel;
    std::optional<domain::persistence::ScriptTab> script_tab;
    std::optional<domain::persistence::VarsTab> vars_tab;
    std::optional<domain::persistence::EnvPanelTab> env_panel_tab;

    // Settings; an unset value is written as the settings default.
    std::optional<std::string> theme;
    std::optional<bool> animations;
    std::optional<bool> stream_responses;
    std::optional<bool> show_full_url_params;
    std::optional<bool> compact_sidebar;
    std::optional<bool> show_sidebar_age;
    std::optional<bool> label_requests_by_endpoint;
    std::optional<bool> kv_grid_layout;
    std::optional<bool> always_show_full_kv;
    std::optional<bool> show_kv_notes;
    std::optional<bool> auto_date_parsing;
    std::optional<bool> cookies_enabled;
    std::optional<bool> onboarding_done;
    std::optional<bool> starter_collection_seeded;
    std::optional<bool> git_sync_on_close;
    std::optional<bool> show_advanced_sync_panel;
    std::optional<bool> autosave_requests;
    std::optional<bool> telemetry_diagnostics;
    std::optional<bool> git_confirm_discard;
    std::optional<bool> git_collapse_untracked;
    std::optional<bool> git_group_by_status;
    std::optional<std::uint32_t> git_sync_interval_minutes;
    std::optional<std::uint32_t> script_memory_limit_mb;
    std::optional<domain::opencollection::ScriptSyntax> script_syntax;
    std::optional<domain::persistence::GitPanelPrefs> git_panel;

    // The keymap preset, written into the settings. The bindings are no
    // part of a save: the keymap editor writes its own file
    // (app/keymap_runtime/keymap_file.cpp), so a copy here would be taken on
    // every save and read by nothing.
    std::optional<keymap::KeymapPreset> keymap_preset;

    // Layout.
    std::optional<float> sidebar_width;
    std::optional<float> code_panel_width;
    std::optional<float> env_panel_width;
    std::optional<float> sync_panel_width;
    std::optional<float> response_split_fraction;
    bool sidebar_collapsed = false;
    bool code_panel_open = false;
    bool env_panel_open = false;
    bool response_hidden = false;
    std::optional<float> window_width;
    std::optional<float> window_height;
    std::optional<float> window_x;
    std::optional<float> window_y;
    bool window_maximized = false;

    // The collections compare as one shared list, by identity; the writer's
    // `same_saved_state` compares them by value.
    bool operator==(ProfileSnapshot const&) const = default;
};

}  // namespace app::storage
