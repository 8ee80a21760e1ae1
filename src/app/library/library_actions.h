// The sidebar's actions on the library held in memory, called by the rows,
// the row menus and the key dispatcher on the UI thread: switching views,
// expanding, opening the row menus, row hover, opening a saved request,
// removing history entries, favourites and requests, making, renaming and
// deleting folders, renaming requests and collections, deleting
// collections. Each sets the status line and saves when it changed what is
// stored.
#pragma once

#include <optional>
#include <string_view>

#include "app/velmor_app.h"
#include "domain/persistence/session.h"
#include "platform/ui/geometry.h"

namespace app::library {

void select_sidebar_view(VelmorApp& app, domain::persistence::SidebarView view);
// Adds the id to the expanded set or removes it; saves.
void toggle_expanded(VelmorApp& app, std::string_view id);
void open_collection_context_menu(VelmorApp& app, std::string_view collection_id, platform::ui::Point at);
// Leaves an open request menu open.
void open_folder_menu(VelmorApp& app, std::string_view collection_id, std::string_view folder_id,
                      platform::ui::Point at);
void open_request_menu(VelmorApp& app, std::optional<std::string_view> collection_id,
                       std::string_view request_id, platform::ui::Point at);
// The row's tween eases toward 1 or 0 over 0.14 s; entering also shows the
// hover card, leaving hides it.
void set_row_hover(VelmorApp& app, std::string_view request_id, bool hovered, platform::ui::Duration now);
float row_hover_progress(VelmorApp const& app, std::string_view request_id, platform::ui::Duration now);
// A row's highlight is still fading in or out: the window keeps drawing.
bool row_hover_running(VelmorApp const& app, platform::ui::Duration now);
// From the given collection only (ids repeat across linked collections),
// else the history, the favourites and then every collection. When the
// active tab holds work saved nowhere else (a new request with content, or
// edits not written yet) the request opens in a new tab at the end instead.
void load_request_into_active_tab(VelmorApp& app, std::optional<std::string_view> collection_id,
                                  std::string_view request_id);
// A new tab at `insert_at` (at the end when past it), made active, with the
// given response, else the record's own or its stored one; the id of the
// new tab, none when no request has the id.
std::optional<std::string> open_request_in_tab(VelmorApp& app, std::optional<std::string_view> collection_id,
                                               std::string_view request_id, std::size_t insert_at,
                                               std::optional<domain::response::ParkedResponse> response = {});
// Next to the active runner: after the last tab opened from it, else at its
// place in the strip (runner tabs further right move one place); at the end
// without an active runner.
std::optional<std::string> open_request_beside_runner(
    VelmorApp& app, std::string_view request_id, std::optional<domain::response::ParkedResponse> response);
// The runner page's request names and result rows: the request with the
// response of its latest run, or of that result.
void open_runner_request(VelmorApp& app, std::string_view request_id);
void open_runner_result(VelmorApp& app, std::size_t result_index);
// Whether a press on the row's delete button may delete: not the rest of a
// double-click, nor a press within the double-click time of the last delete
// on a row that has moved since (it slid under the pointer when the row
// above it went). A press that may is remembered. `pressed_at`: the
// press's own time, which a slow loop handles later.
bool take_delete_press(VelmorApp& app, std::string_view request_id, int click_count,
                       platform::ui::Duration pressed_at);
void remove_history_entry(VelmorApp& app, std::string_view request_id);
void remove_favorite(VelmorApp& app, std::string_view request_id);
void remove_request_from_collection(VelmorApp& app, std::string_view collection_id,
                                    std::string_view request_id);
// A new folder "name" in the parent (or at the top), expanded into and
// opened for renaming; saved when the rename ends.
void new_folder(VelmorApp& app, std::string_view collection_id, std::optional<std::string_view> parent_id,
                std::string_view name);
void begin_rename_folder(VelmorApp& app, std::string_view collection_id, std::string_view folder_id);
// In a collection with a folder of its own the folder's path id follows
// its new name, and the ids below it move along.
void commit_folder_rename(VelmorApp& app);
// A folder made a moment ago is removed again.
void cancel_folder_rename(VelmorApp& app);
void begin_rename_request(VelmorApp& app, std::string_view collection_id, std::string_view request_id);
void commit_request_rename(VelmorApp& app);
// F2: the rename of what an open menu names, else of the sidebar search's
// pick, else of the request opened from the sidebar into the active tab or
// saved there last; false when there is none.
bool begin_rename_of_selection(VelmorApp& app);
// Ctrl+Delete on an open row menu: the collection menu arms its delete
// confirmation, else the folder menu closes and its folder goes. False with
// neither open.
bool delete_in_open_menu(VelmorApp& app);
// Renames the requests with the id in the given collection, or in every
// collection when none is given; an empty text gives the URL's name.
bool rename_request(VelmorApp& app, std::optional<std::string_view> collection_id,
                    std::string_view request_id, std::string_view text);
void commit_collection_rename(VelmorApp& app);
// Each ends the rename without a change.
void cancel_collection_rename(VelmorApp& app);
void cancel_request_rename(VelmorApp& app);
// Enter or Tab in a rename field: that rename is applied and the field
// loses the focus; false when no rename field has it.
bool commit_focused_rename(VelmorApp& app);
// A rename whose field lost the focus (another field focused) is applied,
// as Enter would.
void commit_renames_left(VelmorApp& app);
// A press that reached the window's root outside an open rename field
// applies that rename.
void commit_renames_pressed_outside(VelmorApp& app, platform::ui::Window& window, platform::ui::App& ui);
void delete_collection(VelmorApp& app, std::string_view collection_id);
void delete_folder(VelmorApp& app, std::string_view collection_id, std::string_view folder_id);
void delete_folder_by_id(VelmorApp& app, std::string_view folder_id);

}  // namespace app::library
