// Linked collections on the application: starting the watch, turning reports
// into reloads after a quiet period, the slow modification-time scan, the
// reload of one collection and the disk conflict of the active tab.
#include <algorithm>
#include <ranges>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "app/collection_git/panel/ops_support.h"
#include "app/library/app_state.h"
#include "app/library/moved_items.h"
#include "app/library/refused_changes.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/model/tab_sync.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/own_writes.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/coordinator/unwritten_changes.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_write/collection_tree.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/response_store.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "platform/process/process.h"

namespace app {

namespace stdfs = std::filesystem;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using platform::ui::Duration;
namespace lw = linked_watcher;

namespace linked_watcher {

namespace {

constexpr char kStampThreadName[] = "velmor-lstamp";

RequestCollection const* find_collection(auto const& list, std::string_view id) {
    for (auto const& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

SavedRequest const* find_in_items(std::vector<CollectionItem> const& items, std::string_view id) {
    for (auto const& item : items)
        for (auto const& r : item.iter_requests())
            if (r.id == id) return &r;
    return nullptr;
}

// The folder a read of the collection went through.
stdfs::path folder_of_read(RequestCollection const& read, stdfs::path const& fallback) {
    return read.source_folder ? *read.source_folder : fallback;
}

// The files of the collection's items, as they were before a read of its
// folder, that the read did not find.
std::vector<stdfs::path> files_not_read(RequestCollection const& before, stdfs::path const& folder,
                                        std::vector<storage::coordinator::LoadedFile> const& read) {
    auto const items = linked_items_root(folder);
    storage::tree_write::ItemPaths paths;
    storage::tree_write::collect_item_paths(items, items, before.items, paths);
    std::unordered_set<std::string_view> found;
    for (auto const& f : read) found.insert(f.path);
    std::vector<stdfs::path> out;
    for (auto const& path : paths)
        if (!found.contains(path)) out.emplace_back(path);
    return out;
}

std::string unreachable_name(std::string name) {
    auto const suffix = storage::tree_read::kUnreachableSuffix;
    while (name.ends_with(suffix)) name.erase(name.size() - suffix.size());
    return name + std::string(suffix);
}

}  // namespace

Duration linked_now(VelmorApp const& app) { return library::linked_state(app).clock(); }

void note_held_back_files(VelmorApp& app, Duration now) {
    auto held = storage::coordinator::take_held_back(app.env.data_root);
    auto changes = storage::coordinator::take_held_back_changes(app.env.data_root);
    auto const removals = storage::coordinator::take_held_back_removals(app.env.data_root);
    if (held.empty() && changes.empty() && removals.empty()) return;
    auto& state = library::linked_state(app);
    for (auto const& c : app.profile.collection_list()) {
        if (!c.source_folder) continue;
        auto const folder = c.source_folder->lexically_normal();
        auto within = [&](stdfs::path const& p) {
            auto const relative = p.lexically_normal().lexically_relative(folder);
            return !relative.empty() && *relative.begin() != "..";
        };
        bool holds = std::ranges::any_of(held, within);
        // What the user removed or moved away stays so until asked about.
        for (auto const& p : removals)
            if (within(p)) (void)note_kept_change(app, c, p, true);
        for (auto const& p : changes) {
            if (!within(p)) continue;
            // The collection's, a folder's or an environment's own file, or
            // a request's renamed in the sidebar: the user's change stays in
            // the collection until asked about. One kept already is held
            // back by every save until settled.
            auto const note = note_kept_change(app, c, p);
            if (note == KeptNote::known) continue;
            holds = true;
            if (note == KeptNote::kept) continue;
            // The tab's text never reached the file, which another program
            // changed: the tab's base goes back to what the file held
            // before the write, so the reload asks which to keep instead of
            // taking the file's as newer, and a file that goes back to it
            // ends the question.
            auto const request_id =
                domain::opencollection::request_id_at(linked_items_root(folder), p.lexically_normal());
            state.held_saves.insert_or_assign({c.id, request_id}, p);
            for (auto& tab : app.tabs.tabs) {
                if (tab.collection_id != c.id || tab.saved_request_id != request_id) continue;
                if (tab.unconfirmed && tab.unconfirmed->disk_base) {
                    tab.saved_base = tab.unconfirmed->disk_base;
                } else if (tab.unconfirmed) {
                    tab.saved_base.reset();
                    tab.saved_base_unknown = true;
                }
                tab.unconfirmed.reset();
            }
        }
        if (!holds) continue;
        state.outside.insert(c.id);
        state.pending.insert_or_assign(c.id, now);
    }
}

bool linked_busy(VelmorApp const& app) {
    auto const& library = library::library_state(app);
    return app.saves.collections_loading || library.linked.collection_operation_running ||
           library.imports.import_flow.has_value() || library.open_flow.has_value() ||
           app.git.busy_label.has_value();
}

void spawn_watcher(VelmorApp& app) {
    auto& state = library::linked_state(app);
    if (state.change_rx) return;
    auto spawned = lw::spawn_linked_watcher();
    state.change_rx = std::move(spawned.changes);
    state.failure_rx = std::move(spawned.failures);
}

bool take_watch_failures(VelmorApp& app) {
    auto& state = library::linked_state(app);
    if (!state.failure_rx) return false;
    std::optional<std::string> said;
    while (auto failed = state.failure_rx->try_recv()) {
        if (failed->collection_id.empty()) {
            state.watcher_failed = true;
            for (auto const& c : app.profile.collection_list())
                if (c.source_folder) state.unwatched.insert(c.id);
            if (state.failures_told.insert("").second) said = lw::watch_failed_message(failed->message);
            continue;
        }
        state.unwatched.insert(failed->collection_id);
        if (!state.watcher_failed && state.failures_told.insert(failed->collection_id).second)
            said = lw::folder_watch_failed_message(failed->folder.string(), failed->message);
    }
    if (!said) return false;
    app.set_status(std::move(*said), true);
    return true;
}

void refresh_linked_watch(VelmorApp& app) {
    spawn_watcher(app);
    std::vector<std::pair<std::string, stdfs::path>> folders;
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder) folders.emplace_back(c.id, *c.source_folder);
    for (auto& [id, folder] : folders) {
        auto canonical = lw::canonical_folder(folder);
        // A watcher that could not start takes commands until its thread
        // has ended, and watches nothing.
        if (!canonical || library::linked_state(app).watcher_failed) {
            library::linked_state(app).unwatched.insert(id);
            continue;
        }
        if (lw::send_linked_watch_command(lw::WatchFolder{id, std::move(*canonical)}))
            library::linked_state(app).unwatched.erase(id);
        else
            library::linked_state(app).unwatched.insert(id);
    }
}

void start_linked_watch(VelmorApp& app) {
    if (std::exchange(library::linked_state(app).watch_started, true)) return;
    spawn_watcher(app);
    post_linked_stamps(app);
}

void watch_loaded_collections(VelmorApp& app) {
    if (library::linked_state(app).watch_started) post_linked_stamps(app);
}

void post_linked_stamps(VelmorApp& app) {
    // The baselines are walked on the storage writer, as after a save: every
    // file of every linked folder would otherwise hold the UI thread. A
    // writer that has stopped leaves the walk to this thread.
    if (auto walk = linked_stamps_task(app);
        walk && app.env.storage().post(storage::coordinator::RunJob{std::move(walk)})) {
        refresh_linked_watch(app);
        return;
    }
    record_linked_stamps(app);
}

void record_linked_stamps(VelmorApp& app) {
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder)
            library::linked_state(app).stamps[c.id] = lw::newest_modification_time(*c.source_folder);
    refresh_linked_watch(app);
}

}  // namespace linked_watcher

// The new baseline of the folder is read on the storage writer after the
// save (see `after_save_task`): walking every file of the folders here
// would hold the UI thread on each save.
void VelmorApp::suppress_linked_events(std::string_view collection_id) {
    library::linked_state(*this).suppressed_until.insert_or_assign(
        std::string(collection_id), linked_watcher::linked_now(*this) + lw::kSuppression);
}

std::move_only_function<void()> VelmorApp::after_save_task() {
    // The walk of a large folder would keep a quitting window up for nothing.
    if (saves.quitting) return {};
    return linked_watcher::linked_stamps_task(*this, true);
}

namespace linked_watcher {

std::move_only_function<void()> linked_stamps_task(VelmorApp& app, bool after_save) {
    std::vector<std::pair<std::string, stdfs::path>> folders;
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder) folders.emplace_back(c.id, *c.source_folder);
    return stamps_task(app, std::move(folders), after_save);
}

std::move_only_function<void()> stamps_task(VelmorApp& app,
                                            std::vector<std::pair<std::string, stdfs::path>> folders,
                                            bool after_save) {
    if (folders.empty()) return {};
    auto& state = library::linked_state(app);
    if (!state.stamp_tx) {
        auto [tx, rx] = platform::thread::make_channel<LinkedStamp>();
        state.stamp_tx = std::move(tx);
        state.stamp_rx = std::move(rx);
    }
    return [folders = std::move(folders), tx = *state.stamp_tx, after_save]() mutable {
        // Each folder is a walk of its own: they run side by side, since the
        // writer's next job (a switch's read waits for it) waits for all.
        std::vector<FileTime> times(folders.size());
        domain::opencollection::files::run_each_parallel(
            folders.size(), kStampThreadName,
            [&](std::size_t i) { times[i] = newest_modification_time(folders[i].second); });
        for (std::size_t i = 0; i < folders.size(); ++i)
            (void)tx.send(
                LinkedStamp{std::move(folders[i].first), std::move(folders[i].second), times[i], after_save});
    };
}

void apply_linked_stamps(VelmorApp& app) {
    auto& state = library::linked_state(app);
    if (!state.stamp_rx) return;
    auto const now = linked_now(app);
    while (auto stamp = state.stamp_rx->try_recv()) {
        auto const* c = find_collection(app.profile.collection_list(), stamp->collection_id);
        if (!c || c->source_folder != stamp->folder) continue;
        state.stamps.insert_or_assign(c->id, stamp->time);
        if (!stamp->after_save) continue;
        // A save's stamp follows the writes it measures: their reports arrive now,
        // however long the writer's queue held them after the save was asked.
        auto& until = state.suppressed_until[c->id];
        until = std::max(until, now + lw::kSuppression);
    }
}

namespace {

// The collections whose reload waited for their refused change to be
// written are due now that it is, whatever hides reports: the disk may
// hold another program's change too.
void read_what_was_refused(VelmorApp& app, Duration now) {
    auto& state = library::linked_state(app);
    for (auto it = state.reads_put_off.begin(); it != state.reads_put_off.end();) {
        if (library::change_refused(app, *it)) {
            ++it;
            continue;
        }
        state.pending.insert_or_assign(*it, now);
        state.outside.insert(*it);
        state.reads_after_refusal.insert(*it);
        it = state.reads_put_off.erase(it);
    }
}

void note_reported_path(LinkedState& state, std::string const& id, stdfs::path path) {
    auto [it, added] = state.reported.try_emplace(id, std::in_place);
    // Past the limit the report is applied whatever it named.
    if (!it->second) return;
    it->second->insert(std::move(path));
    if (it->second->size() > lw::kMaxReportedPaths) it->second.reset();
}

// Whether every reported path holds the application's own writes, looked up
// as the saves spell it: below the collection's folder as it names it.
bool reports_own_writes(VelmorApp& app, std::string_view id,
                        std::optional<std::set<stdfs::path>> const& paths) {
    if (!paths || paths->empty()) return false;
    auto const* c = find_collection(app.profile.collection_list(), id);
    if (!c || !c->source_folder || c->unreachable) return false;
    auto const watched = lw::canonical_folder(*c->source_folder);
    if (!watched) return false;
    std::vector<stdfs::path> spelled;
    spelled.reserve(paths->size());
    for (auto const& path : *paths) {
        auto const relative = path.lexically_relative(*watched);
        // The folder itself: removed, moved away or changed as a whole.
        if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
        spelled.push_back(*c->source_folder / relative);
    }
    return storage::coordinator::only_own_writes(app.env.data_root, spelled);
}

bool poll_reports(VelmorApp& app) {
    apply_linked_stamps(app);
    auto const now = linked_now(app);
    bool changed = false;
    if (library::linked_state(app).change_rx) {
        while (auto report = library::linked_state(app).change_rx->try_recv()) {
            collection_git::panel::note_linked_change(app, report->collection_id, now);
            note_reported_path(library::linked_state(app), report->collection_id, std::move(report->path));
            library::linked_state(app).pending.insert_or_assign(std::move(report->collection_id),
                                                                now + lw::kQuietPeriod);
        }
    }
    changed = take_watch_failures(app) || changed;
    note_held_back_files(app, now);
    read_what_was_refused(app, now);
    if (linked_busy(app)) return changed;
    std::vector<std::string> due;
    for (auto const& [id, at] : library::linked_state(app).pending)
        if (at <= now) due.push_back(id);
    if (due.empty()) return changed;
    if (storage::coordinator::save_pending(app.env.data_root)) {
        for (auto const& id : due) library::linked_state(app).pending[id] = now + lw::kQuietPeriod;
        return changed;
    }
    // The writer sends a save's baseline before it counts the save done: one
    // that finished since the first look has its baseline waiting now.
    apply_linked_stamps(app);
    auto& state = library::linked_state(app);
    for (auto const& id : due) {
        state.pending.erase(id);
        auto const reported = state.reported.extract(id);
        // Files a save left alone because another program changed them.
        bool const outside = state.outside.erase(id) > 0;
        if (auto it = state.suppressed_until.find(id);
            !outside && it != state.suppressed_until.end() && it->second > now) {
            // The report may be of another program's write beside our own:
            // the scan looks again once our writes are no longer hidden.
            state.rescan_at = std::max(state.rescan_at.value_or(it->second), it->second);
            continue;
        }
        if (!outside && state.unwatched.contains(id)) continue;
        // The files hold what the application itself last wrote or read
        // there: the report is of its own writes, however late it came.
        if (!outside && reported && reports_own_writes(app, id, reported.mapped())) continue;
        apply_linked_change(app, id);
        changed = true;
    }
    return changed;
}

}  // namespace

bool poll_linked_changes(VelmorApp& app) {
    bool changed = poll_reports(app);
    // The open conflict and the announced save as they stand now.
    changed = settle_disk_conflicts(app) || changed;
    return tell_finished_save(app) || changed;
}

namespace {

bool suppressed(LinkedState const& state, std::string_view id, Duration now) {
    auto it = state.suppressed_until.find(id);
    return it != state.suppressed_until.end() && it->second > now;
}

// Takes the last scan's walk once the writer has made it and reloads the
// folders whose newest time passed their baseline.
bool apply_linked_scan(VelmorApp& app) {
    auto& state = library::linked_state(app);
    if (!state.scan_rx) return false;
    auto walked = state.scan_rx->try_recv();
    if (!walked) {
        // A writer that is stopping drops the job; the next scan walks again.
        if (state.scan_rx->closed()) state.scan_rx.reset();
        return false;
    }
    state.scan_rx.reset();
    // The walk ran after the saves posted before it, whose baselines it may
    // have overtaken on their way here.
    apply_linked_stamps(app);
    auto const now = linked_now(app);
    std::vector<std::string> queued;
    for (auto const& folder : walked->folders) {
        auto const* c = find_collection(app.profile.collection_list(), folder.collection_id);
        // Unlinked, moved or unreachable since the walk started.
        if (!c || c->source_folder != folder.folder || c->unreachable || suppressed(state, c->id, now))
            continue;
        auto stamp = state.stamps.find(c->id);
        if (stamp == state.stamps.end()) continue;
        // A folder removed walks as the epoch: its reload says it is gone.
        bool const gone = folder.time == kUnixEpochFileTime && stamp->second > kUnixEpochFileTime;
        if (folder.time <= stamp->second && !gone) continue;
        stamp->second = folder.time;
        queued.push_back(c->id);
    }
    for (auto const& id : queued) apply_linked_change(app, id);
    return !queued.empty();
}

}  // namespace

bool linked_watch_active(VelmorApp const& app) {
    auto const& state = library::linked_state(app);
    return state.change_rx.has_value() && state.unwatched.empty();
}

bool scan_linked_folders(VelmorApp& app) {
    apply_linked_stamps(app);
    if (linked_busy(app)) return false;
    bool const changed = apply_linked_scan(app);
    auto& state = library::linked_state(app);
    // One walk at a time; a slow disk only delays the next one.
    if (state.scan_rx) return changed;
    auto const now = linked_now(app);
    auto const interval = linked_watch_active(app) ? lw::kScanInterval : lw::kUnwatchedScanInterval;
    bool const rescan = state.rescan_at && *state.rescan_at <= now;
    if (!rescan && state.last_scan &&
        std::chrono::duration_cast<std::chrono::seconds>(now - *state.last_scan) < interval)
        return changed;
    if (storage::coordinator::save_pending(app.env.data_root)) {
        // A look asked for waits for the writes; the regular one comes round again.
        if (!rescan) state.last_scan = now;
        return changed;
    }
    state.last_scan = now;
    state.rescan_at.reset();
    std::vector<LinkedStamp> folders;
    for (auto const& c : app.profile.collection_list()) {
        if (!c.source_folder || c.unreachable) continue;
        if (auto it = state.suppressed_until.find(c.id);
            it != state.suppressed_until.end() && it->second > now) {
            if (rescan) state.rescan_at = std::max(state.rescan_at.value_or(it->second), it->second);
            continue;
        }
        folders.push_back(LinkedStamp{c.id, *c.source_folder, 0});
    }
    if (folders.empty()) return changed;
    // On the writer, after any save posted before it, whose own baseline
    // then reaches the UI thread first.
    auto [tx, rx] = platform::thread::make_channel<LinkedScan>();
    auto walk = [folders = std::move(folders), tx = std::move(tx)]() mutable {
        for (auto& f : folders) f.time = newest_modification_time(f.folder);
        (void)tx.send(LinkedScan{std::move(folders)});
    };
    if (app.env.storage().post(storage::coordinator::RunJob{std::move(walk)})) state.scan_rx = std::move(rx);
    return changed;
}

void apply_linked_change(VelmorApp& app, std::string_view collection_id) {
    std::string const id(collection_id);
    // The window holds a change the disk refused, newer than the folder
    // (whose events may be the failed save's own): read once it is written.
    if (library::change_refused(app, id)) {
        library::linked_state(app).reads_put_off.insert(id);
        return;
    }
    bool const after_refusal = library::linked_state(app).reads_after_refusal.erase(id) > 0;
    auto const tab = app.active_tab();
    std::optional<SavedRequest> before;
    if (tab.saved_request_id)
        if (auto const* c = find_collection(app.profile.collection_list(), id))
            if (auto const* r = find_in_items(c->items, *tab.saved_request_id)) before = *r;
    bool const dirty = app.active_request_changed_on_disk();
    // A reload that failed keeps its message, which says why.
    bool const reloaded = reload_linked_collection(app, id);
    if (reloaded) collection_git::panel::note_linked_reload(app, id);
    // A save of the tab that another program's change held back.
    std::optional<stdfs::path> held_save;
    {
        auto& held = library::linked_state(app).held_saves;
        if (tab.saved_request_id)
            if (auto it = held.find({id, *tab.saved_request_id}); it != held.end()) held_save = it->second;
        std::erase_if(held, [&](auto const& entry) { return entry.first.first == id; });
    }
    auto say = [&](std::string_view text) {
        // The open question about a change kept in this collection stays said.
        auto const& open = library::linked_state(app).disk_conflict;
        bool const asking = open && !open->about_tab() && open->collection_id == id;
        // Reading back what the save that ended a refusal wrote is no news.
        if (after_refusal && text == lw::kCollectionUpdated) return;
        if (reloaded && !asking) app.set_status(std::string(text), false);
    };
    // Nothing to ask about, yet the tab's edits did not reach its file.
    auto say_edited = [&] {
        if (!held_save) return say(lw::kCollectionUpdated);
        say(lw::not_saved_message(held_save->string() + ": " + std::string(lw::kChangedAsSaved)));
    };
    auto conflict = [&] {
        library::linked_state(app).disk_conflict =
            lw::DiskConflict{id, *tab.saved_request_id, before ? before->name : std::string("Request")};
        say(lw::kModifiedExternally);
    };
    if (tab.collection_id != id) return say(lw::kCollectionUpdated);
    if (!tab.saved_request_id) return;
    // The tab's edits meet the disk only where its own request changed
    // there: against the version the tab last agreed with.
    auto const* saved = app.active_saved_request();
    // Another request of the collection changed, or the tab's left it.
    bool const own_changed =
        saved && (!before || before->request != saved->request || before->name != saved->name);
    // Gone from the collection, as a file the load no longer reads is: a
    // save of the tab that it held back is still said.
    if (!saved && !dirty) return say_edited();
    auto const sync = saved ? model::tab_sync(app.active_tab(), saved->request) : model::TabSync::BothChanged;
    switch (sync) {
        case model::TabSync::BothChanged: return conflict();
        case model::TabSync::Edited: return say_edited();
        case model::TabSync::InStep:
            if (!own_changed) return say(lw::kCollectionUpdated);
            break;
        case model::TabSync::ChangedElsewhere: break;
    }
    reload_active_request(app, id, *tab.saved_request_id);
    say(lw::kReloadedRequest);
}

namespace {

// One folder holds the other (or they are the same).
bool overlapping(stdfs::path const& a, stdfs::path const& b) {
    auto within = [](stdfs::path const& inner, stdfs::path const& outer) {
        auto const relative = inner.lexically_relative(outer);
        return !relative.empty() && *relative.begin() != "..";
    };
    auto const x = a.lexically_normal(), y = b.lexically_normal();
    return within(x, y) || within(y, x);
}

// The collection's baseline walked on the storage writer (here when it has
// stopped), for the scan to compare with.
void post_stamp(VelmorApp& app, RequestCollection const& c) {
    if (!c.source_folder) return;
    if (!app.env.storage().post(storage::coordinator::RunJob{stamps_task(app, {{c.id, *c.source_folder}})}))
        library::linked_state(app).stamps.insert_or_assign(c.id,
                                                           lw::newest_modification_time(*c.source_folder));
}

}  // namespace

void reload_after_own_change(VelmorApp& app, stdfs::path const& folder) {
    std::vector<std::string> ids;
    std::error_code ec;
    // A folder left without its collection file (a branch without it) is
    // the watcher's to report, as any other change is.
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder && overlapping(*c.source_folder, folder) &&
            stdfs::is_regular_file(*c.source_folder / "opencollection.yml", ec))
            ids.push_back(c.id);
    auto& state = library::linked_state(app);
    for (auto const& id : ids) {
        state.pending.erase(id);
        state.reported.erase(id);
        state.outside.erase(id);
        apply_linked_change(app, id);
        app.suppress_linked_events(id);
        if (auto const* c = find_collection(app.profile.collection_list(), id)) post_stamp(app, *c);
    }
}

