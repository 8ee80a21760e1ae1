/*
 * Fills a `ProfileSnapshot` from one workspace folder. The overlays come first, because
 * collections, environments, globals and snapshots are all completed from them. Profile copies and
 * linked folders are joined into one list, then refused changes replace their older versions, and
 * only then is the list sorted. Failures gather in the caller's `errors`, and those this load
 * added are passed on at the end for the storage writer. The list travels as a read-only shared
 * handle whose deleter type tells whether it may be moved out of.
 */
#include "app/storage/tree_read/workspace_collections.h"

#include <algorithm>

#include "app/startup/trace.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/root/folder_moves.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_read/snapshots.h"
#include "app/storage/tree_read/unloaded_files.h"
#include "app/storage/tree_read/unwritten_collections.h"
#include "app/storage/tree_read/workspace_read_ahead.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

namespace {

namespace fs = std::filesystem;
using domain::collection::RequestCollection;
using List = std::vector<RequestCollection>;

// Marks the lists made here: only those were built non-const, so only those
// may be moved out of through the read-only handle.
struct OwnedListDeleter {
    void operator()(List const* list) const { delete list; }
};

// The folders of the linked collections a load read through.
std::vector<fs::path> folders_read_whole(List const& linked) {
    // An unreachable collection is left out: its files were not seen, so its folder must not be
    // noted as read.
    std::vector<fs::path> out;
    for (auto const& c : linked)
        if (c.source_folder && !c.unreachable) out.push_back(*c.source_folder);
    return out;
}

}  // namespace

SharedCollections share_collections(List collections) {
    // The list itself is not const, only the handle's view of it, and the deleter is stored with
    // the handle, where `take_shared_collections` finds it again.
    return SharedCollections(new List(std::move(collections)), OwnedListDeleter{});
}

List take_shared_collections(SharedCollections shared) {
    // The handle comes by value, so a caller has to move its own in; a copy left behind raises the
    // count to 2 and the list is copied. A null handle gives an empty list.
    if (!shared) return {};
    // `get_deleter` gives null for a handle made any other way. Its list may really be const, and
    // moving out of that would be undefined behaviour, so it is copied even when the count is 1.
    if (shared.use_count() == 1 && std::get_deleter<OwnedListDeleter>(shared))
        return std::move(const_cast<List&>(*shared));
    return *shared;
}

void settle_folder_moves_left(fs::path const& root) {
    if (auto settled = root::settle_unfinished_moves(root, false); !settled.notice.empty())
        coordinator::note_save_kept(root, std::move(settled.notice));
}

std::vector<RequestCollection> read_workspace_collection_trees(
    fs::path const& root, std::string_view workspace_id, LinkedOverlays const& overlays, LoadErrors& errors,
    std::vector<ReadLinkedFolder>* linked_read_ahead, bool window_holds) {
    // `options` keeps only the address of the journal, which therefore has to live until the scan
    // returns.
    auto const journal = root::read_removal_journal(root);
    ScanOptions options;
    options.journal = &journal;
    auto collections = scan_collections(root::collections_dir(root, workspace_id), overlays.request_secrets,
                                        overlays.environment_secrets, overlays.device_paths, errors, options);
    // What the linked folders' reads found serves the next save, which then
    // need not read those files again; a file the saves saw there before
    // (in this workspace before a switch away, or opened in another) that
    // a read did not find is not the user's to remove when it is back.
    std::vector<coordinator::LoadedFile> read;
    auto linked = load_linked_collections(root::workspace_dir(root, workspace_id), overlays, errors,
                                          platform::thread::start_worker_thread, &read, linked_read_ahead);
    // This has to come before the insert below, which moves the linked collections away while
    // `folders_read_whole` still needs their source folders.
    coordinator::note_loaded_files(root, std::move(read), {}, folders_read_whole(linked));
    collections.insert(collections.end(), std::make_move_iterator(linked.begin()),
                       std::make_move_iterator(linked.end()));
    drop_moved_copies(collections);
    // What the disk refused of them before is newer than their folders.
    restore_unwritten_collections(root, workspace_id, overlays, collections, window_holds);
    // The stored order, else the names, so that every start lists them alike.
    std::stable_sort(collections.begin(), collections.end(), [](auto const& a, auto const& b) {
        // For example, (2, "b"), (1, "z"), (2, "a") come out as z, a, b; the id decides only
        // between equal orders and names.
        if (a.order != b.order) return a.order < b.order;
        if (a.name != b.name) return a.name < b.name;
        return a.id < b.id;
    });
    return collections;
}

