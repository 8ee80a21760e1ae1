/*
 * Moves a pick over the sidebar's search results and opens or renames the picked request. The pick
 * is kept in the sidebar state as a query and ids, not as a row number, and the functions that act
 * on it read it through current_search_pick, which checks focus and query. The rows are built two
 * ways: found_requests expands everything to learn which requests match, while reveal uses the
 * real expansion to learn where the picked row is drawn. move_search_pick must therefore open the
 * pick's collection and folders before it calls reveal.
 */
#include "app/library/search_walk.h"

#include <set>
#include <vector>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/sidebar_rows.h"

namespace app::library {

namespace {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::persistence::SidebarView;

// A request the search shows, and the collection and folders that must be
// open for its row to be drawn.
struct FoundRequest {
    std::optional<std::string> collection_id;
    std::string request_id;
    // The collection's id first, then the folders from the outermost inwards; empty for a history
    // entry.
    std::vector<std::string> opens;
};

bool search_has_keys(VelmorApp const& app) {
    auto const& f = app.focus.focused_field;
    return f && f->tag() == model::InputFieldTag::SidebarSearch;
}

void add_folder_ids(std::vector<CollectionItem> const& items, std::set<std::string>& out) {
    for (auto const& item : items)
        if (auto const* f = item.folder()) {
            out.insert(f->id);
            add_folder_ids(f->children, out);
        }
}

// The result points at `expanded` and into the profile, so both must outlive it.
RowInputs row_inputs(VelmorApp const& app, std::string_view query, std::set<std::string> const& expanded) {
    return {.view = app.layout.sidebar_view,
            .query = query,
            .favorites = &app.profile.favorites,
            .collections = &app.profile.collection_list(),
            .expanded = &expanded,
            .loading = app.saves.collections_loading,
            .project_id = app.layout.project_collection_id};
}

// In the project view a row's index counts within the shown choice: if the project is collection 5
// of the list, its rows carry index 0 and `chosen` maps that back to 5. In other views the index
// is the list's own.
RequestCollection const* collection_of_row(RowInputs const& in, std::vector<std::size_t> const& chosen,
                                           SidebarRow const& row) {
    auto const& list = *in.collections;
    if (in.view == SidebarView::project)
        return row.index < chosen.size() ? &list[chosen[row.index]] : nullptr;
    return row.index < list.size() ? &list[row.index] : nullptr;
}

// The request rows of the tree in the order they are drawn, as if every
// collection and folder were open.
std::vector<FoundRequest> found_requests(VelmorApp const& app, std::string const& query) {
    std::vector<FoundRequest> out;
    if (app.layout.sidebar_view == SidebarView::history) {
        for (auto const* h : filtered_history(app.profile.history, query))
            out.push_back({std::nullopt, h->id, {}});
        return out;
    }
    if (app.saves.collections_loading) return out;
    std::set<std::string> all_open;
    for (auto const& c : app.profile.collection_list()) {
        all_open.insert(c.id);
        add_folder_ids(c.items, all_open);
    }
    auto const in = row_inputs(app, query, all_open);
    auto const chosen = shown_collections(in);
    SidebarRows rows;
    // Only collection rows are walked. reveal builds the favorites too, because its index must
    // count every row of the list.
    push_collection_rows(in, rows);
    for (auto const& row : rows.rows) {
        if (row.kind != RowKind::Request) continue;
        auto const* c = collection_of_row(in, chosen, row);
        if (!c) continue;
        auto const* item = resolve_row_item(*c, row, rows.paths);
        auto const* r = item ? item->request() : nullptr;
        if (!r) continue;
        FoundRequest f{c->id, r->id, {c->id}};
        auto const* items = &c->items;
        // The last path step is the request itself, so the loop stops one short: path 2, 0, 1 adds
        // the folder at 2 and its child folder at 0.
        for (auto k = row.path.first; k + 1 < row.path.second && items; ++k) {
            auto const* folder = rows.paths[k] < items->size() ? (*items)[rows.paths[k]].folder() : nullptr;
            if (!folder) break;
            f.opens.push_back(folder->id);
            items = &folder->children;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// The picked row brought into the list's view, once the list draws it.
void reveal(VelmorApp& app, std::string const& query, FoundRequest const& pick, std::size_t history_index) {
    auto& side = sidebar_state(app);
    if (app.layout.sidebar_view == SidebarView::history) {
        // History has no header or folder rows here, so the position among the matches serves as
        // the row number.
        side.history_list_state.scroll_to_reveal_item(history_index);
        return;
    }
    auto const in = row_inputs(app, query, app.layout.expanded_collections);
    auto const chosen = shown_collections(in);
    auto const rows = build_collection_rows(in);
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        auto const& row = rows.rows[i];
        if (row.kind != RowKind::Request) continue;
        auto const* c = collection_of_row(in, chosen, row);
        if (!c || c->id != pick.collection_id) continue;
        auto const* item = resolve_row_item(*c, row, rows.paths);
        if (item && item->request() && item->request()->id == pick.request_id) {
            side.collections_list_state.scroll_to_reveal_item(i);
            return;
        }
    }
}

}  // namespace

std::optional<SearchPick> current_search_pick(VelmorApp const& app) {
    auto const& pick = sidebar_state(app).search_pick;
    // Normalising means that a change of case or a trailing space keeps the pick. A mismatch only
    // hides it: it is not erased, and holds again once focus and query agree.
    if (!pick || !search_has_keys(app) || pick->query != normalise_query(app.boxes.sidebar_search))
        return std::nullopt;
    return pick;
}

bool search_picked(VelmorApp const& app, std::optional<std::string> const& collection_id,
                   std::string_view request_id) {
    auto const& pick = sidebar_state(app).search_pick;
    // The ids are compared first, so the query is normalised only for a row that matches.
    if (!pick || pick->request_id != request_id || pick->collection_id != collection_id) return false;
    return current_search_pick(app).has_value();
}

bool move_search_pick(VelmorApp& app, int step) {
    if (!search_has_keys(app)) return false;
    auto const query = normalise_query(app.boxes.sidebar_search);
    auto const found = found_requests(app, query);
    auto& side = sidebar_state(app);
    if (found.empty()) {
        side.search_pick.reset();
        return false;
    }
    auto const n = static_cast<long long>(found.size());
    // Without a current pick, or when it is no longer among the results, down starts at the first
    // and up at the last.
    long long next = step > 0 ? 0 : n - 1;
    if (auto const current = current_search_pick(app))
        for (long long i = 0; i < n; ++i) {
            auto const& f = found[static_cast<std::size_t>(i)];
            if (f.request_id == current->request_id && f.collection_id == current->collection_id) {
                // Adding n before the second remainder handles a negative step: of five results,
                // up from 0 gives -1, then 4.
                next = ((i + step) % n + n) % n;
                break;
            }
        }
    auto const& pick = found[static_cast<std::size_t>(next)];
    side.search_pick = SearchPick{query, pick.collection_id, pick.request_id};
    bool opened = false;
    // The insert stands left of the `||` so that it runs for every id; the other way round, the
    // first newly opened one would stop the rest from opening.
    for (auto const& id : pick.opens) opened = app.layout.expanded_collections.insert(id).second || opened;
    if (opened) app.save();
    reveal(app, query, pick, static_cast<std::size_t>(next));
    return true;
}

bool open_search_pick(VelmorApp& app) {
    // A copy, so its ids remain usable after the stored pick is reset.
    auto const pick = current_search_pick(app);
    if (!pick) return false;
    sidebar_state(app).search_pick.reset();
    load_request_into_active_tab(app, pick->collection_id, pick->request_id);
    return true;
}

bool rename_search_pick(VelmorApp& app) {
    auto const pick = current_search_pick(app);
    // A history pick has no collection, so it is not renamed and stays picked.
    if (!pick || !pick->collection_id) return false;
    sidebar_state(app).search_pick.reset();
    begin_rename_request(app, *pick->collection_id, pick->request_id);
    return true;
}

}  // namespace app::library
