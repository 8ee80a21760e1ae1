#include "app/velmor_app.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <utility>

#include "app/collection_git/panel/panel_ops.h"
#include "app/cookies/jar_file.h"
#include "app/environments/lookup.h"
#include "app/import/selection.h"
#include "app/library/moved_items.h"
#include "app/library/refused_changes.h"
#include "app/library/tree_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/own_folder.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/runner/runner_ops.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/data_root.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "domain/collection/playground.h"
#include "domain/collection/tree.h"
#include "platform/uuid/uuid.h"

namespace app {

namespace {

using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

bool has_environment(std::vector<domain::variables::Environment> const& envs, std::string_view id) {
    return environments::environment_by_id(envs, id) != nullptr;
}

inline constexpr std::string_view kHeaderNotRead = "its requests could not be read, so it is not shown";

// A collection whose header showed but whose full read did not come back
// leaves the list; the user learns why, unless a load failure inside its
// folder says so already.
void note_header_left_out(RequestCollection const& header, storage::tree_read::LoadErrors& errors) {
    if (header.source_folder) {
        auto folder = header.source_folder->lexically_normal();
        if (folder.filename().empty()) folder = folder.parent_path();
        for (auto const& e : errors) {
            auto const path = e.path.lexically_normal();
            if (std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end())
                return;
        }
    }
    errors.push_back({"the collection \"" + header.name + "\"", std::string(kHeaderNotRead)});
}

}  // namespace

domain::templates::DateTime local_now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    domain::templates::DateTime now;
    now.unix_seconds = static_cast<std::int64_t>(t);
    now.offset_seconds = static_cast<std::int32_t>(local.tm_gmtoff);
    return now;
}

std::string new_uuid_text() {
    auto id = platform::uuid::uuid_v4();
    if (!id) platform::fatal("no random source for a new id: " + id.error().message);
    return platform::uuid::to_string(*id);
}

AppEnvironment AppEnvironment::process() {
    AppEnvironment env;
    env.data_root = storage::root::data_root();
    env.theme_dirs = theme::theme_search_dirs();
    return env;
}

storage::coordinator::StorageWriter& AppEnvironment::storage() const {
    return writer ? *writer : storage::coordinator::storage_jobs();
}

VelmorApp::VelmorApp(AppEnvironment environment) : env(std::move(environment)) {
    // However the program that made it ends, its last save is finished first.
    if (!env.writer) storage::coordinator::stop_storage_before_teardown();
}

// ---- status line ----

void VelmorApp::set_status(std::string text, bool is_error) {
    status.text = std::move(text);
    status.is_error = is_error;
    status.tab_id.reset();
    status.import_report = false;
}

void VelmorApp::set_tab_status(std::string text, bool is_error, std::optional<std::string_view> tab_id) {
    set_status(std::move(text), is_error);
    if (tab_id) {
        status.tab_id = std::string(*tab_id);
        return;
    }
    auto const page = active_page();
    if (page.kind == model::ActivePage::Kind::RequestTab || page.kind == model::ActivePage::Kind::RunnerTab)
        status.tab_id = page.id;
}

// ---- tabs, workspaces and environments ----

model::RequestTab const& VelmorApp::active_tab() const {
    if (tabs.tabs.empty()) return model::default_request_tab();
    if (tabs.active_id)
        for (auto const& t : tabs.tabs)
            if (t.id == *tabs.active_id) return t;
    return tabs.tabs.front();
}

model::RequestTab& VelmorApp::active_tab_mut() {
    if (tabs.tabs.empty()) open_request_tab();
    if (tabs.active_id)
        for (auto& t : tabs.tabs)
            if (t.id == *tabs.active_id) return t;
    return tabs.tabs.front();
}

