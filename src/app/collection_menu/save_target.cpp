/*
 * Turns the text typed in the new-collection box into menu rows and choosable entries, and carries
 * out the highlighted one. The text, lowered, filters the rows of menu_tree; menu_entries lists
 * one entry per row and may add one action entry behind them, so an entry index below the row
 * count is also a row index. Rows name collections by position in collections_in_scope and folders
 * by item positions, so a tree has to be used before the scope or the items change. confirm goes
 * from entry to row to target, then saves and closes the menu.
 */
#include "app/collection_menu/save_target.h"

#include <algorithm>
#include <chrono>

#include "app/collection_menu/stable_hash.h"
#include "app/library/library_actions.h"
#include "app/library/library_messages.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app::collection_menu {

namespace {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

constexpr float kCollectionGap = 4;
constexpr std::string_view kNewFolderText = "new folder";
constexpr std::string_view kSavedRequestName = "Collection Request";
constexpr std::string_view kAddedRequest = "Added request to collection: ";
constexpr std::string_view kUpdatedRequest = "Updated request in collection: ";
constexpr std::string_view kCreatedCollection = "Created new collection";

// Keeps the typed case, because a new collection takes its name from this text; filter_of lowers
// it for matching.
std::string search_text(VelmorApp const& app) {
    return std::string(platform::text::trim(app.boxes.new_collection));
}

std::string filter_of(VelmorApp const& app) { return platform::ascii::lowered(search_text(app)); }

std::uint64_t now_ms() {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The pointer leads into the profile's own list, so adding or removing collections may leave it
// dangling. Null when no id matches.
RequestCollection* collection_mut(VelmorApp& app, std::string_view id) {
    for (auto& c : app.profile.collections_mut())
        if (c.id == id) return &c;
    return nullptr;
}

// The item list a request saved into (collection, folder) goes to.
std::vector<CollectionItem>& target_items(RequestCollection& c, std::optional<std::string_view> folder_id) {
    // A folder id that is not found falls through to the collection's top level, so the request is
    // still saved there.
    if (folder_id)
        if (auto* f = domain::collection::find_folder_mut(c.items, *folder_id)) return f->children;
    return c.items;
}

// Looks at the direct entries of this one list, not inside its folders. A request saved in one
// folder is therefore not found when another folder is the target, and is added there as a new
// one.
SavedRequest* request_in(std::vector<CollectionItem>& items, std::string_view id) {
    for (auto& item : items)
        if (auto* r = item.request(); r && r->id == id) return r;
    return nullptr;
}

}  // namespace

std::vector<RequestCollection const*> collections_in_scope(VelmorApp const& app) {
    std::vector<RequestCollection const*> out;
    // The project view without a project collection id lists every collection, as the other views
    // do.
    bool const project = app.layout.sidebar_view == domain::persistence::SidebarView::project &&
                         app.layout.project_collection_id.has_value();
    for (auto const& c : app.profile.collection_list())
        if (!project || c.id == *app.layout.project_collection_id) out.push_back(&c);
    return out;
}

MenuRows menu_tree(VelmorApp const& app) {
    auto const filter = filter_of(app);
    auto const scope = collections_in_scope(app);
    auto const& expanded_ids = app.request_editor.collection_menu_expanded;
    MenuRows out;
    for (std::size_t ci = 0; ci < scope.size(); ++ci) {
        auto const& c = *scope[ci];
        // A matching collection name keeps the row by itself; otherwise one item accepted by
        // folder_subtree_matches is enough to keep it.
        bool const own = filter_matches(filter, c.name);
        if (!own && std::ranges::none_of(c.items, [&](CollectionItem const& item) {
                return folder_subtree_matches(filter, item);
            }))
            continue;
        RequestCounts counts;
        auto const total = count_folder_requests(c.items, counts);
        bool const has_folders = std::ranges::any_of(c.items, &CollectionItem::is_folder);
        // Typed text opens every listed collection that has folders, whatever the expanded set
        // holds, so a match is not hidden behind a closed row.
        bool const expanded = has_folders && (!filter.empty() || expanded_ids.contains(c.id));
        // A collection row takes no step into the items, so its path range is empty: both ends are
        // the current size of paths.
        auto const at = out.paths.size();
        out.rows.push_back(MenuRow{
            .kind = MenuRowKind::Collection,
            .top_spacing = out.rows.empty() ? 0 : kCollectionGap,
            .collection_index = ci,
            .depth = 0,
            .request_count = total,
            .path_range = {at, at},
            .has_folders = has_folders,
            .expanded = expanded,
        });
        out.ids.push_back(stable_hash("collection", c.id));
        if (!expanded) continue;
        std::vector<std::size_t> path;
        bool first = true;
        // When the collection's own name matched, no filter is passed down, so its folders are not
        // narrowed by text that already found their parent.
        build_folder_rows(c.items, ci, path, 1, counts, first, out,
                          own ? std::nullopt : std::optional<std::string_view>(filter));
    }
    return out;
}

// The two action entries exclude each other: "new folder", in any letter case, never offers a
// collection of that name. With three rows and the unused name "Billing", the entries are rows 0
// to 2 and then CreateCollection at index 3.
std::vector<MenuEntry> menu_entries(VelmorApp const& app, std::size_t row_count) {
    std::vector<MenuEntry> out;
    out.reserve(row_count + 1);
    for (std::size_t i = 0; i < row_count; ++i) out.push_back({EntryKind::Target, i});
    auto const text = search_text(app);
    bool const new_folder = platform::ascii::equals_ignoring_case(text, kNewFolderText);
    if (!text.empty() && !new_folder && !app.collection_name_taken(text))
        out.push_back({EntryKind::CreateCollection, 0});
    if (new_folder && !collections_in_scope(app).empty()) out.push_back({EntryKind::NewFolder, 0});
    return out;
}

void move_selection(VelmorApp& app, std::size_t row_count, int step) {
    auto const n = static_cast<long long>(menu_entries(app, row_count).size());
    if (n == 0) return;
    auto& selected = app.transient.collection_menu_selection;
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. With n = 3, selected = 0 and step = -1 this gives (-1 + 3) % 3 = 2, the last
    // entry.
    auto const next = ((static_cast<long long>(selected) + step) % n + n) % n;
    selected = static_cast<std::size_t>(next);
}

void clamp_selection(VelmorApp& app) {
    auto const n = menu_entries(app, menu_tree(app).rows.size()).size();
    auto& selected = app.transient.collection_menu_selection;
    // The list may have shrunk under the highlight: 5 with three entries becomes 2. The empty case
    // comes first because n - 1 would wrap around.
    selected = n == 0 ? 0 : std::min(selected, n - 1);
}

std::optional<SaveTarget> menu_target(VelmorApp const& app, MenuRows const& tree, std::size_t row) {
    if (row >= tree.rows.size()) return std::nullopt;
    auto const& r = tree.rows[row];
    auto const scope = collections_in_scope(app);
    // The index counts within the collections in scope, not the whole profile list, and is checked
    // again because the scope is computed afresh here.
    if (r.collection_index >= scope.size()) return std::nullopt;
    auto const& c = *scope[r.collection_index];
    if (r.kind == MenuRowKind::Collection) return SaveTarget{c.id, std::nullopt};
    auto const* items = &c.items;
    domain::collection::CollectionFolder const* folder = nullptr;
    // Each path step is a position in the current item list, and its folder's children become the
    // next list. Steps 2, 0 mean the third item, then the first child in it. A position out of
    // range or one that holds no folder gives no target.
    for (auto k = r.path_range.first; k < r.path_range.second && k < tree.paths.size(); ++k) {
        auto const position = tree.paths[k];
        if (position >= items->size()) return std::nullopt;
        folder = (*items)[position].folder();
        if (!folder) return std::nullopt;
        items = &folder->children;
    }
    if (!folder) return std::nullopt;
    return SaveTarget{c.id, folder->id};
}

void add_request_to_collection(VelmorApp& app, std::string_view collection_id,
                               std::optional<std::string_view> folder_id) {
    // Checked before anything is touched, so a blank URL changes neither the tab, the status nor
    // the saved data.
    if (platform::text::trim(app.active_tab().request.url).empty()) return;
    auto* c = collection_mut(app, collection_id);
    if (!c) return;
    auto& tab = app.active_tab_mut();
    auto& items = target_items(*c, folder_id);
    SavedRequest* same = nullptr;
    // Replacing needs a tab already tied to this collection and its request directly in the target
    // list; otherwise a new request is added.
    if (tab.saved_request_id && tab.collection_id == c->id) same = request_in(items, *tab.saved_request_id);
    std::string const name = c->name;
    std::string id;
    if (same) {
        // The saved id and name stay; the request content and the timestamp come from now.
        auto timestamp = now_ms();
        *same = SavedRequest::make(same->id, same->name, tab.request, timestamp);
        id = same->id;
        app.set_status(std::string(kUpdatedRequest) + name, false);
    } else {
        id = new_uuid_text();
        items.emplace_back(SavedRequest::make(id, std::string(kSavedRequestName), tab.request, now_ms()));
        app.set_status(std::string(kAddedRequest) + name, false);
    }
    // Ties the tab to the saved request, so the next save to the same place replaces it instead of
    // adding another.
    tab.collection_id = c->id;
    tab.saved_request_id = id;
    // For a collection with a source folder, the suppression has to be in place before the save is
    // asked for.
    if (c->source_folder) app.suppress_linked_events(c->id);
    app.save();
}

void toggle_expanded(VelmorApp& app, std::string_view collection_id) {
    auto& set = app.request_editor.collection_menu_expanded;
    if (auto it = set.find(std::string(collection_id)); it != set.end())
        set.erase(it);
    else
        set.emplace(collection_id);
}

void close_menu(VelmorApp& app) {
    app.transient.new_collection_popover = false;
    app.close_new_collection_input();
}

void confirm(VelmorApp& app, MenuRows const& tree) {
    auto const entries = menu_entries(app, tree.rows.size());
    auto const selected = app.transient.collection_menu_selection;
    // Leaves without reaching close_menu, so the menu stays open.
    if (selected >= entries.size()) return;
    auto const entry = entries[selected];
    switch (entry.kind) {
        case EntryKind::Target:
            if (auto t = menu_target(app, tree, entry.row))
                add_request_to_collection(app, t->collection_id, t->folder_id);
            break;
        case EntryKind::CreateCollection: {
            RequestCollection c;
            c.id = new_uuid_text();
            c.name = search_text(app);
            // Copied before the collection is moved into the profile, since the id is needed
            // afterwards.
            std::string const id = c.id;
            app.profile.collections_mut().push_back(std::move(c));
            app.boxes.new_collection.clear();
            // add_request_to_collection saves and sets the status itself, so only the branch
            // without a URL has to do both.
            if (!platform::text::trim(app.active_tab().request.url).empty()) {
                add_request_to_collection(app, id, std::nullopt);
            } else {
                app.save();
                app.set_status(std::string(kCreatedCollection), false);
            }
            break;
        }
        case EntryKind::NewFolder: {
            std::optional<SaveTarget> target;
            // Action entries come after the rows, so this walks upwards from the row just above
            // and stops at the first one that resolves. With selected = 3 it tries 2, 1, 0.
            for (auto k = selected; k-- > 0 && !target;)
                if (entries[k].kind == EntryKind::Target) target = menu_target(app, tree, entries[k].row);
            if (!target) {
                // The text "new folder" is also the filter and often leaves no rows; the folder
                // then goes to the top level of the first collection in scope.
                auto const scope = collections_in_scope(app);
                if (scope.empty()) break;
                target = SaveTarget{scope.front()->id, std::nullopt};
            }
            library::new_folder(app, target->collection_id, target->folder_id, library::kNewFolderName);
            break;
        }
    }
    close_menu(app);
}

}  // namespace app::collection_menu
