/*
 * Builds the save-target menu from the app state, moves its selection and carries out the chosen
 * entry. The text in the new-collection box serves twice: lowered and trimmed it filters the tree,
 * and trimmed it decides whether a create or new-folder entry follows the rows. Selection is an
 * index into the entry list, where the rows come first, so an index below the row count is also a
 * row index. Rows hold positions instead of pointers, and confirming resolves them against the
 * current collections.
 */
#include "app/collection_menu/picker.h"

#include "app/collection_menu/stable_hash.h"
#include "app/library/add_request.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_messages.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app::collection_menu {

namespace {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

constexpr float kCollectionGap = 4;
constexpr std::string_view kNewFolderText = "new folder";

bool project_view(VelmorApp const& app) {
    return app.layout.sidebar_view == domain::persistence::SidebarView::project &&
           app.layout.project_collection_id.has_value();
}

bool is_new_folder_text(std::string_view trimmed) {
    return platform::ascii::equals_ignoring_case(trimmed, kNewFolderText);
}

// The collection that "New Folder" falls back to.
RequestCollection const* fallback_collection(VelmorApp const& app) {
    auto const& all = app.profile.collection_list();
    if (project_view(app)) {
        for (auto const& c : all)
            if (c.id == *app.layout.project_collection_id) return &c;
        return nullptr;
    }
    return all.empty() ? nullptr : &all.front();
}

}  // namespace

std::string menu_filter(VelmorApp const& app) {
    return platform::ascii::lowered(platform::text::trim(app.boxes.new_collection));
}

// The order and the project restriction here define what a row's collection_index means, so
// building the tree and resolving a row must both go through this function. The pointers refer
// into the profile's own list and are meant for immediate use.
std::vector<RequestCollection const*> listed_collections(VelmorApp const& app) {
    std::vector<RequestCollection const*> out;
    bool const project = project_view(app);
    for (auto const& c : app.profile.collection_list())
        if (!project || c.id == *app.layout.project_collection_id) out.push_back(&c);
    return out;
}

MenuRows collection_menu_tree(VelmorApp const& app) {
    MenuRows out;
    auto const filter = menu_filter(app);
    auto const collections = listed_collections(app);
    auto const& open = app.request_editor.collection_menu_expanded;
    for (std::size_t index = 0; index < collections.size(); ++index) {
        auto const& c = *collections[index];
        bool const name_matches = filter_matches(filter, c.name);
        bool folder_matches = false;
        bool expandable = false;
        for (auto const& item : c.items) {
            // Only folders directly inside matter for expandability; a collection holding nothing
            // but requests gets no folder rows.
            if (!item.folder()) continue;
            expandable = true;
            if (!filter.empty() && !folder_matches) folder_matches = folder_subtree_matches(filter, item);
        }
        if (!filter.empty() && !name_matches && !folder_matches) continue;
        // A filter forces collections open so that matching folders show; the stored set of open
        // ids counts only while the filter is empty.
        bool const expanded = expandable && (!filter.empty() || open.contains(c.id));
        RequestCounts counts;
        // Counted before the check for a collapsed collection, because its own row shows the total
        // too.
        auto const total = count_folder_requests(c.items, counts);
        out.rows.push_back(MenuRow{
            .kind = MenuRowKind::Collection,
            .expandable = expandable,
            .expanded = expanded,
            .top_spacing = out.rows.empty() ? 0 : kCollectionGap,
            .collection_index = index,
            .depth = 0,
            .request_count = total,
            .path_range = {out.paths.size(), out.paths.size()},
        });
        out.ids.push_back(stable_hash("collection", c.id));
        if (!expanded) continue;
        std::vector<std::size_t> path;
        bool first = true;
        // When the collection's own name matches, its folders are listed without a filter;
        // otherwise only matching branches are. The view points into the local filter string,
        // which outlives the call below.
        auto const folder_filter =
            filter.empty() || name_matches ? std::nullopt : std::optional<std::string_view>(filter);
        build_folder_rows(c.items, index, path, 1, counts, first, out, folder_filter);
    }
    return out;
}

std::vector<MenuEntry> collection_menu_entries(VelmorApp const& app, std::size_t row_count) {
    std::vector<MenuEntry> out;
    out.reserve(row_count + 1);
    for (std::size_t i = 0; i < row_count; ++i) out.push_back(RowEntry{i});
    auto const text = platform::text::trim(app.boxes.new_collection);
    if (text.empty()) return out;
    // This text is taken as a command, so it gives a new-folder entry and not a collection of that
    // name. At most one entry follows the rows, and none when the name is already taken.
    if (is_new_folder_text(text)) {
        if (fallback_collection(app)) out.push_back(NewFolderEntry{});
    } else if (!app.collection_name_taken(text)) {
        out.push_back(CreateCollectionEntry{});
    }
    return out;
}