bool reload_linked_collection(VelmorApp& app, std::string_view collection_id) {
    auto const reread = reread_linked_collection(app, collection_id);
    if (reread.read && reread.errors.empty()) return true;
    app.set_status(
        storage::tree_read::load_errors_message(reread.errors).value_or(std::string(lw::kUnreachable)), true);
    return false;
}

Reread reread_linked_collection(VelmorApp& app, std::string_view collection_id) {
    auto const* current = find_collection(app.profile.collection_list(), collection_id);
    if (!current || !current->source_folder) return {true, {}};
    // Not over a change the disk refused: the folder holds an older state.
    if (library::change_refused(app, collection_id)) {
        library::linked_state(app).reads_put_off.insert(std::string(collection_id));
        return {true, {}};
    }
    stdfs::path const folder = *current->source_folder;
    std::string const id = current->id;

    storage::tree_read::LoadErrors ignored;
    auto const local = storage::tree_write::read_local_overlays(app.env.data_root, ignored);
    storage::tree_write::FieldMap const none;
    storage::tree_read::LinkedOverlays const overlays{
        local.environment_secrets ? *local.environment_secrets : none,
        local.request_secrets ? *local.request_secrets : none,
        local.device_paths ? *local.device_paths : none};

    // A save still queued holds the copy from before this read: it goes
    // first, so that the writer never takes what this read saw for what its
    // older copy may be written over.
    if (storage::coordinator::save_pending(app.env.data_root)) app.env.storage().flush();
    // Only then does a tab whose write the disk never took tell its edit
    // from the text this read finds.
    (void)app.confirm_written_tabs();
    storage::tree_read::LoadErrors errors;
    std::optional<RequestCollection> fresh;
    std::vector<storage::coordinator::LoadedFile> read_files;
    if (auto problem = domain::opencollection::root_file_problem(folder); !problem) {
        // Read under the folder as the collection names it, which may be a
        // link the user chose: the saves plan under that spelling and must
        // know the files this read found by it.
        auto read =
            storage::tree_read::open_linked_collection({id, folder.string()}, overlays, errors, &read_files);
        if (!read.unreachable) fresh = std::move(read);
    } else {
        // Only a file that is not there is missing; a folder the user may
        // not read says so, and a folder that is not there is gone.
        std::error_code ec;
        std::string why = !problem->missing           ? problem->message
                          : stdfs::exists(folder, ec) ? std::string(lw::kMissingManifest)
                                                      : std::string(lw::kFolderGone);
        storage::tree_read::record_io_error(errors, folder, why);
    }

    auto& list = app.profile.collections_mut();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == id; });
    if (!fresh) {
        if (it != list.end()) {
            it->unreachable = true;
            it->name = unreachable_name(std::move(it->name));
        }
        return {false, std::move(errors)};
    }
    if (it == list.end()) return {true, {}};
    for (auto& env_new : fresh->environments) {
        auto old = std::find_if(it->environments.begin(), it->environments.end(),
                                [&](auto const& e) { return e.name == env_new.name; });
        if (old == it->environments.end()) continue;
        for (auto const& v : old->variables)
            if (std::ranges::all_of(v.key, [](unsigned char ch) { return std::isspace(ch); }))
                env_new.variables.push_back(v);
    }
    fresh->active_environment_id.reset();
    if (it->active_environment_id) {
        auto old = std::find_if(it->environments.begin(), it->environments.end(),
                                [&](auto const& e) { return e.id == *it->active_environment_id; });
        if (old != it->environments.end()) {
            auto match = std::find_if(fresh->environments.begin(), fresh->environments.end(),
                                      [&](auto const& e) { return e.name == old->name; });
            if (match != fresh->environments.end()) fresh->active_environment_id = match->id;
        }
    }
    fresh->order = it->order;
    // What the user changed in a file another program changed meanwhile
    // stays until the user chooses.
    auto gone = files_not_read(*it, folder_of_read(*fresh, folder), read_files);
    (void)keep_own_changes(app, *it, *fresh, read_files);
    auto const before = std::exchange(*it, std::move(*fresh));
    // Tabs of a folder another program renamed or moved find its files.
    library::find_moved_requests(app, library::ReadAgain{id, before.items});
    // What the saves to come may write over or remove is what this read
    // found: a file of the collection it did not find is one the user never
    // removed, and one there later is not the user's to remove.
    storage::coordinator::note_loaded_files(app.env.data_root, std::move(read_files), std::move(gone));
    return {true, std::move(errors)};
}

