#include "app/linked_watcher/tab_versions.h"

#include <algorithm>

#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/linked_watcher/linked_state.h"
#include "app/model/tab_sync.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/segments.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/request_file.h"

namespace app::linked_watcher {

void take_newer_version(VelmorApp& app) {
    auto const tab = app.active_tab();
    if (!tab.saved_request_id) return;
    reload_active_request(app, tab.collection_id, *tab.saved_request_id);
    app.set_status(std::string(kReloadedRequest), false);
}

void open_tab_conflict(VelmorApp& app) {
    auto const* saved = app.active_saved_request();
    if (!saved) return;
    library::linked_state(app).disk_conflict =
        DiskConflict{*app.active_tab().collection_id, saved->id, saved->name};
    app.set_status(std::string(kModifiedExternally), false);
}

bool sync_active_tab(VelmorApp& app) {
    if (app.tabs.tabs.empty()) return false;
    auto const* saved = app.active_saved_request();
    if (!saved) return false;
    auto& tab = app.active_tab_mut();
    if (!tab.saved_base && !tab.saved_base_unknown) tab.saved_base = saved->request;
    switch (model::tab_sync(tab, saved->request)) {
        case model::TabSync::ChangedElsewhere: take_newer_version(app); return true;
        case model::TabSync::BothChanged: open_tab_conflict(app); break;
        case model::TabSync::InStep: tab.saved_base = saved->request; break;
        case model::TabSync::Edited: break;
    }
    return false;
}

void note_saved_bases(VelmorApp& app) {
    for (auto& tab : app.tabs.tabs)
        if (!tab.saved_base && !tab.saved_base_unknown)
            if (auto const* saved = app.saved_request_of(tab)) tab.saved_base = saved->request;
}

bool write_pending_edits(VelmorApp& app) {
    if (!app.settings.autosave_requests || app.tabs.tabs.empty()) return false;
    std::vector<model::RequestTab*> order;
    auto& active = app.active_tab_mut();
    order.push_back(&active);
    for (auto& tab : app.tabs.tabs)
        if (&tab != &active) order.push_back(&tab);
    bool wrote = false;
    for (auto* tab : order) {
        // One tab's write makes another on the same request one with edits
        // on both sides, which waits for the user.
        auto const* saved = app.saved_request_of(*tab);
        if (!saved || model::tab_sync(*tab, saved->request) != model::TabSync::Edited) continue;
        std::string const id = saved->id;
        if (!app.copy_tab_into_collection(*tab, id)) continue;
        app.suppress_linked_events(*tab->collection_id);
        wrote = true;
    }
    return wrote;
}

// ---- changes kept over files another program changed ----

namespace {

namespace fs = std::filesystem;
namespace oc = domain::opencollection;
using domain::collection::RequestCollection;
using domain::variables::Environment;
using library::linked_state;

constexpr std::string_view kLocalSuffix = ".local";

// Where the saves put an environment: its name made safe for a file name.
std::string environment_stem(Environment const& env) { return storage::root::file_slug(env.name); }

Environment const* environment_of(RequestCollection const& c, std::string_view name) {
    auto it = std::ranges::find(c.environments, name, &Environment::name);
    return it == c.environments.end() ? nullptr : &*it;
}

}  // namespace

namespace {

// The item a file of the collection holds: its kind and id (an
// environment by its file's stem); none for a file that holds none.
struct FileItem {
    ConflictKind kind;
    std::string id;
};

std::optional<FileItem> item_of_file(RequestCollection const& c, fs::path const& path) {
    auto const folder = c.source_folder->lexically_normal();
    if (path == folder / oc::kRootFileName) return FileItem{ConflictKind::collection, {}};
    if (!oc::files::has_yml_extension(path)) return std::nullopt;
    if (path.parent_path() == folder / oc::kEnvironmentsFolderName) {
        auto stem = oc::files::file_stem_text(path).value_or("");
        // The machine's own values of an environment sit beside its file.
        if (stem.size() > kLocalSuffix.size() && stem.ends_with(kLocalSuffix))
            stem.erase(stem.size() - kLocalSuffix.size());
        return FileItem{ConflictKind::environment, std::move(stem)};
    }
    auto const walk_root = linked_items_root(folder);
    if (path.filename() == oc::kFolderFileName)
        return FileItem{ConflictKind::folder, oc::folder_id_at(walk_root, path.parent_path())};
    return FileItem{ConflictKind::request, oc::request_id_at(walk_root, path)};
}

Environment const* environment_at(RequestCollection const& c, std::string_view stem) {
    auto it = std::ranges::find(c.environments, stem, environment_stem);
    return it == c.environments.end() ? nullptr : &*it;
}

bool holds_item(RequestCollection const& c, FileItem const& item) {
    switch (item.kind) {
        case ConflictKind::request: return domain::collection::find_request_by_id(c.items, item.id);
        case ConflictKind::folder: return domain::collection::find_folder(c.items, item.id);
        case ConflictKind::environment: return environment_at(c, item.id);
        case ConflictKind::collection: break;
    }
    return true;
}

}  // namespace

std::optional<KeptChange> kept_change_for(RequestCollection const& c, fs::path const& file) {
    if (!c.source_folder) return std::nullopt;
    auto const path = file.lexically_normal();
    auto item = item_of_file(c, path);
    if (!item || !holds_item(c, *item)) return std::nullopt;
    KeptChange kept{.collection_id = c.id, .file = path, .kind = item->kind, .item_id = std::move(item->id)};
    if (kept.kind == ConflictKind::environment) kept.item_id = environment_at(c, kept.item_id)->name;
    return kept;
}

std::optional<KeptChange> kept_removal_for(RequestCollection const& c, fs::path const& file) {
    if (!c.source_folder) return std::nullopt;
    auto const path = file.lexically_normal();
    auto item = item_of_file(c, path);
    // A file of an item the collection still holds is no removal of the user's.
    if (!item || item->kind == ConflictKind::collection || holds_item(c, *item)) return std::nullopt;
    return KeptChange{.collection_id = c.id,
                      .file = path,
                      .kind = item->kind,
                      .item_id = std::move(item->id),
                      .removed = true};
}

std::optional<OwnPart> own_part(RequestCollection const& c, KeptChange const& change) {
    if (change.removed) return std::nullopt;
    switch (change.kind) {
        case ConflictKind::collection: return CollectionOwn{c.name, c.variables, c.runtime};
        case ConflictKind::folder:
            if (auto const* f = domain::collection::find_folder(c.items, change.item_id))
                return FolderOwn{f->name, f->variables, f->runtime, f->seq};
            return std::nullopt;
        case ConflictKind::environment:
            if (auto const* env = environment_of(c, change.item_id)) return *env;
            return std::nullopt;
        case ConflictKind::request:
            if (auto const* r = domain::collection::find_request_by_id(c.items, change.item_id))
                return RequestOwn{r->name, r->seq};
            return std::nullopt;
    }
    return std::nullopt;
}

bool put_own_part(RequestCollection& c, KeptChange const& change, OwnPart const& part) {
    if (auto const* own = std::get_if<CollectionOwn>(&part)) {
        c.name = own->name;
        c.variables = own->variables;
        c.runtime = own->runtime;
        return true;
    }
    if (auto const* own = std::get_if<FolderOwn>(&part)) {
        auto* f = domain::collection::find_folder_mut(c.items, change.item_id);
        if (!f) return false;
        f->name = own->name;
        f->variables = own->variables;
        f->runtime = own->runtime;
        f->seq = own->seq;
        return true;
    }
    if (auto const* own = std::get_if<RequestOwn>(&part)) {
        auto* r = domain::collection::find_request_mut(c.items, change.item_id);
        if (!r) return false;
        r->name = own->name;
        r->seq = own->seq;
        r->refresh_derived();
        return true;
    }
    auto const& mine = std::get<Environment>(part);
    auto it = std::ranges::find(c.environments, change.item_id, &Environment::name);
    if (it == c.environments.end()) return false;
    // The read gives the environment its id; the rest is the user's.
    auto const id = it->id;
    *it = mine;
    it->id = id;
    return true;
}

std::string kept_change_name(RequestCollection const& c, KeptChange const& change) {
    if (change.removed)
        return change.name.empty() ? oc::files::file_stem_text(change.file).value_or(change.item_id)
                                   : change.name;
    switch (change.kind) {
        case ConflictKind::folder:
            if (auto const* f = domain::collection::find_folder(c.items, change.item_id)) return f->name;
            break;
        case ConflictKind::environment: return change.item_id;
        case ConflictKind::request:
            if (auto const* r = domain::collection::find_request_by_id(c.items, change.item_id))
                return r->name;
            break;
        case ConflictKind::collection: break;
    }
    return c.name;
}

DiskConflict kept_change_conflict(RequestCollection const& c, KeptChange const& change) {
    return DiskConflict{c.id,        change.item_id, kept_change_name(c, change),
                        change.kind, change.file,    change.removed};
}

// ---- conflicts ----

namespace {

RequestCollection const* find_collection(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id) return &c;
    return nullptr;
}

bool is_about(std::optional<DiskConflict> const& conflict, KeptChange const& change) {
    return conflict && !conflict->about_tab() && conflict->collection_id == change.collection_id &&
           conflict->file == change.file;
}

std::string_view kind_word(ConflictKind kind) {
    switch (kind) {
        case ConflictKind::folder: return "folder";
        case ConflictKind::environment: return "environment";
        case ConflictKind::request: return "request";
        case ConflictKind::collection: break;
    }
    return "collection";
}

void ask(VelmorApp& app, RequestCollection const& c, KeptChange& change) {
    change.asked = own_part(c, change);
    change.was_asked = true;
    linked_state(app).disk_conflict = kept_change_conflict(c, change);
    app.set_status(change.removed ? kept_removed_message(kind_word(change.kind))
                                  : kept_modified_message(kind_word(change.kind)),
                   false);
}

void erase_kept(VelmorApp& app, std::string_view collection_id, fs::path const& file) {
    std::erase_if(linked_state(app).kept,
                  [&](KeptChange const& k) { return k.collection_id == collection_id && k.file == file; });
}

// The open conflict about the active tab's request, once the tab and the
// file agree again or the collection is no longer linked.
bool settle_request_conflict(VelmorApp& app) {
    auto& state = linked_state(app);
    auto const& conflict = *state.disk_conflict;
    auto const* c = find_collection(app, conflict.collection_id);
    if (!c || !c->source_folder) {
        state.disk_conflict.reset();
        return true;
    }
    auto const& tab = app.active_tab();
    auto const* saved = domain::collection::find_request_by_id(c->items, conflict.request_id);
    // A request gone from the file, or a tab shown since, waits for the user.
    if (!saved || tab.collection_id != conflict.collection_id || tab.saved_request_id != conflict.request_id)
        return false;
    auto const name = saved->name;
    switch (model::tab_sync(tab, saved->request)) {
        case model::TabSync::BothChanged: return false;
        case model::TabSync::InStep:
            state.disk_conflict.reset();
            app.set_status(disk_holds_edits_message(name), false);
            return true;
        case model::TabSync::Edited:
            state.disk_conflict.reset();
            app.set_status(disk_back_message(name), false);
            return true;
        case model::TabSync::ChangedElsewhere:
            state.disk_conflict.reset();
            take_newer_version(app);
            return true;
    }
    return false;
}

// Whether the request's name or order in the model is not what its file
// holds now; a file gone or unreadable holds nothing of it.
bool sidebar_change_pending(RequestCollection const& c, KeptChange const& change) {
    auto const* r = domain::collection::find_request_by_id(c.items, change.item_id);
    if (!r) return false;
    auto const text = domain::opencollection::files::read_text(change.file);
    if (!text) return false;
    auto const file = domain::opencollection::read_request_yaml(*text);
    if (!file) return true;
    auto const& info = file->info;
    return info.name.value_or(r->name) != r->name || info.seq.value_or(r->seq) != r->seq;
}

}  // namespace