void VelmorApp::open_request_tab() {
    runners.active_id.reset();
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    extensions.page_active = false;
    model::RequestTab tab;
    tab.id = std::string(model::kRequestTabPrefix) + std::to_string(tabs.counter++);
    tabs.active_id = tab.id;
    tabs.tabs.push_back(std::move(tab));
    sidebar_highlight.reset();
    focus_active_page();
    pages.strip_scrolled_by_hand = false;
    scroll_active_tab_into_view();
}

RequestCollection const* VelmorApp::active_collection() const {
    auto const& tab = active_tab();
    if (!tab.collection_id) return nullptr;
    for (auto const& c : profile.collection_list())
        if (c.id == *tab.collection_id) return &c;
    return nullptr;
}

std::optional<std::string> VelmorApp::active_environment_id() const {
    if (auto const* c = active_collection();
        c && c->active_environment_id && has_environment(c->environments, *c->active_environment_id))
        return c->active_environment_id;
    auto const& envs = profile.environments;
    if (envs.active_environment_id) return envs.active_environment_id;
    if (!envs.environments.empty()) return envs.environments.front().id;
    return std::nullopt;
}

std::optional<std::pair<std::string_view, std::string_view>> folder_scope_parts(std::string_view scope_id) {
    if (!scope_id.starts_with(kFolderScopePrefix)) return std::nullopt;
    auto rest = scope_id.substr(kFolderScopePrefix.size());
    auto colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{rest.substr(0, colon), rest.substr(colon + 1)};
}

bool VelmorApp::scope_exists(std::string_view id) const {
    if (id == storage::kGlobalsEnvironmentId) return true;
    if (id == kRequestScope) return false;
    auto const& collections = profile.collection_list();
    if (auto folder = folder_scope_parts(id)) {
        for (auto const& c : collections)
            if (c.id == folder->first)
                return domain::collection::find_folder(c.items, folder->second) != nullptr;
        return false;
    }
    if (has_environment(profile.environments.environments, id)) return true;
    return std::any_of(collections.begin(), collections.end(),
                       [&](auto const& c) { return c.id == id || has_environment(c.environments, id); });
}

// ---- collections ----

void VelmorApp::install_collection_headers(std::vector<RequestCollection> headers) {
    if (!saves.collections_loading) return;
    auto& list = profile.collections_mut();
    header_collection_ids.clear();
    for (auto const& h : headers) header_collection_ids.push_back(h.id);
    std::move(list.begin(), list.end(), std::back_inserter(headers));
    list = std::move(headers);
}