void reload_active_request(VelmorApp& app, std::optional<std::string_view> collection_id,
                           std::string_view request_id) {
    SavedRequest const* found = nullptr;
    for (auto const& c : app.profile.collection_list()) {
        if (collection_id && c.id != *collection_id) continue;
        if ((found = find_in_items(c.items, request_id))) break;
    }
    if (!found) return;
    auto& tab = app.active_tab_mut();
    tab.request = found->request;
    tab.saved_base = found->request;
    tab.unconfirmed.reset();
    tab.response = found->response;
    if (!tab.response && found->response_id)
        tab.response = storage::tree_write::read_stored_response(app.env.data_root, *found->response_id);
    tab.response_id = found->response_id;
    tab.saved_request_id = found->id;
    app.sidebar_highlight = found->id;
    app.on_active_tab_shown();
}

void dismiss_disk_conflict(VelmorApp& app) { library::linked_state(app).disk_conflict.reset(); }

void reload_disk_version(VelmorApp& app) {
    if (!library::linked_state(app).disk_conflict) return;
    auto const conflict = *library::linked_state(app).disk_conflict;
    if (!conflict.about_tab()) return reload_kept_file(app, conflict);
    // Another tab's save may still be on its way to the file.
    if (storage::coordinator::save_pending(app.env.data_root)) app.env.storage().flush();
    reload_linked_collection(app, conflict.collection_id);
    reload_active_request(app, conflict.collection_id, conflict.request_id);
    library::linked_state(app).disk_conflict.reset();
    app.set_status(std::string(lw::kReloadedRequest), false);
}

