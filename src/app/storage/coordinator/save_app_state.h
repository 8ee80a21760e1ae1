// `save_app_state`: the one entry through which the application asks for its
// profile to be saved. It takes an owned snapshot of the state and posts it to
// the storage writer; nothing is written on the caller's thread. The
// application entity implements `AppSaveSource`; until it exists, tests
// drive the save path through a source of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "domain/persistence/git_panel_prefs.h"

namespace app::storage::coordinator {

inline constexpr std::string_view kFallbackTheme = "One Dark";

// The application's save bookkeeping.
struct SaveCounters {
    // Raised on every call; profile sync and the git panel compare it.
    std::uint64_t save_revision = 0;
    // Set from start-up until the fully loaded collections are applied.
    bool collections_loading = false;
    // A save was asked for while the collections were loading.
    bool save_deferred = false;
    // The process is ending: no one will read what a walk after a save finds.
    bool quitting = false;
    // A quit waits while its last save is written and checked.
    bool quit_checking = false;
    // That save could not write the session that keeps the open tabs, or
    // the disk refused it another file: why, for the window to ask whether
    // to quit anyway. Empty text when the failure gave none.
    std::optional<std::string> quit_refused;
    // What the refusal loses at a quit: a change of the collections or the
    // settings (a rename, an environment), not the open tabs' edits.
    bool quit_refused_change = false;
};

// What the save path needs of the application.
class AppSaveSource {
public:
    virtual ~AppSaveSource() = default;
    virtual SaveCounters& save_counters() = 0;
    // The ids of the collections linked to folders, in collection order.
    virtual std::vector<std::string> linked_collection_ids() const = 0;
    // Watcher events of the collection are ignored for the next 750 ms.
    virtual void suppress_linked_events(std::string_view collection_id) = 0;
    // What the writer runs right after the save, before it stops counting as
    // pending: the linked folders' new baselines, read there and handed back
    // to the application, so that the save's own writes are not taken for
    // outside edits. Empty when there is nothing to do.
    virtual std::move_only_function<void()> after_save_task() = 0;
    // The state copied as the application holds it; `save_app_state` then
    // drops what a save never carries (see `prepare_snapshot_for_save`).
    virtual ProfileSnapshot snapshot_for_save() const = 0;
};

// Posts a save of the application's state to `writer`, for the data root.
void save_app_state(AppSaveSource& app, StorageWriter& writer, std::filesystem::path const& root);

// The collections have loaded: clears the loading flag; true when a save was
// put off meanwhile, which the caller then makes once (the application's own
// save does more than `save_app_state`).
bool end_collections_loading(SaveCounters& counters);

// Whether the session file of the snapshot's workspace holds what a save
// of the snapshot writes there; reads the disk only (and the linked folders
// a save merges into), on any thread.
bool session_written(std::filesystem::path const& root, ProfileSnapshot const& snapshot);

// A history or favourite entry without its kept response.
domain::collection::SavedRequest copy_saved_request_for_save(domain::collection::SavedRequest const& entry);

// Drops what a save never carries: kept responses of collections, parked
// responses and project links of tabs, and the derived collection
// environment map; sorts the expanded collection ids. The collections become
// a new list owned by the snapshot when a request in them keeps a response;
// else the list stays shared. History and favourite entries stay shared as
// they are (the writer skips their responses).
void prepare_snapshot_for_save(ProfileSnapshot& snapshot);

// The name of the active theme, or "One Dark" when the index is outside the
// list.
std::string theme_for_save(std::span<std::string const> theme_names, std::size_t active_index);

// Grouped unless the git panel's mode is "none".
bool git_group_by_status_for_save(domain::persistence::GitPanelPrefs const& prefs);

}  // namespace app::storage::coordinator
