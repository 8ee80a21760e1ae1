// The root view's handlers, as operations of `VelmorApp` that the root view
// binds to its elements each frame: the root element's pointer handlers and
// the window-wide pointer drags, the dismissal of overlays by their
// backdrop, the buttons of the root's dialogs, the items of its context
// menus and the two-press confirmation buttons. Each takes the model and the
// update context; the caller stops the press (except where noted) and the
// operation asks for a redraw itself. `with_root_pointer` registers the
// root element's own pointer handlers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/root_handlers/root_host.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/window.h"

namespace app::root_handlers {

// ---- the root element ----
// Left release: ends a panel drag (one save), else a field drag selection,
// else a response selection drag.
void root_left_up(VelmorApp& app, AppContext& cx);
// Left press: closes transient UI, and over a response character starts a
// response selection there.
void root_left_down(VelmorApp& app, platform::ui::Point at, platform::ui::Window& window, AppContext& cx);
// Right press over the response body (or the response panel below its
// 41 px head, when there is a response): opens the copy menu there.
void root_right_down(VelmorApp& app, platform::ui::Point at, platform::ui::Window& window, AppContext& cx);
// Pointer move anywhere: a panel drag, else a response selection drag,
// else a field drag selection.
void root_pointer_move(VelmorApp& app, platform::ui::Point at, platform::ui::Window& window, AppContext& cx);
// The root's pointer handlers, and the next frame's auto-scroll step while
// a response selection auto-scrolls. The left release is heard wherever it
// comes up, outside the window too; a move without the left button held
// carries no drag on. The keyboard is `keymap_runtime::with_root_keyboard`.
platform::ui::Div with_root_pointer(platform::ui::Div root, VelmorApp const& app,
                                    platform::ui::Window& window);
// Files or folders dropped on the window from a file manager: the first is
// opened (a folder) or imported (a file) through the host; any others are
// left, and the status line says so.
void root_paths_dropped(VelmorApp& app, std::vector<std::string> const& paths, AppContext& cx);
// Makes the box take such drops: the root, and the overlays that hide it
// from the pointer (the settings window, whose import page asks for them).
platform::ui::Div take_file_drops(platform::ui::Div box, platform::ui::WeakEntity<VelmorApp> weak);

// ---- overlay backdrops and the settings navigation ----
void dismiss_about(VelmorApp& app, AppContext& cx);
// Lets the press go on to the root (the only one here that does).
void dismiss_settings_overlay(VelmorApp& app, AppContext& cx);
void select_settings_page(VelmorApp& app, std::size_t page, AppContext& cx);
void dismiss_theme_selector(VelmorApp& app, AppContext& cx);
void dismiss_workspace_switcher(VelmorApp& app, AppContext& cx);
void dismiss_project_picker(VelmorApp& app, AppContext& cx);
void dismiss_commit_modal(VelmorApp& app, AppContext& cx);
void dismiss_credential_modal(VelmorApp& app, AppContext& cx);
void dismiss_environment_switcher(VelmorApp& app, AppContext& cx);

// ---- the commit graph page ----
// A left press on the detail panel's handle: a double press snaps the
// panel to 300 px and starts no drag; a single one starts the width drag
// at `x`.
void start_detail_panel_resize(VelmorApp& app, int click_count, float x, AppContext& cx);

// ---- dialog buttons ----
// Close-time sync prompt and its progress window.
void close_sync_exit(VelmorApp& app, AppContext& cx);
void close_sync_confirm(VelmorApp& app, AppContext& cx);
// Escape on the prompt: the application keeps running.
void close_sync_dismiss(VelmorApp& app, AppContext& cx);
void close_sync_cancel(VelmorApp& app, AppContext& cx);
// The confirmations: workspace or environment, collection delete, unlink.
void cancel_pending_deletion(VelmorApp& app, AppContext& cx);
void confirm_pending_deletion(VelmorApp& app, AppContext& cx);
void cancel_collection_delete(VelmorApp& app, AppContext& cx);
void confirm_collection_delete(VelmorApp& app, std::string const& collection_id, AppContext& cx);
void cancel_unlink(VelmorApp& app, AppContext& cx);
void confirm_unlink(VelmorApp& app, std::string const& collection_id, AppContext& cx);
// Changed on disk.
void disk_conflict_dismiss(VelmorApp& app, AppContext& cx);
void disk_conflict_overwrite(VelmorApp& app, AppContext& cx);
void disk_conflict_reload(VelmorApp& app, AppContext& cx);
// The import report, the Yaak key prompt and the import overlay.
void copy_import_report(VelmorApp& app, std::string report_text, AppContext& cx);
void import_report_done(VelmorApp& app, AppContext& cx);
void yaak_key_cancel(VelmorApp& app, AppContext& cx);
void yaak_key_import(VelmorApp& app, AppContext& cx);
void import_cancel(VelmorApp& app, AppContext& cx);
// Git dialogs.
void git_output_close(VelmorApp& app, AppContext& cx);
void git_stash_cancel(VelmorApp& app, AppContext& cx);
void git_stash_confirm(VelmorApp& app, AppContext& cx);
void git_confirm_cancel(VelmorApp& app, AppContext& cx);
void git_confirm_ok(VelmorApp& app, AppContext& cx);
void credential_learn_more(VelmorApp& app, AppContext& cx);
// About and the theme buttons.
void about_ok(VelmorApp& app, AppContext& cx);
void about_copy(VelmorApp& app, AppContext& cx);
// What About's Copy puts on the clipboard: the product and version, the
// build's commit and, after a blank line, the version again.
std::string version_info_text();
void open_theme_docs(VelmorApp& app, AppContext& cx);
void install_themes(VelmorApp& app, AppContext& cx);

// ---- context menu items ----
void new_collection_item(VelmorApp& app, AppContext& cx);
void open_collection_item(VelmorApp& app, AppContext& cx);
void import_collection_item(VelmorApp& app, AppContext& cx);
void rename_request_item(VelmorApp& app, std::string const& request_id, AppContext& cx);
void clear_request_name_item(VelmorApp& app, std::string const& request_id, AppContext& cx);
// "Copy Selection", "Copy Error" or "Copy Body" as `copy_item_label` says.
std::string_view copy_item_label(VelmorApp const& app);
void copy_response_item(VelmorApp& app, AppContext& cx);
void save_response_as_item(VelmorApp& app, AppContext& cx);
// "Select All" of the response copy menu.
void select_all_response_item(VelmorApp& app, AppContext& cx);

}  // namespace app::root_handlers