void overwrite_disk_version(VelmorApp& app) {
    if (!library::linked_state(app).disk_conflict) return;
    auto const conflict = *library::linked_state(app).disk_conflict;
    if (!conflict.about_tab()) return overwrite_kept_file(app, conflict);
    if (!app.update_saved_request(conflict.request_id)) {
        app.set_status(std::string(lw::kCouldNotSaveLocalEdits), true);
        return;
    }
    app.suppress_linked_events(conflict.collection_id);
    app.save();
    library::linked_state(app).disk_conflict.reset();
    std::optional<stdfs::path> file;
    if (auto const* c = find_collection(app.profile.collection_list(), conflict.collection_id))
        file = request_file_of(*c, conflict.request_id);
    announce_save(app, std::move(file), std::string(lw::kSavingLocalEdits),
                  std::string(lw::kSavedLocalEdits));
}

void reload_collection_from_disk(VelmorApp& app, std::string_view collection_id) {
    // Asked for, the folder's version wins over changes kept against it,
    // and over one the disk refused.
    drop_kept_changes(app, collection_id);
    storage::coordinator::drop_refused_collection(app.env.data_root, library::saved_workspace(app),
                                                  collection_id);
    (void)app.env.storage().post(storage::coordinator::RunJob{
        [root = app.env.data_root, workspace = library::saved_workspace(app),
         id = std::string(collection_id)] { storage::coordinator::forget_unwritten(root, workspace, id); }});
    bool const ok = reload_linked_collection(app, collection_id);
    // The new baseline is walked on the storage writer and taken by the
    // next poll.
    if (auto const* c = find_collection(app.profile.collection_list(), collection_id)) post_stamp(app, *c);
    // A failed reload keeps its own message, so the user learns why.
    if (ok) app.set_status(std::string(lw::kReloadedCollection), false);
}

