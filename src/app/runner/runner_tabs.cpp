// Runner tabs of the application: opening, closing, titles, restoring from
// the session and pruning tabs whose collection or folder went away.
#include <algorithm>

#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app {

namespace coll = domain::collection;
using runner::IdSet;

namespace {

coll::RequestCollection const* find_collection(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

model::RunnerTab const* VelmorApp::active_runner_tab() const {
    if (!runners.active_id) return nullptr;
    for (auto const& t : runners.tabs)
        if (t.id == *runners.active_id) return &t;
    return nullptr;
}

model::RunnerTab* VelmorApp::active_runner_tab_mut() {
    return const_cast<model::RunnerTab*>(std::as_const(*this).active_runner_tab());
}

void VelmorApp::open_runner_tab(std::string_view collection_id, std::optional<std::string_view> folder_id) {
    if (!find_collection(*this, collection_id)) {
        set_error_status(std::string(runner::kCollectionNotFound));
        return;
    }
    for (auto const& t : runners.tabs)
        if (t.collection_id == collection_id && t.folder_id == folder_id) {
            activate_runner_tab(std::string(t.id));
            return;
        }
    ++runners.counter;
    model::RunnerTab tab;
    tab.id = std::string(model::kRunnerTabPrefix) + std::to_string(runners.counter);
    tab.collection_id = std::string(collection_id);
    if (folder_id) tab.folder_id = std::string(*folder_id);
    tab.strip_index = tabs.tabs.size();
    std::string const id = tab.id;
    runners.tabs.push_back(std::move(tab));
    activate_runner_tab(id);
}

void VelmorApp::close_runner_tab(std::string_view id, platform::ui::Duration now) {
    auto it = std::ranges::find_if(runners.tabs, [&](auto const& t) { return t.id == id; });
    if (it == runners.tabs.end()) return;
    model::RunnerTab closed = std::move(*it);
    runners.tabs.erase(it);
    if (closed.run && closed.run->in_progress()) {
        // Detaches the task: it finds no run with its id at its next step.
        closed.run->run_id = ++runners.run_counter;
        closed.run->elapsed = runner::elapsed_since(closed.run->started, now);
        closed.run->stopped = true;
    }
    bool const was_active = runners.active_id == closed.id;
    remember_closed_tab(std::nullopt, std::move(closed));
    if (was_active) {
        if (runners.tabs.empty()) {
            runners.active_id.reset();
            if (!tabs.tabs.empty()) focus_active_page();
        } else {
            runners.active_id = runners.tabs.back().id;
        }
    }
    scroll_active_tab_into_view();
}

void VelmorApp::close_active_runner_tab(platform::ui::Duration now) {
    if (runners.active_id) close_runner_tab(std::string(*runners.active_id), now);
}

std::string VelmorApp::runner_tab_title(model::RunnerTab const& tab) const {
    auto const* collection = find_collection(*this, tab.collection_id);
    if (!collection) return std::string(runner::kMissingCollection);
    if (!tab.folder_id) return collection->name;
    auto const* folder = coll::find_folder(collection->items, *tab.folder_id);
    if (!folder) return std::string(runner::kMissingCollection);
    return runner::scope_label(*collection, folder);
}

void VelmorApp::install_runner_tabs(std::vector<domain::persistence::SessionRunnerTab> const& saved,
                                    std::optional<std::string> const& active_id) {
    std::vector<std::string> request_ids;
    request_ids.reserve(tabs.tabs.size());
    for (auto const& t : tabs.tabs) request_ids.push_back(t.id);
    auto restored = runner::restore_runner_tabs(saved, active_id, request_ids);
    runners.tabs = std::move(restored.tabs);
    runners.active_id = std::move(restored.active_id);
    runners.counter = std::max(runners.counter, restored.highest);
}

void VelmorApp::prune_runner_selection() {
    std::erase_if(runners.tabs, [&](model::RunnerTab const& t) {
        auto const* collection = find_collection(*this, t.collection_id);
        if (!collection) return true;
        return t.folder_id && !coll::find_folder(collection->items, *t.folder_id);
    });
    if (runners.active_id && !active_runner_tab()) runners.active_id.reset();
    IdSet request_ids;
    for (auto const& t : tabs.tabs) request_ids.insert(t.id);
    for (auto& t : runners.tabs) {
        t.strip_index = std::min<std::uint64_t>(t.strip_index, tabs.tabs.size());
        std::erase_if(t.opened_request_tab_ids, [&](auto const& id) { return !request_ids.contains(id); });
    }
}

std::optional<VelmorApp::RunnerScope> VelmorApp::active_runner_scope() const {
    auto const* tab = active_runner_tab();
    if (!tab) return std::nullopt;
    auto const* collection = find_collection(*this, tab->collection_id);
    if (!collection) return std::nullopt;
    if (!tab->folder_id) return RunnerScope{collection, nullptr};
    auto const* folder = coll::find_folder(collection->items, *tab->folder_id);
    if (!folder) return std::nullopt;
    return RunnerScope{collection, folder};
}

std::string VelmorApp::runner_title() const {
    auto scope = active_runner_scope();
    if (!scope) return std::string(runner::kMissingCollection);
    return runner::scope_label(*scope->collection, scope->folder);
}

namespace {
std::vector<coll::CollectionItem> const& scope_items(VelmorApp::RunnerScope const& scope) {
    return scope.folder ? scope.folder->children : scope.collection->items;
}
}  // namespace

std::vector<coll::SavedRequest const*> VelmorApp::runner_scope_requests() const {
    auto scope = active_runner_scope();
    if (!scope) return {};
    return coll::collect_requests(scope_items(*scope));
}

runner::RunOrderList VelmorApp::runner_order_list() {
    runner::RunOrderList list;
    list.rows.reserve(runners.last_rows);
    list.request_ids.reserve(runners.last_ids);
    auto scope = active_runner_scope();
    if (!scope) return list;
    runner::build_run_order_rows(scope_items(*scope), 0, false, active_runner_tab()->collapsed_folders, list);
    for (auto const& row : list.rows)
        if (row.is_folder()) {
            list.has_folders = true;
            list.any_expanded = list.any_expanded || row.expanded;
        }
    runners.last_rows = list.rows.size();
    runners.last_ids = list.request_ids.size();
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

void VelmorApp::toggle_runner_request_selection(std::string_view request_id) {
    if (auto* tab = active_runner_tab_mut()) toggle(tab->deselected, request_id);
}

void VelmorApp::toggle_runner_folder_selection(std::string_view folder_id) {
    auto scope = active_runner_scope();
    if (!scope) return;
    coll::CollectionFolder const* folder = nullptr;
    if (scope->folder && scope->folder->id == folder_id)
        folder = scope->folder;
    else
        folder = coll::find_folder(scope->collection->items, folder_id);
    if (!folder) return;
    auto& deselected = active_runner_tab_mut()->deselected;
    auto const requests = coll::collect_requests(folder->children);
    bool const none_deselected =
        std::ranges::none_of(requests, [&](auto const* r) { return deselected.contains(r->id); });
    for (auto const* r : requests) {
        if (none_deselected)
            deselected.insert(r->id);
        else
            deselected.erase(r->id);
    }
}

void VelmorApp::runner_select_all() {
    if (auto* tab = active_runner_tab_mut()) tab->deselected.clear();
}

void VelmorApp::runner_deselect_all() {
    auto* tab = active_runner_tab_mut();
    if (!tab) return;
    IdSet all;
    for (auto const* r : runner_scope_requests()) all.insert(r->id);
    tab->deselected = std::move(all);
}

void VelmorApp::toggle_runner_folder_collapsed(std::string_view folder_id) {
    if (auto* tab = active_runner_tab_mut()) toggle(tab->collapsed_folders, folder_id);
}

void VelmorApp::runner_expand_all() {
    if (auto* tab = active_runner_tab_mut()) tab->collapsed_folders.clear();
}

void VelmorApp::runner_collapse_all() {
    auto* tab = active_runner_tab_mut();
    if (!tab) return;
    auto scope = active_runner_scope();
    IdSet ids;
    if (scope)
        for (auto& id : runner::collect_folder_ids(scope_items(*scope))) ids.insert(std::move(id));
    tab->collapsed_folders = std::move(ids);
}

void VelmorApp::show_runner_setup() {
    if (auto* tab = active_runner_tab_mut()) tab->results_shown = false;
}

void VelmorApp::set_runner_scrollbar_hovered(bool hovered, platform::ui::Duration now) {
    runners.scrollbar.fade.set_target(hovered ? 1.f : 0.f, now);
}

}  // namespace app
