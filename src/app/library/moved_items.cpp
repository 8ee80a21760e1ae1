/*
 * Replaces the item ids that the window's state holds once items of a collection have got new
 * ones, and can also work out such changes from the tabs. Both ways lead to a map from old id to
 * new, which follow_moved_items applies to tabs, runners, sidebar, menus and panels. One way pairs
 * two id lists of the same tree; the other matches the saved content of tabs against the
 * collection's present requests and derives folder moves from the two paths. That search finishes
 * for all tabs before an id is replaced, because the replacing changes the tab ids it reads.
 */
#include "app/library/moved_items.h"

#include <algorithm>
#include <optional>
#include <ranges>

#include "app/library/app_state.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/read_collection.h"

namespace app::library {

namespace coll = domain::collection;

namespace {

// A folder's id comes before those of its children. moved_ids relies on this fixed order to pair
// two walks.
void walk_ids(std::vector<coll::CollectionItem> const& items, std::vector<std::string>& out) {
    for (auto const& item : items) {
        out.push_back(item.id());
        if (auto const* f = item.folder()) walk_ids(f->children, out);
    }
}

struct IdFollower {
    MovedIds const& moved;

    void operator()(std::string& id) const {
        // One lookup per id: with a to b and b to c in the map, a becomes b and stops there, since
        // each key names a place before the move.
        if (auto it = moved.find(id); it != moved.end()) id = it->second;
    }
    void operator()(std::optional<std::string>& id) const {
        if (id) (*this)(*id);
    }
    template <class Set>
    void set(Set& ids) const {
        // Elements of a set can't be changed in place, so a new set is built. An id just replaced
        // is not looked up again, and two that end up equal become one entry.
        Set out;
        for (auto id : ids) {
            (*this)(id);
            out.insert(std::move(id));
        }
        ids = std::move(out);
    }
};

// The two ids can belong to different collections: the saved one to the tab's own, the project one
// to the layout's project collection, whatever collection the tab is in.
void follow_tab(model::RequestTab& tab, std::string_view collection_id, bool project,
                IdFollower const& follow) {
    if (tab.collection_id == collection_id) follow(tab.saved_request_id);
    if (project) follow(tab.project_request_id);
}

void follow_runner(runner::RunnerTab& tab, std::string_view collection_id, IdFollower const& follow) {
    if (tab.collection_id != collection_id) return;
    follow(tab.folder_id);
    follow.set(tab.deselected);
    follow.set(tab.collapsed_folders);
    if (tab.run)
        for (auto& result : tab.run->results) follow(result.request_id);
}

}  // namespace

std::vector<std::string> item_ids(std::vector<coll::CollectionItem> const& items) {
    std::vector<std::string> out;
    walk_ids(items, out);
    return out;
}

MovedIds moved_ids(std::vector<std::string> const& before, std::vector<std::string> const& after) {
    MovedIds out;
    // Pairs by position, so both lists must come from trees of the same shape; what lies beyond
    // the shorter list is ignored. Before {oc-folder-a, oc-a/x.yml} and after {oc-folder-b,
    // oc-b/x.yml} gives two entries.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) out.emplace(before[i], after[i]);
    return out;
}

void follow_moved_items(VelmorApp& app, std::string_view collection_id, MovedIds const& moved) {
    if (moved.empty()) return;
    IdFollower const follow{moved};
    bool const project = app.layout.project_collection_id == collection_id;
    for (auto* list : {&app.tabs.tabs, &app.tabs.closed})
        for (auto& tab : *list) follow_tab(tab, collection_id, project, follow);
    for (auto* list : {&app.runners.tabs, &app.runners.closed})
        for (auto& tab : *list) follow_runner(tab, collection_id, follow);
    // The same path ids in another collection keep what is kept of them.
    auto elsewhere = [&](std::string const& id) {
        return std::ranges::any_of(app.profile.collection_list(), [&](auto const& c) {
            return c.id != collection_id &&
                   (coll::find_folder(c.items, id) || coll::find_request_by_id(c.items, id));
        });
    };
    // This set holds bare ids with no collection beside them, so an old id goes only when no other
    // collection has an item under it. If two collections have oc-folder-api and one renames it to
    // oc-folder-v2, both ids stay in the set.
    auto& open = app.layout.expanded_collections;
    for (auto const& [from, to] : moved)
        if (open.contains(from)) {
            open.insert(to);
            if (!elsewhere(from)) open.erase(from);
        }
    // The highlight doesn't record its collection. It is followed when the active tab is in this
    // one, or when no other collection could be meant by the id.
    if (app.sidebar_highlight &&
        (app.active_tab().collection_id == collection_id || !elsewhere(*app.sidebar_highlight)))
        follow(app.sidebar_highlight);
    auto& side = sidebar_state(app);
    for (auto* target : {&side.request_rename, &side.folder_rename})
        if (*target && (*target)->collection_id == collection_id) follow((*target)->item_id);
    if (side.search_pick && side.search_pick->collection_id == collection_id)
        follow(side.search_pick->request_id);
    // This menu's collection is kept in the sidebar state, unlike that of the folder menu, which
    // carries its own.
    if (auto& menu = app.transient.request_menu; menu && side.request_menu_collection == collection_id)
        follow(menu->target_id);
    if (auto& menu = app.transient.folder_menu; menu && menu->collection_id == collection_id)
        follow(menu->folder_id);
    if (auto& scope = app.boxes.scripts_scope; scope && scope->collection_id == collection_id)
        follow(scope->folder_id);
    // For a folder conflict request_id holds the folder's id, so both kinds are followed; other
    // kinds are left as they are.
    if (auto& conflict = linked_state(app).disk_conflict;
        conflict && conflict->collection_id == collection_id &&
        (conflict->kind == linked_watcher::ConflictKind::request ||
         conflict->kind == linked_watcher::ConflictKind::folder))
        follow(conflict->request_id);
}

namespace {

constexpr std::string_view kFolderPrefix = domain::opencollection::kFolderIdPrefix;
constexpr std::string_view kRequestPrefix = domain::opencollection::kRequestIdPrefix;

// The pieces are views into the path, so the string behind it must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    for (auto part : std::views::split(path, '/')) out.emplace_back(part.begin(), part.end());
    return out;
}

// How many trailing segments two paths share.
std::size_t shared_tail(std::vector<std::string_view> const& a, std::vector<std::string_view> const& b) {
    // api/users/get.yml and v2/users/get.yml share users and get.yml, which makes 2. Whole
    // segments are compared, not parts of a name.
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

// count must not exceed the number of parts; 0 gives an empty string, which find_moved takes as
// the collection's top level.
std::string joined(std::vector<std::string_view> const& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

// Folder paths without an id prefix, so that one move serves folder and request ids alike.
struct PathMove {
    std::string from;
    std::string to;
};

// What a collection's tabs say moved: requests by id, and the folders
// their paths went through.
struct MovedByTabs {
    MovedIds requests;
    std::vector<PathMove> folders;
};

// The request the tab's file went to, and the folder move that took it.
void find_moved(coll::RequestCollection const& c, model::RequestTab const& tab,
                std::vector<coll::CollectionItem> const* before, MovedByTabs& found) {
    // The caller has checked that saved_request_id and saved_base are set.
    auto const& id = *tab.saved_request_id;
    // Folder ids begin with the request prefix too, hence the second test. The first tab that
    // settled an id decides for it.
    if (!id.starts_with(kRequestPrefix) || id.starts_with(kFolderPrefix) || found.requests.contains(id))
        return;
    if (coll::find_request_by_id(c.items, id)) return;
    auto const old_path = segments(std::string_view(id).substr(kRequestPrefix.size()));
    // A request of the top level, or of a folder still there, was removed
    // from it rather than moved with it.
    if (old_path.size() < 2) return;
    if (coll::find_folder(c.items, std::string(kFolderPrefix) + joined(old_path, old_path.size() - 1)))
        return;
    coll::SavedRequest const* best = nullptr;
    std::size_t best_tail = 0;
    bool tie = false;
    for (auto const* r : coll::collect_requests(c.items)) {
        if (!r->id.starts_with(kRequestPrefix) || r->id.starts_with(kFolderPrefix)) continue;
        if (r->request != *tab.saved_base) continue;
        // An id that was there before the new reading can't be where the request has just gone.
        if (before && coll::find_request_by_id(*before, r->id)) continue;
        auto const path = segments(std::string_view(r->id).substr(kRequestPrefix.size()));
        auto const tail = shared_tail(old_path, path);
        if (tail == 0) continue;
        // A longer tail replaces the candidate and clears an earlier tie; a tie still standing at
        // the end means no match. For api/users/get.yml, v2/users/get.yml with 2 beats
        // misc/get.yml with 1.
        if (tail > best_tail) {
            best = r, best_tail = tail, tie = false;
        } else if (tail == best_tail) {
            tie = true;
        }
    }
    if (!best || tie) return;
    found.requests.emplace(id, best->id);
    auto const new_path = segments(std::string_view(best->id).substr(kRequestPrefix.size()));
    // Cutting off the shared tail leaves the folders that differ: api/users/get.yml and
    // v2/users/get.yml give api to v2. When api/get.yml went to get.yml, one side is empty, so the
    // request is followed but no folder move is noted.
    auto const from = joined(old_path, old_path.size() - best_tail);
    auto const to = joined(new_path, new_path.size() - best_tail);
    if (!from.empty() && !to.empty()) found.folders.push_back({from, to});
}

// Each folder and request below a moved folder under the id it had before.
void moved_below(std::vector<coll::CollectionItem> const& items,
                 std::vector<coll::CollectionItem> const& root, PathMove const& move, MovedIds& out) {
    for (auto const& item : items) {
        bool const folder = item.is_folder();
        auto const prefix = folder ? kFolderPrefix : kRequestPrefix;
        auto const& id = item.id();
        if (id.starts_with(prefix)) {
            auto const path = std::string_view(id).substr(prefix.size());
            // Works backwards from the present id: with api to v2, oc-v2/orders/list.yml came from
            // oc-api/orders/list.yml. An old id that still exists in the collection did not move
            // and gets no entry.
            auto old = std::string(prefix) + coll::remap_id_prefix(path, move.to, move.from);
            bool const there = folder ? coll::find_folder(root, old) != nullptr
                                      : coll::find_request_by_id(root, old) != nullptr;
            // emplace keeps an entry already there, so a request matched by its content wins over
            // one derived from a folder move.
            if (old != id && !there) out.emplace(std::move(old), id);
        }
        if (auto const* f = item.folder()) moved_below(f->children, root, move, out);
    }
}

}  // namespace

void find_moved_requests(VelmorApp& app, std::optional<ReadAgain> again) {
    std::map<std::string, MovedByTabs, std::less<>> by_collection;
    auto const& list = app.profile.collection_list();
    for (auto const* tabs : {&app.tabs.tabs, &app.tabs.closed})
        for (auto const& tab : *tabs) {
            if (!tab.collection_id || !tab.saved_request_id || !tab.saved_base) continue;
            auto it = std::ranges::find_if(list, [&](auto const& c) { return c.id == *tab.collection_id; });
            if (it == list.end() || !it->source_folder || it->unreachable) continue;
            if (again && again->collection_id != it->id) continue;
            find_moved(*it, tab, again ? &again->before : nullptr, by_collection[it->id]);
        }
    for (auto& [collection_id, found] : by_collection) {
        // Each key was taken from this list, and nothing here changes the list in between, so the
        // lookup finds it.
        auto it = std::ranges::find_if(list, [&](auto const& c) { return c.id == collection_id; });
        MovedIds moved = std::move(found.requests);
        for (auto const& move : found.folders) moved_below(it->items, it->items, move, moved);
        follow_moved_items(app, collection_id, moved);
    }
}

}  // namespace app::library