KeptNote note_kept_change(VelmorApp& app, RequestCollection const& c, fs::path const& file, bool removal) {
    auto change = removal ? kept_removal_for(c, file) : kept_change_for(c, file);
    if (!change) return KeptNote::not_kept;
    // A tab's own write is the tab's to ask about: it keeps its text.
    if (!removal && change->kind == ConflictKind::request &&
        std::ranges::any_of(app.tabs.tabs, [&](model::RequestTab const& t) {
            return t.unconfirmed && t.collection_id == c.id && t.saved_request_id == change->item_id;
        }))
        return KeptNote::not_kept;
    // A request's write is the sidebar's rename or move only when the file
    // holds another name or place than the model: a save that would only
    // make again a file another program removed, or put its own rendering
    // over one it changed, has no change of the user's to keep.
    if (!removal && change->kind == ConflictKind::request && !sidebar_change_pending(c, *change))
        return KeptNote::not_kept;
    auto& kept = linked_state(app).kept;
    // Each save holds the file back again until it is settled.
    if (std::ranges::any_of(
            kept, [&](KeptChange const& k) { return k.collection_id == c.id && k.file == change->file; }))
        return KeptNote::known;
    change->held_in = storage::coordinator::held_back_now(app.env.data_root).saves;
    kept.push_back(std::move(*change));
    return KeptNote::kept;
}

