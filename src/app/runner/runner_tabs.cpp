// Runner tabs of the application: opening, closing, titles, restoring from
// the session and pruning tabs whose collection or folder went away.
#include <algorithm>

#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app {

namespace coll = domain::collection;
using runner::IdSet;

namespace {

// A linear search that gives a pointer to the list's own element, or null for an unknown id. Take
// it afresh for each operation instead of keeping it across a change of the collections.
coll::RequestCollection const* find_collection(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

model::RunnerTab const* runner::active_runner_tab(VelmorApp const& app) {
    if (!app.runners.active_id) return nullptr;
    for (auto const& t : app.runners.tabs)
        if (t.id == *app.runners.active_id) return &t;
    return nullptr;
}

model::RunnerTab* runner::active_runner_tab_mut(VelmorApp& app) {
    // Reuses the const lookup. The application came in as non-const, so the cast only takes off
    // the const that `as_const` put on.
    return const_cast<model::RunnerTab*>(active_runner_tab(std::as_const(app)));
}

void runner::show_run_status(VelmorApp& app, std::string_view runner_tab_id, std::string text,
                             bool is_error) {
    // A message for a tab that is not the page shown is dropped, not kept for later.
    if (app.active_page() != model::ActivePage::runner(std::string(runner_tab_id))) return;
    app.set_tab_status(std::move(text), is_error, runner_tab_id);
}

void runner::open_runner_tab(VelmorApp& app, std::string_view collection_id,
                             std::optional<std::string_view> folder_id) {
    if (!find_collection(app, collection_id)) {
        app.set_error_status(std::string(runner::kCollectionNotFound));
        return;
    }
    // One tab per scope: the same collection and folder bring the open tab forward. Two absent
    // folders compare equal, so a whole collection matches only its own tab and never that of one
    // of its folders.
    for (auto const& t : app.runners.tabs)
        if (t.collection_id == collection_id && t.folder_id == folder_id) {
            app.activate_runner_tab(std::string(t.id));
            return;
        }
    // The counter holds the last number given out, so it goes up before use: at 4, the new tab
    // gets 5.
    ++app.runners.counter;
    model::RunnerTab tab;
    tab.id = std::string(model::kRunnerTabPrefix) + std::to_string(app.runners.counter);
    tab.collection_id = std::string(collection_id);
    if (folder_id) tab.folder_id = std::string(*folder_id);
    // Places the tab after the request tabs open now; with three of them the index is 3, the
    // highest that pruning lets stand.
    tab.strip_index = app.tabs.tabs.size();
    // Copied first, because `tab` is moved from before the id is needed again.
    std::string const id = tab.id;
    app.runners.tabs.push_back(std::move(tab));
    app.activate_runner_tab(id);
}

void runner::close_runner_tab(VelmorApp& app, std::string_view id, platform::ui::Duration now) {
    auto it = std::ranges::find_if(app.runners.tabs, [&](auto const& t) { return t.id == id; });
    if (it == app.runners.tabs.end()) return;
    // Taken out of the list before the erase, since the closed tab is handed on below with its
    // run. From here the code reads `closed.id`, as `id` may be a view into the tab that was just
    // moved.
    model::RunnerTab closed = std::move(*it);
    app.runners.tabs.erase(it);
    if (closed.run && closed.run->in_progress()) {
        // Detaches the task: it finds no run with its id at its next step.
        closed.run->run_id = ++app.runners.run_counter;
        // The run goes along with the closed tab, so its time is fixed at the moment of closing
        // and it no longer counts on from `started`.
        closed.run->elapsed = runner::elapsed_since(closed.run->started, now);
        closed.run->stopped = true;
    }
    // Must be worked out before `closed` is moved away on the next line.
    bool const was_active = app.runners.active_id == closed.id;
    app.remember_closed_tab(std::nullopt, std::move(closed));
    if (was_active) {
        if (app.runners.tabs.empty()) {
            app.runners.active_id.reset();
            if (!app.tabs.tabs.empty()) app.focus_active_page();
        } else {
            // The last tab in list order takes over, wherever the closed one stood. A request page
            // gets the focus only when no runner tab is left.
            app.runners.active_id = app.runners.tabs.back().id;
        }
    }
    app.scroll_active_tab_into_view();
}

void runner::close_active_runner_tab(VelmorApp& app, platform::ui::Duration now) {
    // Passes a copy of the id, because closing resets or replaces `active_id` itself.
    if (app.runners.active_id) close_runner_tab(app, std::string(*app.runners.active_id), now);
}

// Looks the names up at each call, so a renamed collection or folder shows at once. A missing
// folder gives the same text as a missing collection.
std::string runner::runner_tab_title(VelmorApp const& app, model::RunnerTab const& tab) {
    auto const* collection = find_collection(app, tab.collection_id);
    if (!collection) return std::string(runner::kMissingCollection);
    if (!tab.folder_id) return collection->name;
    auto const* folder = coll::find_folder(collection->items, *tab.folder_id);
    if (!folder) return std::string(runner::kMissingCollection);
    return runner::scope_label(*collection, folder);
}

// The request tabs must be in place before this runs: the saved opened ids and strip indexes are
// checked against them.
void runner::install_runner_tabs(VelmorApp& app,
                                 std::vector<domain::persistence::SessionRunnerTab> const& saved,
                                 std::optional<std::string> const& active_id) {
    std::vector<std::string> request_ids;
    request_ids.reserve(app.tabs.tabs.size());
    for (auto const& t : app.tabs.tabs) request_ids.push_back(t.id);
    auto restored = runner::restore_runner_tabs(saved, active_id, request_ids);
    app.runners.tabs = std::move(restored.tabs);
    app.runners.active_id = std::move(restored.active_id);
    // Never lowers the counter: at 2 with a highest restored number of 7 it becomes 7, and the
    // next tab opened gets 8, clear of the restored ids.
    app.runners.counter = std::max(app.runners.counter, restored.highest);
}

void runner::prune_runner_selection(VelmorApp& app) {
    std::erase_if(app.runners.tabs, [&](model::RunnerTab const& t) {
        auto const* collection = find_collection(app, t.collection_id);
        if (!collection) return true;
        return t.folder_id && !coll::find_folder(collection->items, *t.folder_id);
    });
    // Only clears the active id when its tab went; no other tab is made active in its place,
    // unlike on closing.
    if (app.runners.active_id && !active_runner_tab(app)) app.runners.active_id.reset();
    IdSet request_ids;
    for (auto const& t : app.tabs.tabs) request_ids.insert(t.id);
    for (auto& t : app.runners.tabs) {
        t.strip_index = std::min<std::uint64_t>(t.strip_index, app.tabs.tabs.size());
        std::erase_if(t.opened_request_tab_ids, [&](auto const& id) { return !request_ids.contains(id); });
        // A request left out and then deleted would leave out the next one
        // saved under its id (ids follow the file path).
        IdSet present;
        // The lookup cannot give null here, since the first step removed the tabs without a
        // collection. The ids come from the whole collection, even for a tab that runs one folder.
        for (auto const* r : coll::collect_requests(find_collection(app, t.collection_id)->items))
            present.insert(r->id);
        std::erase_if(t.deselected, [&](auto const& id) { return !present.contains(id); });
    }
}

// Gives a scope only when the tab, its collection and its folder, if it names one, all exist. A
// null folder in the result means the whole collection, so callers must tell it from no scope at
// all.
std::optional<VelmorApp::RunnerScope> runner::active_runner_scope(VelmorApp const& app) {
    auto const* tab = active_runner_tab(app);
    if (!tab) return std::nullopt;
    auto const* collection = find_collection(app, tab->collection_id);
    if (!collection) return std::nullopt;
    if (!tab->folder_id) return RunnerScope{collection, nullptr};
    auto const* folder = coll::find_folder(collection->items, *tab->folder_id);
    if (!folder) return std::nullopt;
    return RunnerScope{collection, folder};
}

std::string runner::runner_title(VelmorApp const& app) {
    auto scope = active_runner_scope(app);
    if (!scope) return std::string(runner::kMissingCollection);
    return runner::scope_label(*scope->collection, scope->folder);
}

namespace {
std::vector<coll::CollectionItem> const& scope_items(VelmorApp::RunnerScope const& scope) {
    return scope.folder ? scope.folder->children : scope.collection->items;
}
}  // namespace

std::vector<coll::SavedRequest const*> runner::runner_scope_requests(VelmorApp const& app) {
    auto scope = active_runner_scope(app);
    if (!scope) return {};
    // The pointers lead into the collection's own requests and last no longer than they do.
    return coll::collect_requests(scope_items(*scope));
}

runner::RunOrderList runner::runner_order_list(VelmorApp& app) {
    auto scope = active_runner_scope(app);
    if (!scope) return {};
    // A scope implies an active tab, so the lookup needs no null check. The row and id counts of
    // the last list built go in and are then replaced by those of this one; they are shared by all
    // runner tabs.
    auto list = runner::build_run_order_list(scope_items(*scope), active_runner_tab(app)->collapsed_folders,
                                             app.runners.last_rows, app.runners.last_ids);
    app.runners.last_rows = list.rows.size();
    app.runners.last_ids = list.request_ids.size();
    return list;
}

namespace {
void toggle(IdSet& set, std::string_view id) {
    if (auto it = set.find(id); it != set.end())
        set.erase(it);
    else
        set.emplace(id);
}
}  // namespace

void runner::toggle_runner_request_selection(VelmorApp& app, std::string_view request_id) {
    // The set holds the requests left out, so an id not in it runs, and a newly saved request is
    // included from the start.
    if (auto* tab = active_runner_tab_mut(app)) toggle(tab->deselected, request_id);
}

void runner::toggle_runner_folder_selection(VelmorApp& app, std::string_view folder_id) {
    auto scope = active_runner_scope(app);
    if (!scope) return;
    coll::CollectionFolder const* folder = nullptr;
    // The scope's own folder is tried first, which spares the search through the collection.
    if (scope->folder && scope->folder->id == folder_id)
        folder = scope->folder;
    else
        folder = coll::find_folder(scope->collection->items, folder_id);
    if (!folder) return;
    auto& deselected = active_runner_tab_mut(app)->deselected;
    auto const requests = coll::collect_requests(folder->children);
    // Decided before the loop, which changes the very set it looks at. With one of three requests
    // left out, the first toggle brings all three in and the next leaves all three out. A folder
    // without requests changes nothing.
    bool const none_deselected =
        std::ranges::none_of(requests, [&](auto const* r) { return deselected.contains(r->id); });
    for (auto const* r : requests) {
        if (none_deselected)
            deselected.insert(r->id);
        else
            deselected.erase(r->id);
    }
}

void runner::runner_select_all(VelmorApp& app) {
    if (auto* tab = active_runner_tab_mut(app)) tab->deselected.clear();
}

void runner::runner_deselect_all(VelmorApp& app) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab) return;
    IdSet all;
    for (auto const* r : runner_scope_requests(app)) all.insert(r->id);
    // Replaces the set instead of adding to it, so no id from outside the present scope stays
    // behind.
    tab->deselected = std::move(all);
}

void runner::toggle_runner_folder_collapsed(VelmorApp& app, std::string_view folder_id) {
    if (auto* tab = active_runner_tab_mut(app)) toggle(tab->collapsed_folders, folder_id);
}

void runner::runner_expand_all(VelmorApp& app) {
    if (auto* tab = active_runner_tab_mut(app)) tab->collapsed_folders.clear();
}

void runner::runner_collapse_all(VelmorApp& app) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab) return;
    auto scope = active_runner_scope(app);
    IdSet ids;
    if (scope)
        for (auto& id : runner::collect_folder_ids(scope_items(*scope))) ids.insert(std::move(id));
    // Also a replacement: without a scope the set ends up empty. The folding takes effect when
    // `runner_order_list` next builds the rows.
    tab->collapsed_folders = std::move(ids);
}

void runner::show_runner_setup(VelmorApp& app) {
    // Only the view changes; the tab's run and its results stay as they are.
    if (auto* tab = active_runner_tab_mut(app)) tab->results_shown = false;
}

void runner::set_runner_scrollbar_hovered(VelmorApp& app, bool hovered, platform::ui::Duration now) {
    app.runners.scrollbar.fade.set_target(hovered ? 1.f : 0.f, now);
}

}  // namespace app
