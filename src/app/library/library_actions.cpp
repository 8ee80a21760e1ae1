// The sidebar's actions on the library held in memory: expanding, the row
// menus, opening a saved request, removing history entries, favourites and
// requests, folders made and renamed, requests and collections renamed and
// deleted. Each posts a save when it changed what is stored.
#include <algorithm>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_messages.h"
#include "app/library/moved_items.h"
#include "app/library/projects.h"
#include "app/library/search_walk.h"
#include "app/library/sidebar_rows.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/own_folder.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_write/response_store.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/naming.h"
#include "domain/response/body_view.h"
#include "domain/response/record.h"
#include "platform/result.h"
#include "platform/ui/window.h"
#include "platform/uuid/uuid.h"

namespace app {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::persistence::SidebarView;
using Tag = model::InputFieldTag;
namespace lib = library;

namespace library {

namespace {

// Cuts spaces, tabs and line ends only. Text made of nothing else becomes empty, which the rename
// functions treat as no name given.
std::string trimmed(std::string_view text) {
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The pointer leads into the list and holds only until the list changes; an unknown id gives null.
RequestCollection* collection_mut(auto& list, std::string_view id) {
    for (auto& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

RequestCollection const* collection_of(auto const& list, std::string_view id) {
    for (auto const& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

// A missing prefix gives an empty string, the same as an id that is the prefix alone. Where the
// difference matters, commit_folder_rename tests the prefix itself.
std::string without_prefix(std::string_view id, std::string_view prefix) {
    return id.starts_with(prefix) ? std::string(id.substr(prefix.size())) : std::string();
}

void rename_in(std::vector<CollectionItem>& items, std::string_view id, std::string const& name,
               bool& renamed) {
    for (auto& item : items) {
        if (auto* f = item.folder()) {
            // The walk does not stop at the first hit, so each request with this id in the tree is
            // renamed.
            rename_in(f->children, id, name, renamed);
        } else if (auto* r = item.request(); r->id == id) {
            // An empty name brings back the automatic one made from the request. refresh_derived
            // has to follow the change of name, not precede it.
            r->name = name.empty() ? domain::opencollection::auto_request_name(r->request) : name;
            r->refresh_derived();
            renamed = true;
        }
    }
}

std::string folder_v7_id() {
    auto id = platform::uuid::uuid_v7();
    if (!id) platform::fatal("no random source for a new id: " + id.error().message);
    return platform::uuid::to_string(*id);
}

// The tabs stay open with their content and lose only the link. An unlinked tab can then count as
// unsaved work in active_tab_holds_unsaved_work.
void unlink_tabs(model::RequestTabs& open, std::string_view request_id) {
    for (auto& t : open.tabs)
        if (t.saved_request_id == request_id) t.saved_request_id.reset();
}

// The collection and folder menus open beside an open request menu.
void reset_all_but_request_menu(VelmorApp& app) {
    // The reset clears the request menu along with the rest, so it is copied out first and put
    // back afterwards.
    auto const request_menu = app.transient.request_menu;
    app.reset_transient_ui();
    app.transient.request_menu = request_menu;
}

}  // namespace

void select_sidebar_view(VelmorApp& app, SidebarView view) {
    // Choosing the view already shown posts no save.
    if (app.layout.sidebar_view == view) return;
    app.layout.sidebar_view = view;
    app.save();
}

void toggle_expanded(VelmorApp& app, std::string_view id) {
    std::string const key(id);
    // The erase returns how many ids it removed: 1 means the row was expanded and is now folded, 0
    // means it was folded and gets inserted.
    if (!app.layout.expanded_collections.erase(key)) app.layout.expanded_collections.insert(key);
    app.save();
}

void open_collection_context_menu(VelmorApp& app, std::string_view collection_id, platform::ui::Point at) {
    reset_all_but_request_menu(app);
    // Set after the reset, which would clear it again.
    app.transient.collection_menu = model::CollectionMenu{std::string(collection_id), at};
}

void open_folder_menu(VelmorApp& app, std::string_view collection_id, std::string_view folder_id,
                      platform::ui::Point at) {
    reset_all_but_request_menu(app);
    app.transient.folder_menu = model::FolderMenu{std::string(collection_id), std::string(folder_id), at};
}

void open_request_menu(VelmorApp& app, std::optional<std::string_view> collection_id,
                       std::string_view request_id, platform::ui::Point at) {
    app.reset_transient_ui();
    app.transient.request_menu = model::RequestMenu{std::string(request_id), at};
    // The menu itself holds only the request's id, so the collection it was opened in is kept
    // beside it; none when the caller named no collection.
    sidebar_state(app).request_menu_collection =
        collection_id ? std::optional<std::string>(*collection_id) : std::nullopt;
}

void set_row_hover(VelmorApp& app, std::string_view request_id, bool hovered, platform::ui::Duration now) {
    auto it = sidebar_state(app).row_hover.find(request_id);
    if (it == sidebar_state(app).row_hover.end()) {
        // A row that was never hovered has nothing to fade out, so no tween is made for it.
        if (!hovered) return;
        it = sidebar_state(app).row_hover.emplace(std::string(request_id), shell::QuickTween{}).first;
    }
    // The entry stays after the pointer leaves, because the way back to 0 still has to run.
    it->second.restart_toward(hovered ? 1.0f : 0.0f, now);
    if (hovered) {
        sidebar_state(app).hovered_request_id = std::string(request_id);
        sidebar_state(app).hover_card_tween.set_target(1, now);
    } else if (sidebar_state(app).hovered_request_id == request_id) {
        // The leave of one row can arrive after the enter of the next. The test above lets only
        // the row that still owns the card take it away, so the new row's card survives.
        sidebar_state(app).hovered_request_id.reset();
        sidebar_state(app).hover_card_tween = {};
    }
}

bool row_hover_running(VelmorApp const& app, platform::ui::Duration now) {
    return std::ranges::any_of(sidebar_state(app).row_hover,
                               [&](auto const& e) { return e.second.running(now); });
}

float row_hover_progress(VelmorApp const& app, std::string_view request_id, platform::ui::Duration now) {
    auto it = sidebar_state(app).row_hover.find(request_id);
    // A row without a tween counts as not hovered; the others are held within 0..1.
    return it == sidebar_state(app).row_hover.end() ? 0.0f : std::clamp(it->second.value_at(now), 0.0f, 1.0f);
}

namespace {

// The record points into the profile and is null when nothing was found. The functions that open a
// request copy it before they change the app.
struct Found {
    SavedRequest const* record = nullptr;
    std::optional<std::string> owner;
};

// From the given collection only (ids repeat across linked collections),
// else the history, the favourites and then every collection; the owner is
// the first collection that holds the id.
Found find_saved_request(VelmorApp const& app, std::optional<std::string_view> collection_id,
                         std::string_view request_id) {
    Found out;
    auto const& list = app.profile.collection_list();
    if (collection_id) {
        if (auto const* c = collection_of(list, *collection_id))
            if ((out.record = domain::collection::find_request_by_id(c->items, request_id)))
                out.owner = c->id;
        return out;
    }
    for (auto const* source : {&app.profile.history, &app.profile.favorites}) {
        auto it =
            std::find_if(source->begin(), source->end(), [&](auto const& r) { return r.id == request_id; });
        if (it != source->end()) {
            out.record = &*it;
            break;
        }
    }
    if (!out.record)
        for (auto const& c : list)
            if ((out.record = domain::collection::find_request_by_id(c.items, request_id))) break;
    // The owner is looked up even when the record came from the history or the favourites, so a
    // tab opened from there is still tied to a collection that holds the same id.
    for (auto const& c : list)
        if (domain::collection::find_request_by_id(c.items, request_id)) {
            out.owner = c.id;
            break;
        }
    return out;
}

std::optional<domain::response::ParkedResponse> stored_response_of(VelmorApp const& app,
                                                                   SavedRequest const& r) {
    // A response held in memory wins; the store under the data root is read only when the request
    // has just a response id.
    if (r.response) return r.response;
    if (r.response_id) return storage::tree_write::read_stored_response(app.env.data_root, *r.response_id);
    return std::nullopt;
}

// A restored response as the tab shows it: a small JSON body pretty-printed.
void prepare_for_display(domain::response::ParkedResponse& r) {
    namespace resp = domain::response;
    // Errors, bodies over the limit and bodies that do not parse as JSON are left exactly as they
    // came.
    if (!r.error && r.body.size() <= resp::kMaxRebuildPrettyBytes)
        if (auto pretty = resp::parse_body_json(r.body)) r.body = std::move(*pretty);
}

// Clears the marks of the other kinds of page. Both ways of opening a request call it before their
// tab is shown.
void show_request_page(VelmorApp& app) {
    app.runners.active_id.reset();
    app.pages.project_diff_page_active = app.pages.git_graph_page_active = false;
    app.extensions.page_active = false;
}

// Work that only the active tab holds: a new request with content, or
// edits of a saved request that are not written yet. A new tab and the
// sample a new profile starts with hold none.
bool active_tab_holds_unsaved_work(VelmorApp const& app) {
    // Without tabs there is nothing to lose, and no active tab to look at below.
    if (app.tabs.tabs.empty()) return false;
    auto const& tab = app.active_tab();
    Found saved;
    if (tab.saved_request_id) saved = find_saved_request(app, tab.collection_id, *tab.saved_request_id);
    // A tab linked to a request that no longer exists has no record either, so it is judged like a
    // new one: content other than the default or the sample counts as work.
    if (!saved.record)
        return tab.request != model::default_request_tab().request && tab.request != model::sample_request();
    auto const sync = model::tab_sync(tab, saved.record->request);
    // These are the two states in which the tab has edits of its own. BothChanged counts although
    // the saved request changed too, since loading would still drop the tab's part.
    return sync == model::TabSync::Edited || sync == model::TabSync::BothChanged;
}

}  // namespace

void load_request_into_active_tab(VelmorApp& app, std::optional<std::string_view> collection_id,
                                  std::string_view request_id) {
    // Loading would drop what is not saved anywhere else.
    if (active_tab_holds_unsaved_work(app)) {
        (void)open_request_in_tab(app, collection_id, request_id, app.tabs.tabs.size());
        // The active tab keeps its edits, and the request went into a new tab at the end of the
        // strip.
        return;
    }
    auto found = find_saved_request(app, collection_id, request_id);
    if (!found.record) return;
    // A copy, because the found pointer leads into the profile while the record is read to the end
    // of the function, past calls that take the whole app.
    SavedRequest const record = *found.record;
    show_request_page(app);
    // With no tab left there is nothing to load into, so one is opened before active_tab_mut is
    // asked.
    if (app.tabs.tabs.empty()) app.open_request_tab();
    auto& tab = app.active_tab_mut();
    tab.request = record.request;
    // Request and base start out equal, so the tab begins without edits.
    tab.saved_base = record.request;
    tab.response = stored_response_of(app, record);
    tab.response_id = record.response_id;
    tab.collection_id = found.owner;
    tab.saved_request_id = record.id;
    // Called once the tab's fields are all set, so whatever it does for the shown tab works on the
    // new request.
    app.on_active_tab_shown();
    app.sidebar_highlight = record.id;
    app.focus_active_page();
}

std::optional<std::string> open_request_in_tab(VelmorApp& app, std::optional<std::string_view> collection_id,
                                               std::string_view request_id, std::size_t insert_at,
                                               std::optional<domain::response::ParkedResponse> response) {
    auto found = find_saved_request(app, collection_id, request_id);
    if (!found.record) return std::nullopt;
    SavedRequest const record = *found.record;
    model::RequestTab tab;
    // A response handed in, such as one from a runner, wins over the stored one. response_id then
    // stays unset, because the tab does not show the response saved under that id.
    if (response) {
        tab.response = std::move(response);
    } else {
        tab.response = stored_response_of(app, record);
        tab.response_id = record.response_id;
    }
    if (tab.response) prepare_for_display(*tab.response);
    // The counter only moves up here, so a tab opened later does not get the id of one that was
    // closed.
    tab.id = std::string(model::kRequestTabPrefix) + std::to_string(app.tabs.counter++);
    tab.request = record.request;
    tab.saved_base = record.request;
    tab.collection_id = found.owner;
    tab.saved_request_id = record.id;
    // Copied out before the tab is moved into the list; it is both the active id and the result.
    auto const id = tab.id;
    // A place past the end is brought back to the end: 9 with 3 tabs open gives 3.
    auto const at = std::min(insert_at, app.tabs.tabs.size());
    app.tabs.tabs.insert(app.tabs.tabs.begin() + static_cast<std::ptrdiff_t>(at), std::move(tab));
    show_request_page(app);
    app.tabs.active_id = id;
    app.sidebar_highlight = record.id;
    app.on_active_tab_shown();
    app.clear_focus();
    app.focus_active_page();
    return id;
}

namespace {

runner::RunnerTab* active_runner(VelmorApp& app) {
    if (!app.runners.active_id) return nullptr;
    for (auto& t : app.runners.tabs)
        if (t.id == *app.runners.active_id) return &t;
    return nullptr;
}

}  // namespace

std::optional<std::string> open_request_beside_runner(
    VelmorApp& app, std::string_view request_id, std::optional<domain::response::ParkedResponse> response) {
    auto* runner = active_runner(app);
    // Without an active runner there is no place to stand beside, so the tab goes to the end.
    if (!runner)
        return open_request_in_tab(app, std::nullopt, request_id, app.tabs.tabs.size(), std::move(response));
    // Id and place are copied because opening the tab clears the active runner, so active_runner
    // would find nothing afterwards. The runner is looked up again by its id below.
    auto const runner_id = runner->id;
    auto const runner_place = runner->strip_index;
    // Starts at the runner's place and moves behind each tab opened from it that still exists.
    // With the runner at 2 and its tabs at 2 and 3, the new tab goes to 4.
    std::size_t at = std::min<std::size_t>(app.tabs.tabs.size(), runner_place);
    for (auto const& opened : runner->opened_request_tab_ids)
        for (std::size_t p = 0; p < app.tabs.tabs.size(); ++p)
            if (app.tabs.tabs[p].id == opened) at = std::max(at, p + 1);
    auto id = open_request_in_tab(app, std::nullopt, request_id, at, std::move(response));
    // The request was not found and no tab was inserted, so no runner may be shifted.
    if (!id) return id;
    for (auto& t : app.runners.tabs) {
        if (t.id == runner_id)
            t.opened_request_tab_ids.push_back(*id);
        else if (t.strip_index > runner_place && t.strip_index >= at)
            ++t.strip_index;
    }
    return id;
}

void open_runner_request(VelmorApp& app, std::string_view request_id) {
    std::optional<domain::response::ParkedResponse> response;
    if (auto* runner = active_runner(app); runner && runner->run) {
        auto const& results = runner->run->results;
        // Searched from the back, so the last result counts when a request ran more than once.
        for (auto it = results.rbegin(); it != results.rend(); ++it)
            if (it->request_id == request_id) {
                if (auto record = it->parked_response())
                    response = domain::response::parked_response_from(*record);
                // Ends at the first result with the id even if it kept no response. Earlier
                // results are not tried, and the tab falls back to the stored response.
                break;
            }
    }
    (void)open_request_beside_runner(app, request_id, std::move(response));
}

void open_runner_result(VelmorApp& app, std::size_t result_index) {
    auto* runner = active_runner(app);
    // An index past the results, or a runner without a run, does nothing.
    if (!runner || !runner->run || result_index >= runner->run->results.size()) return;
    auto const& result = runner->run->results[result_index];
    std::optional<domain::response::ParkedResponse> response;
    if (auto record = result.parked_response()) response = domain::response::parked_response_from(*record);
    // Copied out, since opening the tab changes the app that the result belongs to.
    auto const request_id = result.request_id;
    (void)open_request_beside_runner(app, request_id, std::move(response));
}

// Tells whether a press on a row's delete button counts. With rows A and B, deleting A moves B up
// under the pointer, and a quick second press would delete B as well. B's bounds then differ from
// those at the last counted press, so that press is refused.
bool take_delete_press(VelmorApp& app, std::string_view request_id, int click_count,
                       platform::ui::Duration pressed_at) {
    auto& sidebar = sidebar_state(app);
    // The second press of a double click is refused outright, whatever row it hits.
    if (click_count > 1) return false;
    auto const& rows = *sidebar.request_row_bounds;
    if (auto const& last = sidebar.last_delete_press;
        last && pressed_at - last->at <= platform::ui::kDoubleClickInterval) {
        // A row missing from either set of bounds cannot be shown to have stayed in place, so it
        // is refused as well.
        auto then = last->rows.find(request_id);
        auto shown = rows.find(request_id);
        if (then == last->rows.end() || shown == rows.end() || then->second != shown->second) return false;
    }
    // Only a press that counts is remembered, so the interval runs from the last accepted one and
    // refused presses do not lengthen it.
    sidebar.last_delete_press = DeletePress{pressed_at, rows};
    return true;
}

void remove_history_entry(VelmorApp& app, std::string_view request_id) {
    app.profile.history.erase_if([&](auto const& r) { return r.id == request_id; });
    // The highlight must not go on naming an entry that was removed.
    if (app.sidebar_highlight == request_id) app.sidebar_highlight.reset();
    app.save();
}

void remove_favorite(VelmorApp& app, std::string_view request_id) {
    app.profile.favorites.erase_if([&](auto const& r) { return r.id == request_id; });
    if (app.sidebar_highlight == request_id) app.sidebar_highlight.reset();
    app.save();
}

void remove_request_from_collection(VelmorApp& app, std::string_view collection_id,
                                    std::string_view request_id) {
    auto* c = collection_mut(app.profile.collections_mut(), collection_id);
    if (!c) return;
    domain::collection::remove_request(c->items, request_id);
    app.set_status(lib::removed_request(c->name), false);
    if (app.sidebar_highlight == request_id) app.sidebar_highlight.reset();
    // Open tabs of the request let go of its id, so they are not taken for a saved request that is
    // gone.
    unlink_tabs(app.tabs, request_id);
    app.save();
}

void new_folder(VelmorApp& app, std::string_view collection_id, std::optional<std::string_view> parent_id,
                std::string_view name) {
    auto const clean = trimmed(name);
    // A blank name makes no folder and leaves the status alone.
    if (clean.empty()) return;
    auto* c = collection_mut(app.profile.collections_mut(), collection_id);
    if (!c) return;
    // The fresh id is only handed in; the rename below uses the id that add_folder returns.
    auto const id = domain::collection::add_folder(*c, parent_id, clean, folder_v7_id());
    // Collection and parent are expanded, since the name is typed in the new folder's row, which a
    // folded parent would hide.
    app.layout.expanded_collections.insert(c->id);
    if (parent_id) app.layout.expanded_collections.insert(std::string(*parent_id));
    app.set_status(std::string(lib::kCreatedFolder), false);
    std::string const cid = c->id;
    begin_rename_folder(app, cid, id);
    // Set after begin_rename_folder, which clears the flag. While it is set, a cancel or an empty
    // name deletes the folder again.
    sidebar_state(app).folder_rename_is_new = true;
}

void begin_rename_folder(VelmorApp& app, std::string_view collection_id, std::string_view folder_id) {
    auto const* c = collection_of(app.profile.collection_list(), collection_id);
    if (!c) return;
    auto const* f = domain::collection::find_folder(c->items, folder_id);
    if (!f) return;
    app.boxes.folder_rename = f->name;
    // Holds ids and no pointer, because the folder can move or go while the field is open; the
    // commit looks it up anew.
    sidebar_state(app).folder_rename = lib::RenameTarget{c->id, f->id};
    sidebar_state(app).folder_rename_is_new = false;
    app.transient.folder_menu.reset();
    // The old name selected: typing replaces it.
    app.focus_field(model::InputField(Tag::FolderRename));
    app.select_all();
}

void cancel_folder_rename(VelmorApp& app) {
    if (!sidebar_state(app).folder_rename) return;
    // Taken out before anything else, so delete_folder finds no rename left to clear and a second
    // call returns at once.
    auto const target = *std::exchange(sidebar_state(app).folder_rename, std::nullopt);
    bool const was_new = std::exchange(sidebar_state(app).folder_rename_is_new, false);
    app.boxes.folder_rename.clear();
    // Only a folder made for this rename is removed; one that existed before keeps its name.
    if (was_new) delete_folder(app, target.collection_id, target.item_id);
}

void commit_folder_rename(VelmorApp& app) {
    if (!sidebar_state(app).folder_rename) return;
    // The rename ends here whatever happens below, even when the collection or the folder turns
    // out to be gone.
    auto const target = *std::exchange(sidebar_state(app).folder_rename, std::nullopt);
    bool const was_new = std::exchange(sidebar_state(app).folder_rename_is_new, false);
    auto const name = trimmed(app.boxes.folder_rename);
    app.boxes.folder_rename.clear();
    if (name.empty()) {
        // An empty name means cancel: a new folder goes, an existing one stays as it was.
        if (was_new) delete_folder(app, target.collection_id, target.item_id);
        return;
    }
    auto* c = collection_mut(app.profile.collections_mut(), target.collection_id);
    if (!c) return;
    auto* folder = domain::collection::find_folder_mut(c->items, target.item_id);
    if (!folder) return;
    folder->name = name;
    // With a source folder the id is built from the folder's path, so a new name can mean a new
    // id. In other collections only the name changes.
    if (c->source_folder) {
        auto const parent = domain::collection::find_parent_folder_id(c->items, target.item_id);
        // Starts as the top level and becomes the parent's children when there is a parent, as a
        // name has to be free only among its siblings.
        std::vector<CollectionItem> const* siblings = &c->items;
        std::string parent_path;
        if (parent.outcome == domain::collection::FolderParent::Outcome::in_folder) {
            parent_path = without_prefix(parent.parent_id, lib::kFolderIdPrefix);
            if (auto const* p = domain::collection::find_folder(c->items, parent.parent_id))
                siblings = &p->children;
        }
        std::string const old_id = folder->id;
        auto const own_path = without_prefix(old_id, lib::kFolderIdPrefix);
        std::vector<std::filesystem::path> taken;
        // The folder itself is left out. Otherwise its own path would count as taken, and a rename
        // that gives the same path could not keep it.
        for (auto const& s : *siblings)
            if (auto const* f = s.folder(); f && f->id.starts_with(lib::kFolderIdPrefix) && f->id != old_id)
                taken.emplace_back(without_prefix(f->id, lib::kFolderIdPrefix));
        // Bounded as the profile's own file names are, so the folder's new
        // name is one the file system holds.
        auto slug = domain::opencollection::slugify(name);
        // A name that leaves an empty slug becomes "folder", so the path always has a last part.
        slug = slug.empty() ? std::string("folder") : storage::root::file_slug(slug);
        auto const fresh_path = domain::opencollection::new_folder_name(
            parent_path.empty() ? std::nullopt : std::optional<std::string_view>(parent_path), slug, taken);
        // Different names can give the same path; then the id stays and nothing has to follow. An
        // id without the prefix is always replaced.
        bool const keeps = old_id.starts_with(lib::kFolderIdPrefix) && own_path == fresh_path;
        if (!keeps) {
            // Taken before the ids change, since moved_ids needs the lists from before and after.
            auto const before = lib::item_ids(folder->children);
            folder->id = std::string(lib::kFolderIdPrefix) + fresh_path;
            if (old_id.starts_with(lib::kFolderIdPrefix)) {
                // The ids of the items below contain this folder's path, so they have to change
                // with it: what lay under own_path now lies under fresh_path.
                domain::collection::remap_item_ids(folder->children, own_path, fresh_path);
                // The save writes the files anew at the new place: from the old ones.
                app.profile.folder_moves.push_back(
                    {c->id, own_path, fresh_path, storage::coordinator::last_posted_save(app.env.data_root)});
            }
            // The tabs and all else kept of the folder's items go with them.
            auto moved = lib::moved_ids(before, lib::item_ids(folder->children));
            // The lists cover only what is below the folder, so its own change is added here.
            moved.emplace(old_id, folder->id);
            std::string const collection_id = c->id;
            lib::follow_moved_items(app, collection_id, moved);
        }
    }
    app.set_status(lib::renamed_folder(name), false);
    app.save();
}

void begin_rename_request(VelmorApp& app, std::string_view collection_id, std::string_view request_id) {
    auto const* c = collection_of(app.profile.collection_list(), collection_id);
    if (!c) return;
    auto const* r = domain::collection::find_request_by_id(c->items, request_id);
    if (!r) return;
    // What the row shows as its title, so a typed name replaces it and an
    // unchanged one leaves the request as it was.
    app.boxes.request_rename = r->custom_name().value_or(r->endpoint_label);
    // The opening text is kept as well, and commit_request_rename compares against it. Without it,
    // leaving the field untouched would turn the shown label into a typed name.
    sidebar_state(app).request_rename = lib::RenameTarget{c->id, r->id, app.boxes.request_rename};
    // The field is in the request's row of the collection, which the
    // History view does not show.
    if (app.layout.sidebar_view == domain::persistence::SidebarView::history)
        app.layout.sidebar_view = domain::persistence::SidebarView::collections;
    app.transient.request_menu.reset();
    app.focus_field(model::InputField(Tag::RequestRename));
    app.select_all();
}

// An open menu goes first, then the pick of the search, then the highlighted row. False means
// there was nothing to rename.
bool begin_rename_of_selection(VelmorApp& app) {
    auto const& t = app.transient;
    if (t.collection_menu) {
        app.begin_rename_collection(std::string(t.collection_menu->collection_id));
    } else if (t.folder_menu) {
        // A copy, because begin_rename_folder closes the menu while it still holds views of these
        // ids.
        auto const menu = *t.folder_menu;
        begin_rename_folder(app, menu.collection_id, menu.folder_id);
    } else if (t.request_menu) {
        app.root_host->begin_rename_request(app, std::string(t.request_menu->target_id));
    } else if (rename_search_pick(app)) {
    } else {
        // The row stays highlighted while its tab is the active one.
        auto const& tab = app.active_tab();
        // The highlighted row must be the active tab's saved request, and the tab must know its
        // collection; without one there is no row to put the field in.
        if (!app.sidebar_highlight || tab.saved_request_id != app.sidebar_highlight || !tab.collection_id)
            return false;
        begin_rename_request(app, std::string(*tab.collection_id), std::string(*app.sidebar_highlight));
    }
    return true;
}

bool delete_in_open_menu(VelmorApp& app) {
    auto const& t = app.transient;
    if (t.collection_menu) {
        // A collection is only armed for deletion here, while a folder below is deleted at once.
        arm_collection_delete(app, std::string(t.collection_menu->collection_id));
    } else if (t.folder_menu) {
        // Copied before the reset, which destroys the ids that delete_folder needs.
        auto const menu = *t.folder_menu;
        app.transient.folder_menu.reset();
        delete_folder(app, menu.collection_id, menu.folder_id);
    } else {
        return false;
    }
    return true;
}

void cancel_request_rename(VelmorApp& app) {
    sidebar_state(app).request_rename.reset();
    app.boxes.request_rename.clear();
}

void commit_request_rename(VelmorApp& app) {
    if (!sidebar_state(app).request_rename) return;
    auto const target = *std::exchange(sidebar_state(app).request_rename, std::nullopt);
    auto const text = std::exchange(app.boxes.request_rename, std::string());
    // An untouched field changes nothing and posts no save.
    if (text == target.opened_with) return;
    rename_request(app, target.collection_id, target.item_id, text);
}

bool rename_request(VelmorApp& app, std::optional<std::string_view> collection_id,
                    std::string_view request_id, std::string_view text) {
    auto const name = trimmed(text);
    bool renamed = false;
    auto& list = app.profile.collections_mut();
    // Without a collection id all collections are gone through, and each request with the id is
    // renamed; with one, only that collection.
    for (auto& c : list)
        if (!collection_id || c.id == *collection_id) rename_in(c.items, request_id, name, renamed);
    // With no match the menu, the status and the stored data are left alone.
    if (!renamed) return false;
    app.transient.request_menu.reset();
    app.set_status(name.empty() ? std::string(lib::kRequestNameCleared) : lib::renamed_request(name), false);
    app.save();
    return true;
}

namespace {

// A collection made without a folder gets its own under the profile,
// named after its name; the caller saves.
void give_new_collection_its_folder(VelmorApp& app, std::string const& id) {
    // The watch is refreshed only when the rebuild reports true.
    if (linked_watcher::rebuild_linked_items(app, id)) linked_watcher::refresh_linked_watch(app);
}

}  // namespace

void commit_collection_rename(VelmorApp& app) {
    if (!app.rename.collection_id) return;
    auto const name = trimmed(app.rename.text);
    auto const id = *std::exchange(app.rename.collection_id, std::nullopt);
    bool const fresh = std::exchange(app.rename.new_collection, false);
    app.rename.text.clear();
    if (name.empty()) {
        if (!fresh) return;
        // An empty name leaves the collection the name it has, but a fresh one still has to get
        // its folder, now under that name.
        give_new_collection_its_folder(app, id);
        app.save();
        return;
    }
    if (auto* c = collection_mut(app.profile.collections_mut(), id)) {
        c->name = name;
        // The name is set first, because the folder is named after it.
        if (fresh) give_new_collection_its_folder(app, id);
        // A collection the start could not give a folder says so under its
        // new name, as the next start will.
        if (auto refused = linked_watcher::refused_folder_message(app, id))
            app.set_status(std::move(*refused), true);
        else
            app.set_status(lib::renamed_collection(name), false);
        app.save();
    }
}

void cancel_collection_rename(VelmorApp& app) {
    auto const id = std::exchange(app.rename.collection_id, std::nullopt);
    app.rename.text.clear();
    // Cancelling keeps a fresh collection, unlike a new folder, which is deleted. It therefore
    // still needs its folder and a save. Without an open rename the flag is not touched, as the
    // test ends at the missing id.
    if (!id || !std::exchange(app.rename.new_collection, false)) return;
    give_new_collection_its_folder(app, *id);
    app.save();
}

void commit_renames_left(VelmorApp& app) {
    // None when no field has the focus. That differs from each tag below, so every open rename is
    // then committed.
    auto const focused =
        app.focus.focused_field ? std::optional(app.focus.focused_field->tag()) : std::nullopt;
    if (app.rename.collection_id && focused != Tag::CollectionRename) commit_collection_rename(app);
    if (sidebar_state(app).folder_rename && focused != Tag::FolderRename) commit_folder_rename(app);
    if (sidebar_state(app).request_rename && focused != Tag::RequestRename) commit_request_rename(app);
}

void commit_renames_pressed_outside(VelmorApp& app, platform::ui::Window& window, platform::ui::App& ui) {
    // A press inside the field has given its input the keyboard.
    auto inside = [&](Tag tag) {
        // A field without an input counts as outside, so its rename is committed.
        auto const* input = app.hosted_input(model::InputField(tag));
        return input && input->read(ui).focus_handle().is_focused(window);
    };
    auto end = [&](Tag tag, auto commit) {
        if (inside(tag)) return;
        commit(app);
        // Clears the focus for this tag alone; if the press gave the keyboard to another field,
        // that field keeps it.
        app.clear_focus_in({tag});
    };
    // Tested one by one, as each kind of rename keeps its own state and more than one may be open.
    if (app.rename.collection_id) end(Tag::CollectionRename, commit_collection_rename);
    if (sidebar_state(app).folder_rename) end(Tag::FolderRename, commit_folder_rename);
    if (sidebar_state(app).request_rename) end(Tag::RequestRename, commit_request_rename);
}

bool commit_focused_rename(VelmorApp& app) {
    if (!app.focus.focused_field) return false;
    switch (app.focus.focused_field->tag()) {
        case Tag::CollectionRename: commit_collection_rename(app); break;
        case Tag::FolderRename: commit_folder_rename(app); break;
        case Tag::RequestRename: commit_request_rename(app); break;
        // Another field has the focus: nothing is committed, the focus stays, and the caller
        // learns that the rename did not take the key.
        default: return false;
    }
    app.clear_focus();
    return true;
}

void delete_collection(VelmorApp& app, std::string_view collection_id) {
    // Copied because the view may lead into the collection, the rename or the menu, all of which
    // are cleared below.
    std::string const id(collection_id);
    std::erase_if(app.profile.collections_mut(), [&](auto const& c) { return c.id == id; });
    if (app.layout.project_collection_id == id) {
        app.layout.project_collection_id.reset();
        // The Project view cannot stay without its collection, so it gives way to the list; other
        // views stay as they are.
        if (app.layout.sidebar_view == SidebarView::project)
            app.layout.sidebar_view = SidebarView::collections;
    }
    app.layout.expanded_collections.erase(id);
    if (app.rename.collection_id == id) {
        app.rename.collection_id.reset();
        app.rename.text.clear();
    }
    app.transient.collection_menu.reset();
    // An armed delete must not outlast the collection it was meant for.
    app.root_host->pending_collection_delete.clear();
    app.save();
    app.set_status(std::string(lib::kDeletedCollection), false);
}

void delete_folder(VelmorApp& app, std::string_view collection_id, std::string_view folder_id) {
    if (auto* c = collection_mut(app.profile.collections_mut(), collection_id);
        c && domain::collection::remove_folder(c->items, folder_id)) {
        // Status and save follow only when remove_folder really took something out.
        app.layout.expanded_collections.erase(std::string(folder_id));
        app.set_status(std::string(lib::kDeletedFolder), false);
        app.save();
    }
    // Checked even when nothing was removed, so no rename stays open on a folder that is gone.
    // Both ids are compared, since a folder of the same id may exist in another collection.
    if (sidebar_state(app).folder_rename && sidebar_state(app).folder_rename->item_id == folder_id &&
        sidebar_state(app).folder_rename->collection_id == collection_id) {
        sidebar_state(app).folder_rename.reset();
        sidebar_state(app).folder_rename_is_new = false;
        app.boxes.folder_rename.clear();
    }
}

void delete_folder_by_id(VelmorApp& app, std::string_view folder_id) {
    for (auto const& c : app.profile.collection_list())
        if (domain::collection::find_folder(c.items, folder_id)) {
            // Copied because delete_folder changes the list that c belongs to. For the same reason
            // the loop ends right after it, with only the first collection holding the id
            // affected.
            std::string const id = c.id;
            delete_folder(app, id, folder_id);
            return;
        }
}

}  // namespace library

}  // namespace app