namespace {

// Takes out of the fresh read what the user removed; whether it was there.
bool drop_removed(RequestCollection& fresh, KeptChange& change) {
    switch (change.kind) {
        case ConflictKind::request:
            if (auto const* r = domain::collection::find_request_by_id(fresh.items, change.item_id)) {
                change.name = r->name;
                return domain::collection::remove_request(fresh.items, change.item_id);
            }
            return false;
        case ConflictKind::folder:
            // A folder that still holds anything stays, with it.
            if (auto const* f = domain::collection::find_folder(fresh.items, change.item_id);
                f && f->children.empty()) {
                change.name = f->name;
                return domain::collection::remove_folder(fresh.items, change.item_id);
            }
            return false;
        case ConflictKind::environment:
            if (auto const* env = environment_at(fresh, change.item_id)) {
                change.name = env->name;
                std::erase_if(fresh.environments, [&](Environment const& e) { return &e == env; });
                return true;
            }
            return false;
        case ConflictKind::collection: break;
    }
    return false;
}

}  // namespace

bool keep_own_changes(VelmorApp& app, RequestCollection const& old, RequestCollection& fresh,
                      std::vector<storage::coordinator::LoadedFile>& read) {
    bool any = false;
    for (auto& change : linked_state(app).kept) {
        if (change.collection_id != old.id) continue;
        if (change.removed) {
            any = drop_removed(fresh, change) || any;
        } else {
            auto mine = own_part(old, change);
            if (!mine || !put_own_part(fresh, change, *mine)) continue;
            any = true;
        }
        // Unseen, the file stays held back from the saves until the user
        // chooses, or it is back to what the saves last saw there.
        std::erase_if(read, [&](storage::coordinator::LoadedFile const& f) {
            return fs::path(f.path).lexically_normal() == change.file;
        });
    }
    if (any) linked_state(app).retry_kept = true;
    return any;
}

