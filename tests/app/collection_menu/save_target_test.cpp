// The save-target menu's model: rows and gaps for a blank and a typed
// filter, the expanded set, the entries ("Create collection", "New Folder"),
// wrap-around, the project scope, and confirming a target, a new
// collection and a new folder.
#include <gtest/gtest.h>

#include "app/collection_menu/save_target.h"
#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::collection_menu {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

CollectionItem folder(std::string id, std::string name, std::vector<CollectionItem> children = {}) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return CollectionItem(std::move(f));
}

CollectionItem request(std::string id) { return CollectionItem(SavedRequest::make(id, id, {}, 0)); }

RequestCollection collection(std::string id, std::string name, std::vector<CollectionItem> items = {}) {
    RequestCollection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.items = std::move(items);
    return c;
}

struct Menu {
    // Declared before the app because members are built in this order and the app's environment
    // takes the raw writer pointer. Destruction runs the other way round, so the writer also
    // outlives the app.
    startup::testing::CountingWriter w;
    VelmorApp app{[this] {
        AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-save-target-test";
        env.writer = w.writer.get();
        env.watch_files = false;
        return env;
    }()};
    Menu() {
        auto& list = app.profile.collections_mut();
        list.push_back(
            collection("c-auth", "Auth API", {folder("f-login", "Login"), folder("f-keys", "Keys")}));
        list.push_back(
            collection("c-shop", "Shop",
                       {folder("f-orders", "Orders",
                               {request("r1"), folder("f-oauth", "OAuth callbacks", {request("r2")})}),
                        folder("f-cart", "Cart"), request("r3")}));
        app.open_request_tab();
        app.active_tab_mut().request.url = "https://example.com/a";
    }
    void type(std::string text) { app.boxes.new_collection = std::move(text); }
    // (kind, gap, depth) of every row, collections as depth 0.
    std::vector<std::tuple<MenuRowKind, float, std::size_t>> shape() {
        std::vector<std::tuple<MenuRowKind, float, std::size_t>> out;
        for (auto const& r : menu_tree(app).rows) out.emplace_back(r.kind, r.top_spacing, r.depth);
        return out;
    }
    std::vector<EntryKind> entry_kinds() {
        std::vector<EntryKind> out;
        for (auto const& e : menu_entries(app, menu_tree(app).rows.size())) out.push_back(e.kind);
        return out;
    }
};

using K = MenuRowKind;

TEST(CollectionMenuSaveTarget, RowsGapsAndTheExpandedSet) {
    Menu m;
    using Shape = std::vector<std::tuple<MenuRowKind, float, std::size_t>>;
    EXPECT_EQ(m.shape(), (Shape{{K::Collection, 0, 0}, {K::Collection, 4, 0}}));
    auto tree = menu_tree(m.app);
    EXPECT_TRUE(tree.rows[1].has_folders);
    EXPECT_FALSE(tree.rows[1].expanded);
    // Requests get no rows of their own but are counted at every depth: r1 in Orders, r2 in OAuth
    // callbacks and r3 at the top make 3.
    EXPECT_EQ(tree.rows[1].request_count, 3u);
    // The tree taken above is a snapshot, so the rows are rebuilt after the toggle. Depth-first
    // order puts OAuth callbacks (depth 2) between Orders and Cart, at index 3; only the first
    // folder under the collection has no gap.
    toggle_expanded(m.app, "c-shop");
    EXPECT_EQ(m.shape(), (Shape{{K::Collection, 0, 0},
                                {K::Collection, 4, 0},
                                {K::Folder, 0, 1},
                                {K::Folder, 2, 2},
                                {K::Folder, 2, 1}}));
    EXPECT_EQ(menu_target(m.app, menu_tree(m.app), 3), (SaveTarget{"c-shop", "f-oauth"}));
    toggle_expanded(m.app, "c-shop");
    EXPECT_EQ(m.shape().size(), 2u);
    // A typed filter opens every listed collection: all of Auth API, and of
    // Shop only the branch that leads to "OAuth callbacks".
    m.type("  AUTH ");
    EXPECT_EQ(m.shape(), (Shape{{K::Collection, 0, 0},
                                {K::Folder, 0, 1},
                                {K::Folder, 2, 1},
                                {K::Collection, 4, 0},
                                {K::Folder, 0, 1},
                                {K::Folder, 2, 2}}));
    // The same folder was row 3 before and is row 5 now, because the two folders of Auth API are
    // listed ahead of it. An index is valid only with the tree it was taken from.
    EXPECT_EQ(menu_target(m.app, menu_tree(m.app), 5), (SaveTarget{"c-shop", "f-oauth"}));
}