void VelmorApp::apply_collections_loaded(std::vector<RequestCollection> collections,
                                         storage::tree_read::LoadErrors const& errors) {
    // The loaded ones come first; the session's environment choices apply to
    // them as they would have to collections read before construction.
    std::set<std::string, std::less<>> loaded;
    for (auto const& c : collections) loaded.insert(c.id);
    // A header stands in for its full collection until the full load comes;
    // one the full load did not bring was not read and must not be saved as
    // an empty collection.
    std::set<std::string, std::less<>> headers(header_collection_ids.begin(), header_collection_ids.end());
    storage::tree_read::apply_collection_environments(collections, pending_collection_environments);
    pending_collection_environments.clear();
    auto& list = profile.collections_mut();
    auto failures = errors;
    for (auto& c : list) {
        if (loaded.contains(c.id)) continue;
        if (headers.contains(c.id))
            note_header_left_out(c, failures);
        else
            collections.push_back(std::move(c));
    }
    list = std::move(collections);
    header_collection_ids.clear();
    // A session from before a folder moved still finds its requests.
    library::find_moved_requests(*this);

    // Saves asked for until the end are held back and made once, below.
    library::live_collection_ids(*this);
    if (!layout.env_editing_id || !scope_exists(*layout.env_editing_id))
        layout.env_editing_id = active_environment_id();
    ensure_starter_collection();
    auto const& installed = profile.collection_list();
    if (layout.project_collection_id && std::none_of(installed.begin(), installed.end(), [&](auto const& c) {
            return c.id == *layout.project_collection_id;
        })) {
        layout.project_collection_id.reset();
        if (layout.sidebar_view == domain::persistence::SidebarView::project)
            layout.sidebar_view = domain::persistence::SidebarView::collections;
    }
    if (auto message = storage::tree_read::load_errors_message(failures)) set_status(*message, true);
    runner::prune_runner_selection(*this);
    // Every collection kept only in the profile moves into a folder of its own.
    std::vector<std::string> unfoldered;
    for (auto const& c : installed)
        if (!c.source_folder && !c.unreachable) unfoldered.push_back(c.id);
    // They become git targets, ahead of the one the git panel showed, which
    // stays its pick: in a first session it may never have been picked, as
    // the only target there was.
    if (!unfoldered.empty() && !git.selected_target_id)
        if (auto shown = collection_git::panel::current_git_target(*this)) git.selected_target_id = shown->id;
    bool moved = false;
    for (auto const& id : unfoldered) moved = linked_watcher::rebuild_linked_items(*this, id) || moved;
    if (moved) {
        linked_watcher::refresh_linked_watch(*this);
        saves.save_deferred = true;
    }
    // A change the disk refused before, which the load put back, is tried
    // again at once.
    if (!storage::coordinator::refused_collections(env.data_root, library::saved_workspace(*this)).empty())
        saves.save_deferred = true;
    bool const owed = storage::coordinator::end_collections_loading(saves);
    linked_watcher::watch_loaded_collections(*this);
    linked_watcher::note_saved_bases(*this);
    if (owed) save();
}

void VelmorApp::ensure_starter_collection() {
    if (settings.starter_collection_seeded) return;
    settings.starter_collection_seeded = true;
    auto const& list = profile.collection_list();
    bool const present = std::any_of(list.begin(), list.end(), [](auto const& c) {
        return c.name == domain::collection::kPlaygroundName && !c.source_folder;
    });
    if (!present) {
        auto playground = domain::collection::build_playground_collection();
        if (playground) {
            if (list.empty()) {
                layout.expanded_collections.insert(playground->id);
                layout.sidebar_view = domain::persistence::SidebarView::collections;
            }
            profile.collections_mut().push_back(std::move(*playground));
        }
    }
    save();
}

SavedRequest const* VelmorApp::saved_request_of(model::RequestTab const& tab) const {
    if (!tab.collection_id || !tab.saved_request_id) return nullptr;
    for (auto const& c : profile.collection_list()) {
        if (c.id != *tab.collection_id) continue;
        for (auto const& item : c.items)
            for (auto const& r : item.iter_requests())
                if (r.id == *tab.saved_request_id) return &r;
        return nullptr;
    }
    return nullptr;
}

SavedRequest const* VelmorApp::active_saved_request() const { return saved_request_of(active_tab()); }

model::TabSync VelmorApp::active_tab_sync() const {
    auto const* saved = active_saved_request();
    return saved ? model::tab_sync(active_tab(), saved->request) : model::TabSync::InStep;
}

namespace {

bool copy_into_requests(std::vector<domain::collection::CollectionItem>& items, std::string_view id,
                        domain::request::RequestState const& request) {
    bool found = false;
    for (auto& item : items) {
        if (auto* f = item.folder()) {
            found = copy_into_requests(f->children, id, request) || found;
        } else if (auto* r = item.request(); r->id == id) {
            r->request = request;
            r->refresh_derived();
            found = true;
        }
    }
    return found;
}

}  // namespace

bool VelmorApp::active_request_changed_on_disk() const {
    auto const* saved = active_saved_request();
    return saved && saved->request != active_tab().request;
}

bool VelmorApp::active_request_unsaved() const {
    if (active_request_changed_on_disk()) return true;
    auto const& tab = active_tab();
    // Its collection holds a change the disk refused, which may be this.
    if (active_saved_request() && tab.collection_id && library::change_refused(*this, *tab.collection_id))
        return true;
    return active_saved_request() && tab.unconfirmed &&
           storage::coordinator::last_written_save(env.data_root) <= tab.unconfirmed->posted_before;
}

