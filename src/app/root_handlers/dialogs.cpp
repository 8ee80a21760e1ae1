// The buttons and backdrops of the root's overlays and dialogs, and the
// items of its context menus.
#include <fmt/format.h>

#include "app/build_info.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/response/search_copy.h"
#include "app/root_handlers/root_handlers.h"
#include "app/shell/quit_save.h"
#include "app/shell/settings_ops.h"
#include "app/theme_gallery/gallery.h"
#include "app/workspaces/workspace_ops.h"

namespace app::root_handlers {

namespace {

using Tag = model::InputFieldTag;

// The settings page whose rows list what the four import scans found.
constexpr std::size_t kImportDataPage = 9;
// Sources are addressed by index, 0 to 3, in every call to the host's scan methods.
constexpr std::size_t kImportScanCount = 4;

constexpr std::string_view kThemeDocsUrl = "https://zed.dev/docs/themes";
constexpr std::string_view kGitCredentialDocsUrl =
    "https://docs.github.com/en/get-started/git-basics/caching-your-github-credentials-in-git";

// Takes the text by value so that a caller handing over a temporary or a moved string pays for no
// copy.
void write_clipboard(AppContext& cx, std::string text) {
    cx.app().platform().write_to_clipboard(std::move(text));
}

bool response_has_selection(VelmorApp const& app) { return app.response_ui.selection.has_value(); }

}  // namespace

// ---- overlay backdrops and the settings navigation ----

void dismiss_about(VelmorApp& app, AppContext& cx) {
    app.about_open = false;
    cx.notify();
}

// Leaves the closing work to close_settings, so page state is not cleared piece by piece here as
// select_settings_page does.
void dismiss_settings_overlay(VelmorApp& app, AppContext& cx) {
    app.close_settings();
    cx.notify();
}

// The page being left is closed first, while category still holds its number; only then does the
// new number go in. A shortcut recording and its message belong to the old page and are dropped,
// as is an open preset menu. The scroll position is one value for the whole settings window, so
// without the reset a new page would open scrolled as far down as the last one.
void select_settings_page(VelmorApp& app, std::size_t page, AppContext& cx) {
    shell::close_settings_page(app);
    app.settings_window.category = page;
    app.settings_window.recording.reset();
    app.settings_window.recorder_message.reset();
    app.transient.keymap_preset_menu = false;
    app.settings_window.scroll.set_offset({0, 0});
    // Entering the import page starts its scans on demand. Sources already scanned or still
    // running are passed over, so coming back to the page starts nothing twice: with 0 and 2 done,
    // only 1 and 3 are started.
    if (page == kImportDataPage) {
        auto& host = *app.root_host;
        for (std::size_t source = 0; source < kImportScanCount; ++source)
            if (!host.import_scan_done_or_running(app, source)) host.start_import_scan(app, source, cx);
    }
    cx.notify();
}

// Leaving the selector by its backdrop counts as choosing nothing, so a theme that was only being
// previewed is taken back.
void dismiss_theme_selector(VelmorApp& app, AppContext& cx) {
    app.revert_theme_preview();
    cx.notify();
}

void dismiss_workspace_switcher(VelmorApp& app, AppContext& cx) {
    workspaces::close_workspace_switcher(app);
    cx.notify();
}

// Search text and highlight are reset along with the open flag, so the next opening starts with an
// empty search and the first row. Focus is cleared for this search field alone; a field focused
// elsewhere is not named here.
void dismiss_project_picker(VelmorApp& app, AppContext& cx) {
    auto& host = *app.root_host;
    host.project_picker_open = false;
    host.project_picker_highlight = 0;
    app.boxes.project_picker_search.clear();
    app.clear_focus_in({Tag::ProjectPickerSearch});
    cx.notify();
}

void dismiss_commit_modal(VelmorApp& app, AppContext& cx) {
    app.git.commit_modal_open = false;
    // Blurs whichever field holds the focus, without naming a tag as the other dismissals do. The
    // check skips the blur when no field is focused.
    if (app.focus.focused_field) app.blur_input();
    cx.notify();
}

void dismiss_credential_modal(VelmorApp& app, AppContext& cx) {
    app.dismiss_git_prompt();
    cx.notify();
}

void start_detail_panel_resize(VelmorApp& app, int click_count, float x, AppContext& cx) {
    // Two or more presses count as a reset, so a fast triple press does not start a drag either.
    // The first press of a double one arrives as a single press and does start a drag, which
    // root_left_up ends at its release.
    if (click_count >= 2) {
        app.git.graph_details_width = collection_git::kGraphDetailsWidth;
    } else {
        // The press position is kept as the last x, giving the first pointer move something to
        // measure its distance from.
        app.git.graph_drag = {collection_git::GraphDrag::Kind::DetailsPanel, 0, 0};
        app.git.graph_drag_last_x = x;
    }
    cx.notify();
}

// The naming state is dropped with the open flag; otherwise the next opening could still be in the
// middle of naming an environment.
void dismiss_environment_switcher(VelmorApp& app, AppContext& cx) {
    app.environment_switcher.open = false;
    app.environment_switcher.naming = false;
    app.boxes.environment_search.clear();
    app.clear_focus_in({Tag::EnvironmentSearch});
    cx.notify();
}

// ---- dialog buttons ----

void close_sync_exit(VelmorApp& app, AppContext& cx) {
    // The prompt is taken down before the quit begins, so it is already gone if saving delays the
    // exit.
    app.root_host->close_sync_prompt.reset();
    shell::quit_when_saved(app, cx);
}

void close_sync_confirm(VelmorApp& app, AppContext& cx) { git_sync::ops::sync_before_close(app, cx); }

void close_sync_dismiss(VelmorApp& app, AppContext& cx) {
    git_sync::ops::dismiss_close_sync_prompt(app);
    cx.notify();
}

void close_sync_cancel(VelmorApp& app, AppContext& cx) {
    // The intent to close is withdrawn before the sync is cancelled. In the other order, code run
    // by the cancellation would still see the application as due to close once the sync ends.
    app.root_host->closing_after_sync = false;
    app.root_host->cancel_sync_operation(app);
    cx.notify();
}

void cancel_pending_deletion(VelmorApp& app, AppContext& cx) {
    workspaces::cancel_pending_delete(app);
    cx.notify();
}

void confirm_pending_deletion(VelmorApp& app, AppContext& cx) {
    workspaces::confirm_pending_delete(app);
    cx.notify();
}

// Emptying the pending value is the whole cancellation; the collection itself is not touched.
// cancel_unlink works the same way on its own pending value.
void cancel_collection_delete(VelmorApp& app, AppContext& cx) {
    app.root_host->pending_collection_delete.clear();
    cx.notify();
}

void confirm_collection_delete(VelmorApp& app, std::string const& collection_id, AppContext& cx) {
    app.root_host->delete_collection(app, collection_id);
    cx.notify();
}

void cancel_unlink(VelmorApp& app, AppContext& cx) {
    app.root_host->pending_unlink.clear();
    cx.notify();
}

void confirm_unlink(VelmorApp& app, std::string const& collection_id, AppContext& cx) {
    app.root_host->unlink_collection(app, collection_id, cx);
    cx.notify();
}

void disk_conflict_dismiss(VelmorApp& app, AppContext& cx) {
    linked_watcher::dismiss_disk_conflict(app);
    cx.notify();
}

void disk_conflict_overwrite(VelmorApp& app, AppContext& cx) {
    linked_watcher::overwrite_disk_version(app);
    cx.notify();
}

void disk_conflict_reload(VelmorApp& app, AppContext& cx) {
    linked_watcher::reload_disk_version(app);
    cx.notify();
}

void copy_import_report(VelmorApp& app, std::string report_text, AppContext& cx) {
    write_clipboard(cx, std::move(report_text));
    app.set_status("Copied import report");
    cx.notify();
}

void import_report_done(VelmorApp& app, AppContext& cx) {
    library::library_state(app).imports.import_report_open = false;
    cx.notify();
}

// Only the prompt closes here. The key field goes away with it, so its focus is cleared too, or
// typing could still be directed at a field no longer shown.
void yaak_key_cancel(VelmorApp& app, AppContext& cx) {
    library::library_state(app).imports.yaak_key_prompt_open = false;
    app.clear_focus_in({Tag::YaakWorkspaceKey});
    cx.notify();
}

void yaak_key_import(VelmorApp& app, AppContext& cx) {
    auto& imports = library::library_state(app).imports;
    // The open flag doubles as a guard: the first call clears it, so a second trigger, such as
    // Enter and a click in quick succession, returns here and starts no second import.
    if (!imports.yaak_key_prompt_open) return;
    // Cleared before the import rather than after, so that if the import sets the flag again, that
    // value is not overwritten.
    imports.yaak_key_prompt_open = false;
    app.root_host->import_selected(app, cx);
    cx.notify();
}

void import_cancel(VelmorApp& app, AppContext& cx) {
    app.root_host->cancel_import(app, cx);
    cx.notify();
}

// The output window has one flag on the host and one in the git state; both are lowered so that
// neither still says it is open.
void git_output_close(VelmorApp& app, AppContext& cx) {
    app.git_host->output_window_shown = false;
    app.git.remote_log_open = false;
    cx.notify();
}

void git_stash_cancel(VelmorApp& app, AppContext& cx) {
    // Runs while stash_modal still holds its kind; the reset comes after. The draft message is
    // then discarded, so cancelling does not keep it for the next stash.
    app.git_host->close_stash_modal(app);
    app.git_host->stash_modal.reset();
    app.boxes.git_stash_message.clear();
    app.clear_focus_in({Tag::GitStashMessage});
    cx.notify();
}

void git_stash_confirm(VelmorApp& app, AppContext& cx) {
    // The kind is copied out of the optional, so the value passed on stays valid even if the stash
    // resets stash_modal. With no modal open nothing is stashed.
    if (auto kind = app.git_host->stash_modal) app.git_host->stash(app, *kind, cx);
    cx.notify();
}

void git_confirm_cancel(VelmorApp& app, AppContext& cx) {
    collection_git::panel::cancel_git_confirmation(app);
    cx.notify();
}

void git_confirm_ok(VelmorApp& app, AppContext& cx) {
    collection_git::panel::confirm_git_action(app, cx);
    cx.notify();
}

// Opening a page changes no model state, so no redraw is asked for; open_theme_docs does the same.
void credential_learn_more(VelmorApp&, AppContext& cx) {
    cx.app().platform().open_url(kGitCredentialDocsUrl);
}

void about_ok(VelmorApp& app, AppContext& cx) {
    app.about_open = false;
    cx.notify();
}

std::string version_info_text() {
    auto const version = build_info::version();
    return fmt::format("Velmor {}\nCommit: {}\n\nVersion: {}", version, build_info::commit_sha(), version);
}

// Copying also closes the dialog, just as OK does.
void about_copy(VelmorApp& app, AppContext& cx) {
    write_clipboard(cx, version_info_text());
    app.about_open = false;
    cx.notify();
}

void open_theme_docs(VelmorApp&, AppContext& cx) { cx.app().platform().open_url(kThemeDocsUrl); }

void install_themes(VelmorApp& app, AppContext& cx) {
    theme_gallery::open_extensions_tab(app);
    cx.notify();
}

// ---- context menu items ----

void new_collection_item(VelmorApp& app, AppContext& cx) {
    // The action runs first and the sidebar menu is closed afterwards, whatever the action did;
    // the open and import items keep the same order.
    app.new_collection();
    app.transient.sidebar_menu.reset();
    cx.notify();
}

void open_collection_item(VelmorApp& app, AppContext& cx) {
    app.root_host->open_collection_folder(app, cx);
    app.transient.sidebar_menu.reset();
    cx.notify();
}

void import_collection_item(VelmorApp& app, AppContext& cx) {
    app.root_host->import_collection(app, cx);
    app.transient.sidebar_menu.reset();
    cx.notify();
}

void rename_request_item(VelmorApp& app, std::string const& request_id, AppContext& cx) {
    app.root_host->begin_rename_request(app, request_id);
    cx.notify();
}

void clear_request_name_item(VelmorApp& app, std::string const& request_id, AppContext& cx) {
    // Clearing goes through the ordinary rename with an empty name, so the host's rename has to
    // accept an empty string.
    app.root_host->rename_request(app, request_id, "");
    cx.notify();
}

// A selection wins over an error, and an error over the body: selected text in a failed response
// gives "Copy Selection", the same response without a selection "Copy Error". A tab with no
// response at all falls through to "Copy Body". The views point at string literals, so they stay
// valid after the call.
std::string_view copy_item_label(VelmorApp const& app) {
    if (response_has_selection(app)) return "Copy Selection";
    auto const& response = app.active_tab().response;
    if (response && response->error) return "Copy Error";
    return "Copy Body";
}

// The result of the copy is ignored, so the redraw follows whether or not anything was copied.
void copy_response_item(VelmorApp& app, AppContext& cx) {
    (void)response::copy_response_from_menu(app, cx);
    cx.notify();
}

void save_response_as_item(VelmorApp& app, AppContext& cx) {
    app.root_host->save_response_body(app, cx);
    app.transient.response_body_menu.reset();
    cx.notify();
}

void select_all_response_item(VelmorApp& app, AppContext& cx) {
    (void)app.root_host->select_all_response(app);
    // The menu closes even if there was nothing to select, since the host's answer is not looked
    // at.
    app.transient.response_body_menu.reset();
    cx.notify();
}

}  // namespace app::root_handlers