void reveal_collection_folder(VelmorApp& app, std::string_view collection_id,
                              platform::ui::Context<VelmorApp>& cx) {
    auto const* c = find_collection(app.profile.collection_list(), collection_id);
    if (!c || !c->source_folder) {
        app.set_status(std::string(lw::kFolderNotFound), true);
        return;
    }
    platform::process::Command command;
    command.program = std::string(lw::kFileManagerProgram);
    command.args = {c->source_folder->string()};
    command.env = platform::process::environment_with({});
    collection_git::ops::run_job(
        cx,
        [command] {
            auto done = platform::process::run(command);
            return done && done->exit_code == 0;
        },
        [](VelmorApp& v, bool& ok, platform::ui::Context<VelmorApp>& c) {
            if (ok)
                v.set_status(std::string(lw::kRevealed), false);
            else
                v.set_status(std::string(lw::kCouldNotOpenFileManager), true);
            c.notify();
        });
}

void unlink_collection(VelmorApp& app, std::string_view collection_id) {
    auto& list = app.profile.collections_mut();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    if (it == list.end()) return;
    if (!it->source_folder) {
        app.set_status(std::string(lw::kNotLinked), true);
        return;
    }
    std::string const id = it->id;
    std::string const name = it->name;
    it->source_folder.reset();
    it->unreachable = false;
    library::linked_state(app).stamps.erase(id);
    library::linked_state(app).suppressed_until.erase(id);
    library::linked_state(app).pending.erase(id);
    library::linked_state(app).reported.erase(id);
    library::linked_state(app).unwatched.erase(id);
    (void)lw::send_linked_watch_command(lw::UnwatchCollection{id});
    if (library::linked_state(app).disk_conflict &&
        library::linked_state(app).disk_conflict->collection_id == id)
        library::linked_state(app).disk_conflict.reset();
    drop_kept_changes(app, id);
    app.transient.collection_menu.reset();
    app.root_host->pending_unlink.clear();
    app.save();
    app.set_status(lw::unlinked_message(name), false);
}