// Path ids ("oc-...") repeat across collections, so only the tab's own
// collection is written. One kept in the profile (a new profile's first
// start, a folder that could not be made) saves as a linked one does.
bool VelmorApp::update_saved_request(std::string_view saved_request_id) {
    if (tabs.tabs.empty()) return false;
    return copy_tab_into_collection(active_tab_mut(), saved_request_id);
}

bool VelmorApp::copy_tab_into_collection(model::RequestTab& tab, std::string_view saved_request_id) {
    if (!tab.collection_id) return false;
    for (auto& c : profile.collections_mut())
        if (c.id == *tab.collection_id) {
            // A folder that cannot be read takes no write: a save leaves it as
            // it is, so nothing would reach the disk.
            if (c.unreachable) return false;
            if (!copy_into_requests(c.items, saved_request_id, tab.request)) return false;
            // What the disk held stays the tab's base for a start until a save
            // holding the write is on disk.
            if (!tab.unconfirmed) tab.unconfirmed = model::UnconfirmedWrite{tab.saved_base, 0};
            tab.unconfirmed->posted_before = storage::coordinator::last_posted_save(env.data_root);
            tab.saved_base = tab.request;
            return true;
        }
    return false;
}

bool VelmorApp::confirm_written_tabs() {
    auto const written = storage::coordinator::last_written_save(env.data_root);
    bool any = false;
    for (auto& tab : tabs.tabs)
        if (tab.unconfirmed && written > tab.unconfirmed->posted_before) {
            tab.unconfirmed.reset();
            any = true;
        }
    return any;
}

void VelmorApp::save_request_to_collection() {
    // A save that would write nothing says why.
    if (auto why = linked_watcher::unsaved_reason(*this)) return set_status(std::move(*why), true);
    auto const* saved = active_saved_request();
    if (!saved) return;
    switch (model::tab_sync(active_tab(), saved->request)) {
        case model::TabSync::ChangedElsewhere: return linked_watcher::take_newer_version(*this);
        case model::TabSync::BothChanged: return linked_watcher::open_tab_conflict(*this);
        case model::TabSync::InStep:
        case model::TabSync::Edited: break;
    }
    std::string const id = saved->id;
    std::string const collection_id = *active_tab().collection_id;
    if (update_saved_request(id)) {
        suppress_linked_events(collection_id);
        // Its row is the one the keys act on next (F2 renames it).
        sidebar_highlight = id;
        save();
        // "Saved" once the writer has it on disk.
        linked_watcher::announce_request_save(*this, collection_id, id);
    } else {
        set_status(std::string(kCouldNotSaveRequest), true);
    }
}

void VelmorApp::new_collection() {
    RequestCollection c;
    c.id = new_uuid_text();
    c.name = std::string(kNewCollectionName);
    std::string const id = c.id;
    profile.collections_mut().push_back(std::move(c));
    save();
    begin_rename_collection(id);
    // Its folder waits for the name typed now, as one made with a name
    // gets its folder after it.
    rename.new_collection = true;
}

void VelmorApp::begin_rename_collection(std::string_view collection_id) {
    for (auto const& c : profile.collection_list()) {
        if (c.id != collection_id) continue;
        rename.collection_id = c.id;
        rename.text = c.name;
        rename.new_collection = false;
        transient.collection_menu.reset();
        // The keys go to the name, selected so that typing replaces it.
        focus_field(model::InputField(model::InputFieldTag::CollectionRename));
        select_all();
        return;
    }
}

// ---- saving ----

