#include "ui/root/frame_upkeep.h"

#include <algorithm>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_menu/picker.h"
#include "app/library/library_actions.h"
#include "app/library/projects.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/response/body_index.h"
#include "app/response_parking/parking_pass.h"
#include "app/root_handlers/app_host.h"
#include "app/shell/git_host.h"
#include "app/startup/app_run.h"
#include "app/workspaces/workspace_ops.h"
#include "input/frame_sync.h"
#include "ui/editor/request_editor.h"
#include "ui/response/panel.h"
#include "ui/response/visualizer.h"
#include "ui/root/title_strip.h"

namespace ui::root {

namespace {

using Tag = app::model::InputFieldTag;

// The highlight stays inside its list: the first row with none, else the last
// when it is past the end.
void clamp_highlight(std::size_t& highlight, std::size_t count) {
    if (count == 0)
        highlight = 0;
    else if (highlight >= count)
        highlight = count - 1;
}

// A narrowed query that leaves the highlighted theme out highlights the
// first match; the list scrolls to the highlight when the query changed,
// and the highlighted theme is previewed in this very frame.
void keep_theme_selection(app::VelmorApp& v) {
    auto& sel = v.theme_selector;
    auto matches = v.filtered_theme_indices();
    if (matches.empty()) return;
    auto at = std::find(matches.begin(), matches.end(), sel.selected);
    bool moved = false;
    if (at == matches.end()) {
        sel.selected = matches.front();
        at = matches.begin();
        moved = true;
    }
    if (moved || v.boxes.theme_selector_search != sel.seen_query) {
        sel.seen_query = v.boxes.theme_selector_search;
        sel.scroll.scroll_to_item(static_cast<std::size_t>(at - matches.begin()));
    }
    if (sel.selected < v.themes.themes.size()) v.themes.active = sel.selected;
}

// The environment panel's scope follows its tab; the edited field of a
// scope that went away loses the focus.
void keep_environment_scope(app::VelmorApp& v) {
    if (!v.layout.env_panel_open) return;
    using domain::persistence::EnvPanelTab;
    auto const tab = v.layout.env_panel_tab;
    if (tab == EnvPanelTab::global) return;
    auto const kind = tab == EnvPanelTab::folder ? app::ScopeKind::Folder : app::ScopeKind::Collection;
    if (v.selected_scope_is(kind)) return;
    v.layout.env_editing_id = v.scope_id_for_kind(kind);
    v.clear_focus_in(
        {Tag::EnvName, Tag::EnvVarKey, Tag::EnvVarValue, Tag::EnvCaptureName, Tag::EnvCaptureExpression});
}

// The window's background follows the theme shown, a preview's too; it is
// handed over only when it changed.
void keep_window_background(app::VelmorApp& v, platform::ui::Window& window) {
    auto const* theme = v.themes.active_theme();
    auto const wanted =
        theme ? app::startup::window_background(*theme) : platform::ui::WindowBackgroundAppearance::Opaque;
    auto& applied = v.root_host->applied_background;
    if (wanted == applied) return;
    window.platform_window().set_background_appearance(wanted);
    applied = wanted;
}

}  // namespace

void run_frame_upkeep(app::VelmorApp& v, platform::ui::Window& window,
                      platform::ui::Context<app::VelmorApp>& cx) {
    auto const now = cx.app().dispatcher().now();
    // The drop-down menus drawn in this frame measure against it.
    v.chrome.window_height = window.viewport_size().height;
    // What a press changed on either side of the git panel (the status
    // bar's buttons) holds for this frame's layout.
    v.git_host->sync(v);
    // A press elsewhere took the focus from a rename field: the name is taken.
    app::library::commit_renames_left(v);
    {
        // The view built after this reads the inputs as they are now.
        input::FrameSync sync;
        v.sync_hosted_inputs(window, cx);
    }
    // A sync step of the settings window with no sync running goes back to
    // the first one.
    auto& subpage = v.settings_window.sync_subpage;
    if (subpage >= 1 && subpage <= 3 && v.git_host->sync_state == app::shell::kSyncIdle) subpage = 0;
    if (v.theme_selector.open) keep_theme_selection(v);
    keep_window_background(v, window);
    if (v.workspace_switcher.open)
        clamp_highlight(v.workspace_switcher.highlight, app::workspaces::workspace_picker_entries(v).size());
    if (v.environment_switcher.open)
        clamp_highlight(v.environment_switcher.highlight, v.environment_switcher_rows().size());
    if (v.root_host->project_picker_open)
        clamp_highlight(v.root_host->project_picker_highlight,
                        app::library::project_picker_entries(v).size());
    if (v.transient.new_collection_popover) {
        namespace cm = app::collection_menu;
        clamp_highlight(v.transient.collection_menu_selection,
                        cm::collection_menu_entries(v, cm::collection_menu_tree(v).rows.size()).size());
    }
    // Before the picker is drawn; a closed picker hands the focus back here.
    app::collection_git::panel::sync_git_picker(v, window.modifiers().alt);
    // The response tabs' underline follows the chosen tab however it was
    // chosen.
    v.move_response_tab_indicator(static_cast<std::size_t>(v.layout.response_panel), now);
    // The sidebar's view switcher and the sync form's mode switch slide to
    // the chosen slot, once their bars have measured it.
    auto& a = v.animations;
    app::model::retarget_to_slot(a.three_strip, a.sidebar_view_indicator,
                                 static_cast<std::size_t>(v.layout.sidebar_view), now);
    app::model::retarget_to_slot(a.two_strip, a.sync_form_indicator, v.sync.setup_create_tab ? 1 : 0, now);
    // Where the next start opens the window, kept by the next save.
    {
        auto const& pw = window.platform_window();
        auto const size = pw.content_size();
        app::model::WindowView seen{{size.width, size.height}};
        if (auto at = pw.screen_position()) seen.origin = std::pair{at->x, at->y};
        seen.maximized = pw.is_maximized();
        seen.minimized = pw.is_minimized();
        seen.fullscreen = pw.is_fullscreen();
        app::model::note_window_placement(v.layout.window, seen);
    }
    // The title bar's tabs fold for the window's new width in the frame built next.
    give_title_strip_room(v, window);
    v.update_field_scroll();
    v.prune_field_measurements();
    v.refresh_variables();
    keep_environment_scope(v);
    app::response_parking::run_parking_pass(v, cx);
    app::response::run_body_upkeep(v, cx);
    // The watcher starts with the first frame; its reports are applied as
    // they come, and the throttled scan catches what it missed.
    if (v.env.watch_files) {
        app::linked_watcher::start_linked_watch(v);
        if (app::linked_watcher::poll_linked_changes(v)) cx.notify();
        if (app::linked_watcher::scan_linked_folders(v)) cx.notify();
    }
    v.refresh_code_cache();
    v.drop_stale_code_edit();
    if (v.layout.response_panel == domain::persistence::ResponsePanel::visualizer) {
        response::refresh_visualizer_preview(v);
        response::spawn_visualizer_preview(v, cx);
    } else {
        response::release_dropped_previews(cx);
    }
    editor::prepare_request_editor(v, now);
    if (!v.settings.animations) v.settle_animations();
}

void install_view_services(app::VelmorApp& app) {
    app.services = editor::request_editor_services();
    app.root_host = std::make_shared<app::root_handlers::AppRootHost>();
}

bool frame_animating(app::VelmorApp const& app, platform::ui::Duration now) {
    if (editor::request_editor_animating(app, now) || response::response_tabs_animating(app, now))
        return true;
    auto const& a = app.animations;
    auto any_running = [now](auto const& tweens) {
        return std::any_of(tweens.begin(), tweens.end(),
                           [now](auto const& e) { return e.second.running(now); });
    };
    if (a.sidebar_view_indicator.running(now) || a.sync_form_indicator.running(now)) return true;
    if (app.hover_animation_running(now) || app.panel_fade_running(now)) return true;
    if (app::library::row_hover_running(app, now)) return true;
    if (any_running(a.rows) || app.named_animation_running(now)) return true;
    // The send's spinner and elapsed time move while it runs.
    return app.settings.animations && app.active_tab_sending() && app.active_send_started_at().has_value();
}

}  // namespace ui::root