// ---- what a save of the tab into its collection says ----

namespace {

namespace fs = std::filesystem;
namespace oc = domain::opencollection;
using library::linked_state;

bool holds_request(RequestCollection const* c, std::string_view id) {
    return c && domain::collection::find_request_by_id(c->items, id);
}

}  // namespace

fs::path linked_items_root(fs::path const& folder) {
    std::error_code ec;
    return fs::is_directory(folder / oc::kAppFolderName, ec) ? folder / oc::kAppFolderName : folder;
}

std::optional<fs::path> request_file_of(RequestCollection const& c, std::string_view request_id) {
    if (!c.source_folder || !request_id.starts_with(oc::kRequestIdPrefix) ||
        request_id.starts_with(oc::kFolderIdPrefix))
        return std::nullopt;
    return storage::tree_write::join_relative_path(linked_items_root(*c.source_folder),
                                                   request_id.substr(oc::kRequestIdPrefix.size()))
        .lexically_normal();
}

void announce_save(VelmorApp& app, std::optional<fs::path> file, std::string waiting, std::string done) {
    auto generation = storage::coordinator::last_posted_save(app.env.data_root);
    // Put off while the collections load: the save that ends the loading
    // is a later one.
    if (app.saves.collections_loading) ++generation;
    app.set_status(waiting, false);
    linked_state(app).announcement =
        SaveAnnouncement{generation, std::move(file), std::move(waiting), std::move(done)};
}

