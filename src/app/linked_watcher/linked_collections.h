// Linked collections on the application: starting the watch and recording
// baselines, turning the watcher's reports into reloads after a quiet
// period while hiding the application's own writes, the slow
// modification-time scan, what the watcher could not watch, the reload of
// one collection with the disk conflict of an edited active tab, the
// collection menu's "Reload from Disk", "Reveal in File Manager" and "Unlink
// Collection", and what the status line says of a save of the active tab
// into its collection. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/storage/tree_read/load_error.h"
#include "app/velmor_app.h"
#include "platform/ui/dispatcher.h"

namespace app::linked_watcher {

// On the clock of the application's `LinkedState`.
platform::ui::Duration linked_now(VelmorApp const& app);
// The files the last saves held back because another program changed
// them: their collections become due at once.
void note_held_back_files(VelmorApp& app, platform::ui::Duration now);
// Loading, an import, an open-collection flow or a git operation of the
// panel (which reloads what it changed) holds the list.
bool linked_busy(VelmorApp const& app);
// Starts the watcher thread once; later calls do nothing.
void spawn_watcher(VelmorApp& app);
// What the watcher thread could not watch: its collections are scanned
// instead, and the status line says so once; whether it said something.
bool take_watch_failures(VelmorApp& app);
// (Re)registers every linked folder; unresolvable ones become unwatched.
void refresh_linked_watch(VelmorApp& app);
// Once per application, on the first frame.
void start_linked_watch(VelmorApp& app);
// Once the collections are loaded: a watch started on the list while it
// was still loading registers every linked folder of the loaded one and
// walks its baseline.
void watch_loaded_collections(VelmorApp& app);
// Every linked folder's baseline walked on the storage writer and taken by
// a later poll (here when the writer has stopped); then `refresh_linked_watch`.
void post_linked_stamps(VelmorApp& app);
// The same walk on this thread.
void record_linked_stamps(VelmorApp& app);
// The storage writer's task after a save: reads each linked folder's newest
// modification time and sends it back; empty when nothing is linked.
std::move_only_function<void()> linked_stamps_task(VelmorApp& app, bool after_save = false);
// The same for the given collections' folders.
// A save's stamps also hide the reports of its writes for a while after
// they arrive.
std::move_only_function<void()> stamps_task(
    VelmorApp& app, std::vector<std::pair<std::string, std::filesystem::path>> folders,
    bool after_save = false);
// Takes the baselines the writer has read since, for collections still
// linked to the same folder.
void apply_linked_stamps(VelmorApp& app);
// Drains the watcher's reports and applies the due ones, but those whose
// files all hold what the application itself last wrote or read there;
// whether the model changed.
bool poll_linked_changes(VelmorApp& app);
// The throttled scan (30 s, 2 s while a folder is unwatched): the folders are
// walked on the storage writer, and a later call reloads what the walk found
// changed; whether the model changed.
bool scan_linked_folders(VelmorApp& app);
// Whether the watcher runs and watches every linked folder, so that outside
// changes are reported as they happen and slow polls are enough.
bool linked_watch_active(VelmorApp const& app);
void apply_linked_change(VelmorApp& app, std::string_view collection_id);
// After the application's own change of the files in a folder (a git
// operation): every linked collection there, or around it, is read again
// at once and the active tab brought in line; the watcher's reports of
// that change are its own.
void reload_after_own_change(VelmorApp& app, std::filesystem::path const& folder);
// Re-reads one collection from its folder; false when that failed (it is
// then marked unreachable and the status says why) or left files out (the
// status names them).
bool reload_linked_collection(VelmorApp& app, std::string_view collection_id);
// The same, saying nothing: whether the folder could be read (else it is
// marked unreachable), and what could not be.
struct Reread {
    bool read = true;
    storage::tree_read::LoadErrors errors;
};
Reread reread_linked_collection(VelmorApp& app, std::string_view collection_id);
// Loads a saved request into the active tab: from the given collection
// only, or from the first that holds it.
void reload_active_request(VelmorApp& app, std::optional<std::string_view> collection_id,
                           std::string_view request_id);
void dismiss_disk_conflict(VelmorApp& app);
void reload_disk_version(VelmorApp& app);
void overwrite_disk_version(VelmorApp& app);
void reload_collection_from_disk(VelmorApp& app, std::string_view collection_id);
// Starts the file manager on the folder and waits for it in the background.
void reveal_collection_folder(VelmorApp& app, std::string_view collection_id,
                              platform::ui::Context<VelmorApp>& cx);
void unlink_collection(VelmorApp& app, std::string_view collection_id);

// ---- what a save of the active tab into its collection says ----

// Says `waiting` for the save just posted, and `done` once the writer went
// through it without holding `file` back. Anything else said meanwhile
// ends it.
void announce_save(VelmorApp& app, std::optional<std::filesystem::path> file, std::string waiting,
                   std::string done);
// The announcement for a save of the tab's request into its collection.
void announce_request_save(VelmorApp& app, std::string_view collection_id, std::string_view request_id);
// Tells the announced save once it is on disk; whether the status changed.
bool tell_finished_save(VelmorApp& app);

// Why a save of the active tab into its collection would write nothing,
// once its collection's folder has been read again where that could help
// (the request may be back); none when it can be saved, or when the tab
// belongs to no collection.
std::optional<std::string> unsaved_reason(VelmorApp& app);

// Where a linked folder's requests and folders sit: its ".velmor" folder
// when it has one, else the folder itself.
std::filesystem::path linked_items_root(std::filesystem::path const& folder);
// The request's file in a linked collection, from its path id; none for an
// id that names no file.
std::optional<std::filesystem::path> request_file_of(domain::collection::RequestCollection const& collection,
                                                     std::string_view request_id);

}  // namespace app::linked_watcher
