/*
 * Turns the loaded start-up state into one application value in a single pass, moving the
 * profile's parts out of the state as it goes. Later steps lean on earlier ones: the tab counter
 * needs the tabs in place, the workspace choice needs a list that is not empty, and the warning
 * about unreadable keys is appended to the status set before it. Steps that need the collections
 * are skipped while those still load. The keymap comes last because one of its branches returns
 * early.
 */
#include "app/startup/build_app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "app/git_sync/env_settings.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/runner/runner_ops.h"
#include "app/startup/reload_tasks.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/persistence/set_aside.h"
#include "platform/json/reader.h"
#include "platform/json/scan.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"

namespace app::startup {

namespace {

namespace persistence = domain::persistence;

// NaN is replaced first, since `std::clamp` would pass it through: all its comparisons with NaN
// are false. The fallback is clamped and rounded as well. With a minimum of 200, a stored 150
// gives 200, 250.4 gives 250, and infinity gives the largest float.
float width_or(std::optional<float> stored, float fallback, float minimum) {
    float w = stored.value_or(fallback);
    if (std::isnan(w)) w = minimum;
    return std::round(std::clamp(w, minimum, std::numeric_limits<float>::max()));
}

constexpr std::string_view kUnreadableKeys = "none of the keys it holds could be read";

// An empty file or an empty object: nothing there to keep.
bool holds_no_keys(std::string_view text) {
    // Blank text and "{}" count as holding nothing. An object with a member does not, and neither
    // does text that fails to parse, so a damaged file is treated as one with something to lose.
    if (platform::text::is_blank(text)) return true;
    platform::json::Reader r(text, platform::json::strict_options);
    if (!r.begin_object()) return false;
    auto more = r.next_member();
    return more && !*more && r.end_object() && r.finish();
}

}  // namespace

std::uint64_t request_tab_counter(std::span<model::RequestTab const> tabs) {
    std::uint64_t highest = 0;
    bool any = false;
    for (auto const& tab : tabs) {
        auto n = model::tab_number(tab.id, model::kRequestTabPrefix);
        // An id that is not of the numbered form is passed over instead of failing the count:
        // numbers 2 and 5 beside such an id give 6 as the next one.
        if (!n) continue;
        highest = any ? std::max(highest, *n) : *n;
        any = true;
    }
    // The largest number leaves no next one; the counter stays there.
    return any ? (highest == UINT64_MAX ? highest : highest + 1) : 1;
}

std::optional<std::string> choose_active_workspace(std::span<storage::WorkspaceSummary const> workspaces,
                                                   std::optional<std::string> const& local_active,
                                                   std::optional<std::string> const& stored_active) {
    // A missing id and an id that no workspace in the list has are treated alike, so a stored
    // choice whose workspace has gone falls through to the next candidate.
    auto listed = [&](std::optional<std::string> const& id) {
        return id &&
               std::any_of(workspaces.begin(), workspaces.end(), [&](auto const& w) { return w.id == *id; });
    };
    if (listed(local_active)) return local_active;
    if (listed(stored_active)) return stored_active;
    if (!workspaces.empty()) return workspaces.front().id;
    // Reached only with an empty list. `build_app` adds a default workspace before it calls this,
    // so there the result holds an id.
    return std::nullopt;
}

// `build_app` calls this after it has moved the tabs, workspaces, collections and other parts out
// of the same snapshot. Only fields that were not moved may be read here; a new one must be
// checked against those moves.
model::Layout layout_from_snapshot(storage::ProfileSnapshot const& s) {
    model::Layout l;
    l.sidebar_width = width_or(s.sidebar_width, model::kDefaultSidebarWidth, model::kMinSidebarWidth);
    l.code_panel_width =
        width_or(s.code_panel_width, model::kDefaultCodePanelWidth, model::kMinCodePanelWidth);
    l.env_panel_width = width_or(s.env_panel_width, model::kDefaultEnvPanelWidth, model::kMinEnvPanelWidth);
    l.sync_panel_width =
        width_or(s.sync_panel_width, model::kDefaultSyncPanelWidth, model::kMinSyncPanelWidth);
    l.response_split = s.response_split_fraction.value_or(model::kDefaultResponseSplit);
    l.sidebar_collapsed = s.sidebar_collapsed;
    l.code_panel_open = s.code_panel_open;
    l.env_panel_open = s.env_panel_open;
    l.response_hidden = s.response_hidden;
    // Size and origin each need both halves: a width stored without a height is ignored, and the
    // window keeps what `Layout` starts with. The same holds for x and y.
    if (s.window_width && s.window_height) l.window.size = std::pair{*s.window_width, *s.window_height};
    if (s.window_x && s.window_y) l.window.origin = std::pair{*s.window_x, *s.window_y};
    l.window.maximized = s.window_maximized;

    l.project_collection_id = s.project_collection_id;
    // A stored project view counts only with a project collection to show. Project stored without
    // an id gives history, nothing stored with an id gives project, nothing stored without an id
    // gives history, and any other stored view is taken as it is.
    if (s.sidebar_view && (*s.sidebar_view != persistence::SidebarView::project || s.project_collection_id))
        l.sidebar_view = *s.sidebar_view;
    else if (!s.sidebar_view && s.project_collection_id)
        l.sidebar_view = persistence::SidebarView::project;
    else
        l.sidebar_view = persistence::SidebarView::history;
    // Where nothing was stored, each of these keeps the value a fresh `Layout` has.
    if (s.request_panel) l.request_panel = *s.request_panel;
    if (s.response_panel) l.response_panel = *s.response_panel;
    if (s.script_tab) l.script_tab = *s.script_tab;
    if (s.vars_tab) l.vars_tab = *s.vars_tab;
    if (s.env_panel_tab) l.env_panel_tab = *s.env_panel_tab;
    l.expanded_collections.insert(s.expanded_collections.begin(), s.expanded_collections.end());
    l.env_editing_id = s.env_editing_id;
    return l;
}

std::filesystem::path env_keys_path(std::filesystem::path const& data_root) {
    return git_sync::env_keys_path(data_root);
}

std::map<std::string, domain::sync::EnvKey> restore_env_keys(std::string_view text) {
    return git_sync::restore_env_keys(text, platform::protect::user_data_protector());
}

std::uint64_t system_unix_ms() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // A system clock set before 1970 gives a negative count, which the cast to unsigned would turn
    // into a huge number; 0 is returned instead.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

VelmorApp build_app(StartupState state, AppEnvironment environment, platform::ui::Context<VelmorApp>& cx,
                    UnixClock now_ms) {
    auto& ui = cx.app();
    VelmorApp app(std::move(environment));
    app.ui_app = &ui;
    // The handle is weak, so the application does not keep itself alive through its own field.
    app.self = cx.weak_entity();
    auto& s = state.profile;
    app.settings = model::settings_from_snapshot(s);

    // 1-4: request tabs.
    app.tabs.tabs = std::move(s.tabs);
    // The sample tab appears only once onboarding is done. Before that an empty list stays empty,
    // and no request tab is active. The sample takes number 1, so the counter computed below
    // becomes 2.
    if (app.tabs.tabs.empty() && app.settings.onboarding_done) {
        model::RequestTab tab;
        tab.id = std::string(model::kRequestTabPrefix) + "1";
        tab.request = model::sample_request();
        app.tabs.tabs.push_back(std::move(tab));
    }
    app.tabs.counter = request_tab_counter(app.tabs.tabs);
    auto const& tabs = app.tabs.tabs;
    // The stored id is used only when a restored tab has it; otherwise the first tab becomes
    // active, so the active id does not point at a tab that is not there.
    if (s.active_request_tab_id && std::any_of(tabs.begin(), tabs.end(), [&](auto const& t) {
            return t.id == *s.active_request_tab_id;
        }))
        app.tabs.active_id = s.active_request_tab_id;
    else if (!tabs.empty())
        app.tabs.active_id = tabs.front().id;

    // 5-6: runner tabs as stored, expanded collections, the first focus.
    // New runner tabs continue after the restored ones; pruning waits for
    // the collections.
    runner::install_runner_tabs(app, s.runner_tabs, s.active_runner_id);
    // A pick that names no collection with a folder falls back to the first.
    app.git.selected_target_id = s.git_target_id;
    // This must follow the restore of the runner tabs, which decides `active_id`: the URL field
    // gets the focus only when no runner tab is active.
    if (!app.runners.active_id) app.focus.focused_field = model::InputField(model::InputFieldTag::Url);

    // 7: workspaces.
    app.profile.workspaces = std::move(s.workspaces);
    std::optional<std::string> stored_active = std::move(s.active_workspace);
    if (app.profile.workspaces.empty()) {
        // The id comes from the clock passed in, so a clock that returns 5 gives "workspace-5".
        // The new entry is the only one in the list, so the choice below falls back to it.
        app.profile.workspaces.push_back(
            {"workspace-" + std::to_string(now_ms()), std::string(kDefaultWorkspaceName)});
        stored_active.reset();
    }
    app.profile.active_workspace =
        choose_active_workspace(app.profile.workspaces, state.local_active_workspace, stored_active);

    // The rest of the profile, taken over as loaded.
    app.profile.collections = std::move(s.collections);
    app.profile.environments = std::move(s.globals);
    app.profile.history = std::move(s.history);
    app.profile.favorites = std::move(s.favorites);
    app.profile.cookie_jar = std::move(state.cookie_jar);
    app.pending_collection_environments = std::move(s.collection_environment_ids);
    app.sync.remote = std::move(state.sync_remote);
    app.themes = std::move(state.themes);
    // Whether a preset was stored at all is noted here, apart from which one is in force. Further
    // down it decides what happens when the keymap file gives no text.
    app.keymap.has_bindings = s.keymap_preset.has_value();
    app.keymap.table.preset = app.settings.keymap_preset;
    app.saves.collections_loading = state.collections_loading;
    app.active_response_view = std::move(state.active_response_view);

    // 8-10: layout, status, focus target.
    app.layout = layout_from_snapshot(s);
    if (state.load_message)
        app.set_status(std::move(*state.load_message), true);
    else
        app.set_status(std::string(model::kDefaultStatusText), false);
    app.root_focus = platform::ui::FocusHandle::make();

    // 11: the keys this machine keeps. A file that holds keys yet gives none
    // is set aside: the next key saved would replace the only copy.
    auto const keys_file = env_keys_path(app.env.data_root);
    // When the file cannot be read this whole step is skipped, and the keys stay as the new
    // application has them.
    if (auto text = storage::root::read_profile_file(keys_file)) {
        app.sync.env_keys = restore_env_keys(*text);
        // One restored key is enough to leave the file in place. Only a result with no keys from a
        // file that is not plainly empty moves it aside.
        if (app.sync.env_keys.empty() && !holds_no_keys(*text)) {
            auto const problem = persistence::set_aside_noting(
                keys_file, std::string(storage::tree_read::kCouldNotLoad) + keys_file.string() + ": " +
                               std::string(kUnreadableKeys));
            // An error already shown, such as the load message set above, is kept and the new
            // problem joined to it with "; ". An ordinary status is replaced.
            app.set_status(app.status.is_error ? app.status.text + "; " + problem : problem, true);
        }
    }

    // 12: the environment panel's scope, unless the collections still load.
    if (!app.saves.collections_loading &&
        (!app.layout.env_editing_id || !app.scope_exists(*app.layout.env_editing_id)))
        app.layout.env_editing_id = app.active_environment_id();
    if (!app.saves.collections_loading) linked_watcher::note_saved_bases(app);

    // 13-15: the keymap; a reload also writes the file when it is missing,
    // and then no watch follows.
    auto const keymap_file = app.keymap_path();
    // Content that is not valid UTF-8 leaves `text` unset, so it takes the same branches below as
    // a file that could not be read.
    std::optional<std::string> text;
    if (auto bytes = storage::root::read_profile_file(keymap_file);
        bytes && platform::json::valid_utf8(*bytes))
        text = std::move(*bytes);
    if (text) {
        app.apply_keymap(*text);
        app.apply_user_keymap(*text, ui);
    } else if (app.keymap.has_bindings) {
        app.reload_keymap(ui);
        // This return skips everything after the branches, so a step that each start needs must be
        // placed above them.
        return app;
    } else {
        app.apply_user_keymap(std::nullopt, ui);
    }
    // The task gets the weak entity, not the address of `app`, which is a local about to be
    // returned. The watcher moves into the task along with its changes, so nothing here has to
    // hold on to it. With `watch_files` off, or when no watch can be set up, no task is started.
    if (auto watch = app.env.watch_files ? watch_keymap_file(keymap_file) : std::nullopt)
        ui.spawn(keymap_reload_task(cx.weak_entity(), ui, std::move(watch->changes),
                                    std::move(watch->watcher), keymap_file))
            .detach();
    return app;
}

}  // namespace app::startup