void VelmorApp::save() {
    // The session this save writes keeps the base of a tab whose write is
    // still not on disk, and only of one.
    (void)confirm_written_tabs();
    // A rename whose save is on disk moved its files: nothing is left to carry over.
    auto const written = storage::coordinator::last_written_save(env.data_root);
    std::erase_if(profile.folder_moves, [&](auto const& m) { return written > m.posted_before; });
    storage::coordinator::save_app_state(*this, env.storage(), env.data_root);
}

void VelmorApp::save_cookie_jar(std::vector<cookies::Cookie> const& cookies) {
    auto bytes = cookies::serialize_cookie_jar(cookies);
    if (!bytes) return;
    (void)env.storage().post(storage::coordinator::WriteFileJob{
        cookies::cookie_jar_path(env.data_root), std::move(*bytes), storage::coordinator::next_generation(),
        storage::root::FileAccess::owner_only});
}

std::vector<std::string> VelmorApp::linked_collection_ids() const {
    std::vector<std::string> out;
    for (auto const& c : profile.collection_list())
        if (c.source_folder) out.push_back(c.id);
    return out;
}

namespace {

// A tab whose last write is not confirmed keeps the base the disk held: a
// start that finds the disk without the write then still takes the tab's
// text for its own edit.
model::RequestTab without_response(model::RequestTab const& t) {
    return {.id = t.id,
            .request = t.request,
            .response = std::nullopt,
            .response_id = t.response_id,
            .collection_id = t.collection_id,
            .saved_request_id = t.saved_request_id,
            .project_request_id = t.project_request_id,
            .saved_base = t.unconfirmed ? t.unconfirmed->disk_base : t.saved_base,
            .saved_base_unknown = t.saved_base_unknown};
}

}  // namespace

storage::ProfileSnapshot VelmorApp::snapshot_for_save() const {
    storage::ProfileSnapshot s;
    s.workspaces = profile.workspaces;
    s.active_workspace = profile.active_workspace;
    s.collections = profile.collections;
    s.collections_version = profile.collections_version;
    s.folder_moves = profile.folder_moves;
    s.globals = profile.environments;
    // Shared entries: the writer skips their kept responses, and a change
    // here meanwhile replaces only the entry it touches.
    s.history = profile.history;
    s.favorites = profile.favorites;
    s.tabs.reserve(tabs.tabs.size());
    for (auto const& t : tabs.tabs) s.tabs.push_back(without_response(t));
    s.active_request_tab_id = tabs.active_id;
    s.runner_tabs = runner::session_records(runners.tabs);
    s.active_runner_id = runners.active_id;
    s.expanded_collections.assign(layout.expanded_collections.begin(), layout.expanded_collections.end());
    s.project_collection_id = layout.project_collection_id;
    s.env_editing_id = layout.env_editing_id;
    s.git_target_id = git.selected_target_id;
    s.sidebar_view = layout.sidebar_view;
    s.request_panel = layout.request_panel;
    s.response_panel = layout.response_panel;
    s.script_tab = layout.script_tab;
    s.vars_tab = layout.vars_tab;
    s.env_panel_tab = layout.env_panel_tab;
    model::settings_into_snapshot(settings, s);
    s.theme = themes.active_name();
    s.sidebar_width = layout.sidebar_width;
    s.code_panel_width = layout.code_panel_width;
    s.env_panel_width = layout.env_panel_width;
    s.sync_panel_width = layout.sync_panel_width;
    s.response_split_fraction = layout.response_split;
    s.sidebar_collapsed = layout.sidebar_collapsed && !layout.sidebar_folded_for_room;
    s.code_panel_open = layout.code_panel_open;
    s.env_panel_open = layout.env_panel_open;
    s.response_hidden = layout.response_hidden;
    auto const& window = layout.window;
    if (window.size) {
        s.window_width = window.size->first;
        s.window_height = window.size->second;
    }
    if (window.origin) {
        s.window_x = window.origin->first;
        s.window_y = window.origin->second;
    }
    s.window_maximized = window.maximized;
    return s;
}

}  // namespace app