void load_workspace_collections(fs::path const& root, std::string_view workspace_id, bool defer_collections,
                                ProfileSnapshot& snapshot, LoadErrors& errors,
                                std::vector<ReadLinkedFolder>* linked_read_ahead) {
    load_workspace_collections(root, workspace_id, defer_collections, snapshot, errors,
                               read_overlay_files(root), linked_read_ahead);
}

void load_workspace_collections(fs::path const& root, std::string_view workspace_id, bool defer_collections,
                                ProfileSnapshot& snapshot, LoadErrors& errors, OverlayFiles const& overlays,
                                std::vector<ReadLinkedFolder>* linked_read_ahead) {
    // The caller's list may already hold failures of other reads. With 3 entries on arrival, the
    // `subspan(3)` at the end passes on only what was added here, the overlay failures included.
    // An index stays valid when the vector grows; an iterator might not.
    auto const first_error = errors.size();

    errors.insert(errors.end(), overlays.errors.begin(), overlays.errors.end());
    OverlayMap const& request_secrets = overlays.request_secrets.map();
    OverlayMap const& environment_secrets = overlays.environment_secrets.map();
    OverlayMap const& device_paths = overlays.device_paths.map();
    startup::startup_trace("overlays read");

    if (!defer_collections) {
        // The final `true` is `window_holds`: a copy that cannot be put back is neither moved nor
        // reported when the window still holds that collection's change. When collections are
        // deferred, the snapshot's list is not touched at all.
        snapshot.collections = share_collections(read_workspace_collection_trees(
            root, workspace_id, {environment_secrets, request_secrets, device_paths}, errors,
            linked_read_ahead, true));
        startup::startup_trace("collections loaded");
    }

    // Built apart and moved in whole, so nothing of the globals the snapshot held before remains.
    EnvironmentSet set;
    auto const journal = root::read_removal_journal(root);
    fs::path const environments = root::environments_dir(root, workspace_id);
    set.environments =
        read_environments(std::span(&environments, 1), "", environment_secrets, errors, &journal);
    read_globals(root::globals_file(root, workspace_id),
                 domain::persistence::overlay_keys::globals_owner(workspace_id), environment_secrets, set,
                 errors);
    snapshot.globals = std::move(set);

    snapshot.history = read_snapshot_folder(root::history_dir(root, workspace_id), SnapshotKind::history,
                                            workspace_id, request_secrets, device_paths, errors);
    snapshot.favorites = read_snapshot_folder(root::favorites_dir(root, workspace_id), SnapshotKind::favorite,
                                              workspace_id, request_secrets, device_paths, errors);
    startup::startup_trace("snapshots loaded");

    std::vector<fs::path> areas = {
        root::environments_dir(root, workspace_id), root::globals_file(root, workspace_id),
        root::history_dir(root, workspace_id), root::favorites_dir(root, workspace_id)};
    // The collections folder is named only when this load read it. Naming it after a deferred load
    // would replace the notes of its last read with none, and the next save's pruning could then
    // remove files that failed to load.
    if (!defer_collections) areas.push_back(root::collections_dir(root, workspace_id));
    keep_unloaded_files(root, areas, std::span(errors).subspan(first_error));
}

void apply_collection_environments(List& collections,
                                   std::map<std::string, std::string> const& environment_ids) {
    for (auto& c : collections) {
        auto it = environment_ids.find(c.id);
        // If the map gives "e2" for a collection that now holds only "e1" and "e3", the selection
        // is cleared. The field is set for every collection, so an earlier selection never
        // survives the call.
        bool const known =
            it != environment_ids.end() && std::any_of(c.environments.begin(), c.environments.end(),
                                                       [&](auto const& e) { return e.id == it->second; });
        c.active_environment_id = known ? std::optional<std::string>(it->second) : std::nullopt;
    }
}

}  // namespace app::storage::tree_read