std::optional<SaveTarget> collection_menu_target(VelmorApp const& app, MenuRows const& tree,
                                                 std::size_t row) {
    if (row >= tree.rows.size()) return std::nullopt;
    auto const& r = tree.rows[row];
    auto const collections = listed_collections(app);
    if (r.collection_index >= collections.size()) return std::nullopt;
    auto const& c = *collections[r.collection_index];
    if (r.kind == MenuRowKind::Collection) return SaveTarget{c.id, std::nullopt};
    // A folder row always has at least one position in its path, so an empty range is refused;
    // this also guarantees that folder is set when the loop ends.
    auto const [begin, end] = r.path_range;
    if (begin >= end || end > tree.paths.size()) return std::nullopt;
    auto const* items = &c.items;
    domain::collection::CollectionFolder const* folder = nullptr;
    // Each position picks an item in the current list and descends into it. The path 0, 2 takes
    // item 0, then item 2 among its children; a position past the end or one that holds a request
    // gives no target.
    for (auto i = begin; i < end; ++i) {
        auto const at = tree.paths[i];
        if (at >= items->size()) return std::nullopt;
        folder = (*items)[at].folder();
        if (!folder) return std::nullopt;
        items = &folder->children;
    }
    return SaveTarget{c.id, folder->id};
}

void move_collection_menu_selection(VelmorApp& app, std::size_t row_count, int step) {
    auto const count = collection_menu_entries(app, row_count).size();
    if (count == 0) return;
    auto const n = static_cast<long long>(count);
    // A selection left over from a longer list is folded into the present range before the step is
    // applied.
    auto const current = static_cast<long long>(app.transient.collection_menu_selection % count);
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: with 5 entries, stepping -1 from 0 gives -1, then 4.
    auto const next = static_cast<std::size_t>(((current + step) % n + n) % n);
    app.transient.collection_menu_selection = next;
    // An extra entry after the rows has no list row to scroll to.
    if (next < row_count) library::sidebar_state(app).collection_menu_list.scroll_to_reveal_item(next);
}

void confirm_collection_menu(VelmorApp& app, MenuRows const& tree) {
    auto const entries = collection_menu_entries(app, tree.rows.size());
    auto const selected = app.transient.collection_menu_selection;
    // Unlike moving, confirming does not wrap a selection out of range; it returns and leaves the
    // menu open.
    if (selected >= entries.size()) return;
    auto const& entry = entries[selected];
    if (auto const* row = std::get_if<RowEntry>(&entry)) {
        if (auto target = collection_menu_target(app, tree, row->row))
            library::add_request_to_collection(app, target->collection_id, target->folder_id);
    } else if (std::holds_alternative<CreateCollectionEntry>(entry)) {
        library::create_collection_with_request(app);
    } else {
        std::optional<SaveTarget> target;
        // Searches upward from the selected entry for the nearest row that still resolves. With
        // three rows and the new-folder entry at index 3, the row at index 2 is tried first, then
        // 1, then 0.
        for (auto i = selected + 1; i-- > 0 && !target;)
            if (auto const* row = std::get_if<RowEntry>(&entries[i]))
                target = collection_menu_target(app, tree, row->row);
        // The typed command text also filters the tree, so there may be no rows at all; the folder
        // then goes to the top level of the fallback collection.
        if (!target)
            if (auto const* c = fallback_collection(app)) target = SaveTarget{c->id, std::nullopt};
        if (target)
            library::new_folder(app, target->collection_id, target->folder_id, library::kNewFolderName);
    }
    // Reached for every kind of entry, even when no target was found, so the menu closes either
    // way.
    app.transient.new_collection_popover = false;
    app.close_new_collection_input();
}

// While a filter is active the change has no visible effect, since the tree is forced open; it
// shows once the filter is empty.
void toggle_collection_menu_expanded(VelmorApp& app, std::string_view collection_id) {
    auto& open = app.request_editor.collection_menu_expanded;
    if (auto it = open.find(std::string(collection_id)); it != open.end())
        open.erase(it);
    else
        open.insert(std::string(collection_id));
}

}  // namespace app::collection_menu
