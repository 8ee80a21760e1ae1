/*
 * Decides which overlays the main window draws, and in what order. A fixed table pairs a test on
 * the app model with a builder; each frame `append_overlays` filters it through
 * `shown_overlay_rows` and adds the built elements to the root from bottom to top.
 * `shown_overlays` gives the names from the same filter, so it agrees with what is drawn. No open
 * or closed flag is kept here: an overlay appears or goes when the model field its test reads
 * changes.
 */
#include "ui/root/overlays.h"

#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/settings/sync_actions.h"
#include "platform/ui/div.h"
#include "ui/dialogs/open_collection_select.h"
#include "ui/feedback/feedback_view.h"
#include "ui/root/about_modal.h"
#include "ui/root/app_menu.h"
#include "ui/root/close_sync_prompt.h"
#include "ui/root/confirmations.h"
#include "ui/root/disk_conflict_modal.h"
#include "ui/root/environment_switcher.h"
#include "ui/root/git_overlays.h"
#include "ui/root/import_report.h"
#include "ui/root/pointer_menus.h"
#include "ui/root/progress_overlays.h"
#include "ui/root/project_picker.h"
#include "ui/root/quit_save_prompt.h"
#include "ui/root/settings_window.h"
#include "ui/root/theme_selector.h"
#include "ui/root/workspace_switcher.h"
#include "ui/root/yaak_key_modal.h"
#include "ui/settings/settings_page.h"

namespace ui::root {

namespace {

using V = app::VelmorApp const&;

}  // namespace

// The position in this table is the stacking order, so moving a row changes what covers what. Put
// a new overlay after those it must cover and before those that must cover it. The tests read
// through `root_host` and `git_host` directly, so both must be set before the rows are tested.
std::vector<OverlayRow> const& overlay_stack() {
    // Built on the first call and constant afterwards. The tests are plain function pointers, so a
    // lambda here can't capture and has to read everything from the app it is given. The menus
    // come first, which lets a dialog opened from one of them cover it. The git confirmation
    // follows the commit, picker, stash and prompt rows for the same reason: it can ask its
    // question over them.
    static std::vector<OverlayRow> const rows = {
        {"app menu", [](V v) { return v.transient.app_menu; }, render_app_menu},
        {"collection menu", [](V v) { return v.transient.collection_menu.has_value(); }, nullptr},
        {"folder and request row menu", [](V v) { return v.transient.folder_menu.has_value(); }, nullptr},
        {"request menu", [](V v) { return v.transient.request_menu.has_value(); }, render_request_menu},
        {"collections menu", [](V v) { return v.transient.sidebar_menu.has_value(); },
         render_collections_menu},
        {"response menu", [](V v) { return v.transient.response_body_menu.has_value(); },
         render_response_menu},
        {"import progress",
         [](V v) { return app::library::library_state(v).imports.import_flow.has_value(); },
         render_import_overlay},
        {"open-collection progress", [](V v) { return app::library::open_collection_flow(v) != nullptr; },
         render_open_collection_overlay},
        {"open-collection chooser", [](V v) { return v.root_host->open_collection_picker.has_value(); },
         dialogs::render_open_collection_select},
        {"workspace-switch progress", [](V v) { return v.workspace_switch.loading; },
         render_workspace_switch_overlay},
        {"close-sync prompt", [](V v) { return v.root_host->close_sync_prompt.has_value(); },
         render_close_sync_prompt},
        {"close-sync progress", [](V v) { return v.root_host->closing_after_sync; },
         render_close_sync_overlay},
        {"delete-collection confirmation",
         [](V v) { return v.root_host->pending_collection_delete.collection_id.has_value(); },
         render_collection_delete_confirmation},
        {"unlink-collection confirmation",
         [](V v) { return v.root_host->pending_unlink.collection_id.has_value(); },
         render_unlink_confirmation},
        {"about modal", [](V v) { return v.about_open; }, render_about_modal},
        {"disk conflict modal", [](V v) { return app::library::linked_state(v).disk_conflict.has_value(); },
         render_disk_conflict_modal},
        {"settings window", [](V v) { return v.settings_window.open; }, render_settings_window},
        {"environment encryption dialog", app::settings::env_encryption_modal_shown,
         settings::render_env_encryption_modal},
        {"git commit modal", [](V v) { return v.git.commit_modal_open; }, render_git_commit_modal},
        {"git picker", git_picker_modal_shown, render_git_picker_modal},
        {"git stash modal", [](V v) { return v.git_host->stash_modal.has_value(); }, render_git_stash_modal},
        {"git remote log", [](V v) { return v.git.remote_log_open; }, render_git_remote_log},
        {"git prompt modal", [](V v) { return v.git_prompt().has_value(); }, render_git_prompt_modal},
        {"git confirmation modal", [](V v) { return v.git.pending_confirmation.has_value(); },
         render_git_confirm_modal},
        {"yaak workspace key modal",
         [](V v) { return app::library::library_state(v).imports.yaak_key_prompt_open; },
         render_yaak_key_modal},
        {"import report", [](V v) { return app::library::library_state(v).imports.import_report_open; },
         render_import_report},
        {"feedback modal", [](V v) { return v.feedback.open; }, feedback::render_feedback},
        {"theme selector", [](V v) { return v.theme_selector.open; }, render_theme_selector},
        {"environment switcher", [](V v) { return v.environment_switcher.open; },
         render_environment_switcher},
        {"workspace switcher", [](V v) { return v.workspace_switcher.open; }, render_workspace_switcher},
        {"workspace or environment delete confirmation", [](V v) { return v.pending_delete.present(); },
         render_pending_delete_confirmation},
        {"project picker", [](V v) { return v.root_host->project_picker_open; }, render_project_picker},
        // The last question before the window goes: over everything.
        {"quit-save prompt", [](V v) { return v.saves.quit_refused.has_value(); }, render_quit_save_prompt},
    };
    return rows;
}

// The pointers lead into the static table, not into a copy, so they stay valid after the returned
// vector is gone. Tests are independent of each other: several overlays can be shown at once, and
// none hides the rest. With just `about_open` and `saves.quit_refused` set, the result is the
// about row followed by the quit-save row.
std::vector<OverlayRow const*> shown_overlay_rows(app::VelmorApp const& app) {
    std::vector<OverlayRow const*> out;
    // `build` is checked first, so a row without a builder is passed over even while its test
    // would hold. Callers may therefore call `build` without a check of their own.
    for (auto const& row : overlay_stack())
        if (row.build && row.shown(app)) out.push_back(&row);
    return out;
}

// Bottom first, as drawn; the last name is the overlay on top. The views point at the table's
// string literals.
std::vector<std::string_view> shown_overlays(app::VelmorApp const& app) {
    std::vector<std::string_view> out;
    for (auto const* row : shown_overlay_rows(app)) out.push_back(row->name);
    return out;
}

// Call this after the root's own content has been added: children added later lie over earlier
// ones. With nothing shown, `root` is left as it was.
void append_overlays(chrome::ViewContext const& cx, platform::ui::Div& root) {
    for (auto const* row : shown_overlay_rows(cx.app)) root.child(row->build(cx));
}

}  // namespace ui::root