void announce_request_save(VelmorApp& app, std::string_view collection_id, std::string_view request_id) {
    std::optional<fs::path> file;
    if (auto const* c = find_collection(app.profile.collection_list(), collection_id))
        file = request_file_of(*c, request_id);
    announce_save(app, std::move(file), std::string(kSavingRequest), std::string(kSavedRequestToCollection));
}

bool tell_finished_save(VelmorApp& app) {
    auto& announced = linked_state(app).announcement;
    if (!announced) return false;
    if (app.status.text != announced->waiting) {
        announced.reset();
        return false;
    }
    if (storage::coordinator::last_finished_save(app.env.data_root) < announced->generation) return false;
    // A file held back is the disk conflict's to tell.
    auto const held = storage::coordinator::held_back_now(app.env.data_root);
    bool const kept_back =
        announced->file && std::ranges::find(held.paths, *announced->file) != held.paths.end();
    auto done = std::move(announced->done);
    announced.reset();
    if (kept_back) return false;
    app.set_status(std::move(done), false);
    return true;
}

std::optional<std::string> unsaved_reason(VelmorApp& app) {
    auto const& tab = app.active_tab();
    if (!tab.collection_id || !tab.saved_request_id) return std::nullopt;
    std::string const collection_id = *tab.collection_id;
    std::string const request_id = *tab.saved_request_id;
    auto const* c = find_collection(app.profile.collection_list(), collection_id);
    if (!c) return not_saved_message("its collection is gone");
    if (!c->source_folder) {
        if (holds_request(c, request_id)) return std::nullopt;
        return not_saved_message("it is no longer in " + in_quotes(c->name));
    }
    // A folder the saves are still to make is not there yet: only one a
    // read found gone or unreadable is read again.
    if (!c->unreachable && holds_request(c, request_id)) return std::nullopt;
    // The folder as it is now says why, or holds the request again.
    auto const file = request_file_of(*c, request_id);
    auto const reread = reread_linked_collection(app, collection_id);
    c = find_collection(app.profile.collection_list(), collection_id);
    if (!c) return not_saved_message("its collection is gone");
    if (reread.read && !c->unreachable && holds_request(c, request_id)) return std::nullopt;
    auto said = [](storage::tree_read::LoadError const& e) {
        return not_saved_message(e.path.string() + ": " + e.message);
    };
    if (file)
        for (auto const& e : reread.errors)
            if (e.path.lexically_normal() == *file) return said(e);
    if (!reread.read && !reread.errors.empty()) return said(reread.errors.front());
    std::error_code ec;
    if (file && !fs::exists(*file, ec))
        return not_saved_message(file->string() + ": " + std::string(kFileGone));
    return not_saved_message("it is no longer in " + in_quotes(c->name));
}

}  // namespace linked_watcher

}  // namespace app