void drop_kept_changes(VelmorApp& app, std::string_view collection_id) {
    auto& state = linked_state(app);
    if (state.disk_conflict && !state.disk_conflict->about_tab() &&
        state.disk_conflict->collection_id == collection_id)
        state.disk_conflict.reset();
    std::erase_if(state.kept, [&](KeptChange const& k) { return k.collection_id == collection_id; });
}

bool settle_disk_conflicts(VelmorApp& app) {
    auto& state = linked_state(app);
    bool changed = false;
    if (state.disk_conflict && state.disk_conflict->about_tab()) changed = settle_request_conflict(app);
    auto const held = storage::coordinator::held_back_now(app.env.data_root);
    for (auto it = state.kept.begin(); it != state.kept.end();) {
        auto const* c = find_collection(app, it->collection_id);
        if (!c || !c->source_folder) {
            if (is_about(state.disk_conflict, *it)) state.disk_conflict.reset();
            it = state.kept.erase(it);
            changed = true;
            continue;
        }
        // A save since it was kept wrote the file (it was back to what the
        // saves last wrote there), or no longer needed to.
        if (held.saves > it->held_in && std::ranges::find(held.paths, it->file) == held.paths.end() &&
            !c->unreachable) {
            if (is_about(state.disk_conflict, *it)) {
                state.disk_conflict.reset();
                app.set_status(disk_holds_changes_message(kept_change_name(*c, *it)), false);
            }
            it = state.kept.erase(it);
            changed = true;
            continue;
        }
        // Dismissed, and changed again since: asked again.
        if (it->was_asked && !it->removed && !is_about(state.disk_conflict, *it) &&
            own_part(*c, *it) != it->asked)
            it->was_asked = false;
        ++it;
    }
    if (!state.disk_conflict)
        for (auto& change : state.kept)
            if (!change.was_asked)
                if (auto const* c = find_collection(app, change.collection_id); c && !c->unreachable) {
                    ask(app, *c, change);
                    changed = true;
                    break;
                }
    if (std::exchange(state.retry_kept, false) && !state.kept.empty()) {
        // A file back to what the saves last wrote there takes its held
        // write now.
        app.save();
        changed = true;
    }
    return changed;
}

namespace {

// The saves still queued carry the change the user has now chosen about:
// they are written, and what they held back is taken while it is still
// known, so none of it asks again.
void settle_queued_saves(VelmorApp& app) {
    if (storage::coordinator::save_pending(app.env.data_root)) app.env.storage().flush();
    note_held_back_files(app, linked_now(app));
}

}  // namespace

void reload_kept_file(VelmorApp& app, DiskConflict const& conflict) {
    settle_queued_saves(app);
    erase_kept(app, conflict.collection_id, conflict.file);
    (void)reload_linked_collection(app, conflict.collection_id);
    linked_state(app).disk_conflict.reset();
    app.set_status(std::string(kReloadedCollection), false);
}

void overwrite_kept_file(VelmorApp& app, DiskConflict const& conflict) {
    settle_queued_saves(app);
    // What the file holds now is what the save may write over: its other
    // program's parts stay, the user's take their place.
    storage::coordinator::LoadedFiles read;
    (void)read.read(conflict.file);
    storage::coordinator::note_loaded_files(
        app.env.data_root, read.take(conflict.file.parent_path(), conflict.file.parent_path()));
    erase_kept(app, conflict.collection_id, conflict.file);
    linked_state(app).disk_conflict.reset();
    app.suppress_linked_events(conflict.collection_id);
    app.save();
    announce_save(app, conflict.file, std::string(kSavingLocalEdits), std::string(kSavedLocalEdits));
}

}  // namespace app::linked_watcher