TEST(CollectionMenuSaveTarget, EntriesForTheTypedText) {
    struct Case {
        char const* text;
        // The kinds expected after the rows. A whole collection name in any letter case suppresses
        // the create entry, the exact phrase new folder replaces it, and one more letter, as in
        // new folders, makes it an ordinary name again.
        std::vector<EntryKind> tail;
    };
    Case const cases[] = {
        {"", {}},
        {"zzz", {EntryKind::CreateCollection}},
        {" shop ", {}},
        {"NEW folder", {EntryKind::NewFolder}},
        {"new folders", {EntryKind::CreateCollection}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        Menu m;
        m.type(c.text);
        auto kinds = m.entry_kinds();
        auto const rows = menu_tree(m.app).rows.size();
        // Without this check a list shorter than the rows would put the start iterator past the
        // end in the next line.
        ASSERT_GE(kinds.size(), rows);
        EXPECT_EQ(std::vector<EntryKind>(kinds.begin() + static_cast<long>(rows), kinds.end()), c.tail);
    }
    Menu none;
    // With no collection to hold a folder, the phrase gives no entry at all: it does not fall back
    // to creating a collection of that name.
    none.app.profile.collections_mut().clear();
    none.type("new folder");
    EXPECT_TRUE(none.entry_kinds().empty());
}

TEST(CollectionMenuSaveTarget, SelectionWrapsAndIsClamped) {
    Menu m;
    m.type("zzz");  // no rows, one create entry
    m.type("");
    move_selection(m.app, 2, -1);
    EXPECT_EQ(m.app.transient.collection_menu_selection, 1u);
    move_selection(m.app, 2, 1);
    EXPECT_EQ(m.app.transient.collection_menu_selection, 0u);
    m.app.transient.collection_menu_selection = 7;
    // Clamping takes no count but works it out from the current menu: two rows and no extra entry,
    // so 7 becomes 1.
    clamp_selection(m.app);
    EXPECT_EQ(m.app.transient.collection_menu_selection, 1u);
    m.app.profile.collections_mut().clear();
    move_selection(m.app, 0, 1);
    // Moving over zero entries must not wrap, and clamping an empty list has to give 0, not a last
    // index of count minus one, which would underflow an unsigned value.
    clamp_selection(m.app);
    EXPECT_EQ(m.app.transient.collection_menu_selection, 0u);
}

TEST(CollectionMenuSaveTarget, ProjectScopeListsOnlyTheProject) {
    Menu m;
    m.app.layout.sidebar_view = domain::persistence::SidebarView::project;
    m.app.layout.project_collection_id = "c-shop";
    auto tree = menu_tree(m.app);
    ASSERT_EQ(tree.rows.size(), 1u);
    EXPECT_EQ(menu_target(m.app, tree, 0), (SaveTarget{"c-shop", std::nullopt}));
    // A name only an out-of-scope collection bears may be created.
    m.type("auth api");
    EXPECT_EQ(m.entry_kinds().back(), EntryKind::CreateCollection);
    m.app.layout.project_collection_id = "gone";
    EXPECT_TRUE(menu_tree(m.app).rows.empty());
}

TEST(CollectionMenuSaveTarget, ConfirmSavesIntoTheFolderThenUpdatesIt) {
    Menu m;
    m.app.toggle_new_collection_popover();
    m.type("oauth");
    auto tree = menu_tree(m.app);
    // With oauth typed, Auth API does not match, so the rows are Shop, Orders and OAuth callbacks
    // at 0, 1 and 2.
    m.app.transient.collection_menu_selection = 2;  // Shop / Orders / OAuth callbacks
    confirm(m.app, tree);
    EXPECT_FALSE(m.app.transient.new_collection_popover);
    EXPECT_FALSE(m.app.focus.focused_field);
    EXPECT_TRUE(m.app.boxes.new_collection.empty());
    EXPECT_EQ(m.app.status.text, "Added request to collection: Shop");
    auto const& shop = m.app.profile.collection_list()[1];
    auto const* f = domain::collection::find_folder(shop.items, "f-oauth");
    ASSERT_EQ(f->children.size(), 2u);
    auto const id = f->children[1].request()->id;
    // The save links the tab to the stored request by id and collection, and the second save below
    // updates that same request.
    EXPECT_EQ(m.app.active_tab().saved_request_id, id);
    EXPECT_EQ(m.app.active_tab().collection_id, "c-shop");

    m.app.active_tab_mut().request.url = "https://example.com/b";
    // Same tab and same target: the stored request is overwritten in place, so the folder keeps
    // two children and the status changes from Added to Updated.
    add_request_to_collection(m.app, "c-shop", "f-oauth");
    // Looked up again, since a pointer into the collections may dangle once they have been
    // changed.
    f = domain::collection::find_folder(m.app.profile.collection_list()[1].items, "f-oauth");
    ASSERT_EQ(f->children.size(), 2u);
    EXPECT_EQ(f->children[1].request()->request.url, "https://example.com/b");
    EXPECT_EQ(m.app.status.text, "Updated request in collection: Shop");

    // A blank URL saves nothing and says nothing; the menu still closes.
    m.app.active_tab_mut().request.url = "  ";
    // A known status text makes a silent return visible, because a message from the confirm would
    // replace it. Two blanks count as no URL, and Auth API keeps just its two folders.
    m.app.set_status("before", false);
    m.app.toggle_new_collection_popover();
    m.app.transient.collection_menu_selection = 0;
    confirm(m.app, menu_tree(m.app));
    EXPECT_EQ(m.app.status.text, "before");
    EXPECT_FALSE(m.app.transient.new_collection_popover);
    EXPECT_EQ(m.app.profile.collection_list()[0].items.size(), 2u);
}

TEST(CollectionMenuSaveTarget, ConfirmCreatesACollectionOrAFolder) {
    Menu m;
    // Without a URL there is no request to save, so the new collection stays empty and the status
    // reports the creation instead.
    m.app.active_tab_mut().request.url = "";
    m.type(" Billing ");  // no row matches: the create entry is the only one
    m.app.transient.collection_menu_selection = 0;
    ASSERT_EQ(m.entry_kinds(), std::vector<EntryKind>{EntryKind::CreateCollection});
    confirm(m.app, menu_tree(m.app));
    ASSERT_EQ(m.app.profile.collection_list().size(), 3u);
    auto const& billing = m.app.profile.collection_list()[2];
    // The name is stored trimmed but keeps its letter case.
    EXPECT_EQ(billing.name, "Billing");
    EXPECT_EQ(billing.id.size(), 36u);
    EXPECT_TRUE(billing.items.empty());
    EXPECT_EQ(m.app.status.text, "Created new collection");

    // "New Folder" goes into the last row that resolves before it; with no
    // row, to the top of the first collection.
    Menu f;
    f.type("new folder");
    ASSERT_EQ(f.entry_kinds(), std::vector<EntryKind>{EntryKind::NewFolder});
    // The selection is still at its initial 0, which is the folder entry because nothing matched.
    // The new folder is appended after Login and Keys and takes the fixed name New Folder, not the
    // lower-case text typed.
    confirm(f.app, menu_tree(f.app));
    auto const& first = f.app.profile.collection_list()[0];
    ASSERT_EQ(first.items.size(), 3u);
    ASSERT_TRUE(first.items[2].folder());
    EXPECT_EQ(first.items[2].folder()->name, "New Folder");
    EXPECT_EQ(f.app.status.text, "Created new folder");
}

}  // namespace
}  // namespace app::collection_menu
