/*
 * Turns the application's present state into a job for the storage writer: the caller's thread
 * takes a snapshot, strips it and posts it under a fresh generation. Around that post it keeps the
 * pending mark, the record of folders about to be made and the last posted generation in step.
 * While the collections load, nothing is posted; the request is only remembered, and
 * `end_collections_loading` hands it back to the caller. `session_written` compares a planned
 * session file with the one on disk.
 */
#include "app/storage/coordinator/save_app_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/saved_links.h"
#include "app/storage/coordinator/unfinished_folders.h"
#include "app/storage/documents/profile_plan.h"
#include "app/storage/root/data_root.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_write/profile_tree.h"
#include "platform/error_line.h"

namespace app::storage::coordinator {

namespace {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

// Stops at the first response, however deep. An item that is no folder is read as a request
// without a check, so each item must be one or the other.
bool any_response(std::vector<CollectionItem> const& items) {
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            if (any_response(folder->children)) return true;
        } else if (item.request()->response) {
            return true;
        }
    }
    return false;
}

void clear_responses(std::vector<CollectionItem>& items) {
    for (auto& item : items) {
        if (auto* folder = item.folder())
            clear_responses(folder->children);
        else
            item.request()->response.reset();
    }
}

}  // namespace

SavedRequest copy_saved_request_for_save(SavedRequest const& entry) {
    SavedRequest copy = entry;
    copy.response.reset();
    return copy;
}

void prepare_snapshot_for_save(ProfileSnapshot& snapshot) {
    // Saved requests rarely keep a response; copying tens of thousands of
    // them on every save would cost the UI thread far more than this walk.
    auto const& list = *snapshot.collections;
    if (std::any_of(list.begin(), list.end(), [](auto const& c) { return any_response(c.items); })) {
        // Others may still hold the shared list, so the responses are cleared in a copy. `list`
        // refers to the old one, which may go away with the assignment below, so nothing after
        // that may use it.
        auto collections = std::make_shared<std::vector<RequestCollection>>(list);
        for (auto& c : *collections) clear_responses(c.items);
        snapshot.collections = std::move(collections);
        // The edit mark belongs to the shared list; without it the new list counts as the save's
        // own and is compared by value.
        snapshot.collections_version.reset();
    }
    for (auto& t : snapshot.tabs) {
        t.response.reset();
        t.project_request_id.reset();
    }
    snapshot.collection_environment_ids.clear();
    std::sort(snapshot.expanded_collections.begin(), snapshot.expanded_collections.end());
}

std::string theme_for_save(std::span<std::string const> theme_names, std::size_t active_index) {
    // With three names, index 2 gives the last and index 3 the fallback, as does any index into an
    // empty list.
    if (active_index < theme_names.size()) return theme_names[active_index];
    return std::string(kFallbackTheme);
}

bool git_group_by_status_for_save(domain::persistence::GitPanelPrefs const& prefs) {
    return prefs.group_by != domain::persistence::GitGroupBy::none;
}

void save_app_state(AppSaveSource& app, StorageWriter& writer, std::filesystem::path const& root) {
    auto& counters = app.save_counters();
    ++counters.save_revision;
    if (counters.collections_loading) {
        // One flag stands for any number of requests, so three saves asked for while loading come
        // back as one.
        counters.save_deferred = true;
        return;
    }
    for (auto const& id : app.linked_collection_ids()) app.suppress_linked_events(id);
    auto snapshot = app.snapshot_for_save();
    prepare_snapshot_for_save(snapshot);
    auto const generation = next_generation();
    // Raised before the post, so the watcher sees the save as pending as
    // soon as the writer could start on it.
    std::vector<std::filesystem::path> linked_folders;
    for (auto const& c : *snapshot.collections)
        if (c.source_folder) linked_folders.push_back(*c.source_folder);
    if (snapshot.active_workspace)
        note_saved_links(root, *snapshot.active_workspace,
                         documents::linked_collections_of(*snapshot.collections));
    begin_pending_save(root, std::move(linked_folders));
    // The folders this save makes are on record before their first file, so
    // that a start after a kill finds what it left half written.
    auto made = folders_to_record(root, *snapshot.collections);
    // Worked out before `made` is moved into the job below. Folders still on record as unfinished
    // ask for settling too, even when this save makes none.
    bool const settle = !made.empty() || unfinished_folders_pending(root);
    if (!made.empty())
        (void)writer.post(
            RunJob{[root, workspace = tree_write::saved_workspace_id(snapshot), made = std::move(made)] {
                record_unfinished_folders(root, workspace, made);
            }});
    auto after = app.after_save_task();
    if (settle)
        after = [after = std::move(after), root]() mutable {
            // The application's task may be empty, and calling an empty one is undefined.
            if (after) after();
            settle_unfinished_folders(root);
        };
    // Moves the snapshot away, so whatever is derived from it must come before this line.
    auto shared = std::make_shared<ProfileSnapshot const>(std::move(snapshot));
    if (!writer.post(SaveJob{root, std::move(shared), generation, std::move(after)})) {
        // The writer will not run this job, so the pending mark set above has to be taken back
        // here.
        withdraw_pending_save(root);
        platform::print_error_line(kSaveRefused);
        return;
    }
    note_save_posted(root, generation);
}

// Plans a save and compares its bytes for the session file with those on disk. A plan without that
// file, or a file that cannot be read, counts as not written.
bool session_written(std::filesystem::path const& root, ProfileSnapshot const& snapshot) {
    auto const plan = tree_write::write_profile_tree(root, snapshot, {});
    auto const file = root::session_file_path(root, tree_write::saved_workspace_id(snapshot));
    auto const planned = plan.writes.find(file);
    if (planned == plan.writes.end()) return false;
    auto const on_disk = root::read_profile_file(file);
    return on_disk && *on_disk == planned->second.bytes;
}

bool end_collections_loading(SaveCounters& counters) {
    counters.collections_loading = false;
    return std::exchange(counters.save_deferred, false);
}

}  // namespace app::storage::coordinator
