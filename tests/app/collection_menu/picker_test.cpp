// The save-target picker: rows for the typed text, the entries, resolving
// rows, the wrapping highlight and what confirming each entry does.
#include <gtest/gtest.h>

#include "../library/library_support.h"
#include "app/collection_menu/picker.h"
#include "app/collection_menu/stable_hash.h"
#include "app/library/app_state.h"
#include "domain/collection/tree.h"

namespace app::collection_menu {
namespace {

using namespace library::testing;
using domain::persistence::SidebarView;

// Shared data for the tests below. Shop nests folders two levels deep, Auth API has one level and
// Empty has none, so row depth, nested request counts and a childless collection can each be
// checked. The folder OAuth under Shop also contains "auth", so that text matches a collection
// name in one place and a nested folder in the other.
struct Picker : AppFixture {
    Picker() {
        app.open_request_tab();
        app.active_tab_mut().request.url = "https://api.test/picked";
        auto& list = app.profile.collections_mut();
        list.push_back(collection("c-auth", "Auth API",
                                  {folder("f-tokens", "Tokens", {CollectionItem(request("r1", "Get token"))}),
                                   folder("f-keys", "Keys")}));
        list.push_back(
            collection("c-shop", "Shop",
                       {CollectionItem(request("r2", "List")),
                        folder("f-orders", "Orders",
                               {folder("f-oauth", "OAuth", {CollectionItem(request("r3", "Code"))}),
                                folder("f-misc", "Misc")}),
                        folder("f-cart", "Cart")}));
        list.push_back(collection("c-empty", "Empty"));
    }
    void type(std::string text) { app.boxes.new_collection = std::move(text); }
    // "c:<name>" or "f:<depth>:<name>" per row, with the gap.
    std::vector<std::string> rows() {
        auto const tree = collection_menu_tree(app);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < tree.rows.size(); ++i) {
            auto const& r = tree.rows[i];
            // The target is dereferenced unchecked below, so rows() may be called only while the
            // listed collections and folders still exist. The middle field of each string is the
            // target's id: the first collection gives c:c-auth:1:0, that is one request and no
            // gap.
            auto const target = collection_menu_target(app, tree, i);
            auto const gap = std::to_string(static_cast<int>(r.top_spacing));
            if (r.kind == MenuRowKind::Collection)
                out.push_back("c:" + target->collection_id + ":" + std::to_string(r.request_count) + ":" +
                              gap);
            else
                out.push_back("f" + std::to_string(r.depth) + ":" + target->folder_id.value_or("?") + ":" +
                              std::to_string(r.request_count) + ":" + gap);
        }
        return out;
    }
    std::size_t entry_count() {
        return collection_menu_entries(app, collection_menu_tree(app).rows.size()).size();
    }
};

TEST(SaveTargetPicker, RowsForTheTypedText) {
    Picker p;
    // No text: collections only, until one is opened.
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"c:c-auth:1:0", "c:c-shop:2:4", "c:c-empty:0:4"}));
    // Counts include nested requests: Shop shows 2 for List at its top and Code inside OAuth, and
    // Orders shows 1 for the same Code. The gap is 4 above a later collection, 2 above a folder,
    // and 0 above the first row or the first folder under its collection.
    toggle_collection_menu_expanded(p.app, "c-shop");
    EXPECT_EQ(p.rows(),
              (std::vector<std::string>{"c:c-auth:1:0", "c:c-shop:2:4", "f1:f-orders:1:0", "f2:f-oauth:1:2",
                                        "f2:f-misc:0:2", "f1:f-cart:0:2", "c:c-empty:0:4"}));
    // "auth": the matching collection with all its folders, the other only
    // with the branch that leads to a match.
    p.type("  AUTH ");
    // Surrounding blanks and letter case are ignored. Tokens and Keys stay although neither
    // contains the text, since their collection matched; Misc, Cart and Empty drop out. Auth API
    // was never expanded, so the filter alone opens it.
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"c:c-auth:1:0", "f1:f-tokens:1:0", "f1:f-keys:0:2",
                                                  "c:c-shop:2:4", "f1:f-orders:1:0", "f2:f-oauth:1:2"}));
    p.type("nothing like it");
    EXPECT_TRUE(p.rows().empty());
    // Row ids are stable per target.
    p.type("");
    // Shop is still expanded once the text is cleared, so index 2 is Orders, after Auth API and
    // Shop. The ids run parallel to the rows and are hashed from the kind and the id, not from the
    // position.
    auto const tree = collection_menu_tree(p.app);
    EXPECT_EQ(tree.ids[0], stable_hash("collection", "c-auth"));
    EXPECT_EQ(tree.ids[2], stable_hash("folder", "f-orders"));
}

TEST(SaveTargetPicker, ProjectViewListsTheProjectOnly) {
    Picker p;
    p.app.layout.sidebar_view = SidebarView::project;
    p.app.layout.project_collection_id = "c-shop";
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"c:c-shop:2:0"}));
    // "auth" is free here: the Auth API collection is not listed.
    p.type("auth api");
    EXPECT_EQ(p.entry_count(), 1u);
    p.app.layout.project_collection_id = "gone";
    p.type("");
    EXPECT_TRUE(p.rows().empty());
    p.type("new folder");
    // The profile still has three collections, but none is in the project's scope, so there is
    // nowhere to put a folder and no entry is offered.
    EXPECT_EQ(p.entry_count(), 0u);
}

TEST(SaveTargetPicker, EntriesAfterTheRows) {
    Picker p;
    struct Case {
        std::string text;
        std::size_t rows;
        std::optional<std::size_t> extra;  // 1: create, 2: new folder
    };
    // Create is offered when the trimmed text equals no listed collection name, whatever the case:
    // shop gives five rows and no extra, while auth lists six rows and still gets create because
    // Auth API is only a partial match. The folder phrase yields the folder entry in its place,
    // and blank text yields neither.
    for (auto const& c : std::vector<Case>{{"", 3, {}},
                                           {"Billing", 0, 1},
                                           {"  shop  ", 5, {}},
                                           {"SHOP", 5, {}},
                                           {"New FOLDER", 0, 2},
                                           {"auth", 6, 1}}) {
        SCOPED_TRACE(c.text);
        p.type(c.text);
        auto const tree = collection_menu_tree(p.app);
        auto const entries = collection_menu_entries(p.app, tree.rows.size());
        EXPECT_EQ(tree.rows.size(), c.rows);
        ASSERT_EQ(entries.size(), c.rows + (c.extra ? 1 : 0));
        for (std::size_t i = 0; i < c.rows; ++i) EXPECT_EQ(entries[i], MenuEntry(RowEntry{i}));
        if (c.extra == 1u) {
            EXPECT_TRUE(std::holds_alternative<CreateCollectionEntry>(entries.back()));
        }
        if (c.extra == 2u) {
            EXPECT_TRUE(std::holds_alternative<NewFolderEntry>(entries.back()));
        }
    }
    // Without any collection: only the create entry can appear.
    p.app.profile.collections_mut().clear();
    p.type("new folder");
    EXPECT_EQ(p.entry_count(), 0u);
    p.type("x");
    EXPECT_EQ(p.entry_count(), 1u);
}

TEST(SaveTargetPicker, HighlightWrapsAndStaleTargetsResolveToNothing) {
    Picker p;
    auto& at = p.app.transient.collection_menu_selection;
    // The selection starts at 0, so a step back over three entries lands on the last, 2, and the
    // next step forward returns to 0.
    move_collection_menu_selection(p.app, 3, -1);
    EXPECT_EQ(at, 2u);
    move_collection_menu_selection(p.app, 3, 1);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(library::sidebar_state(p.app).collection_menu_list.state().reveal, 0u);
    // Left past the end after the list shrank: the step wraps from there.
    at = 7;
    // (7 + 1) mod 3 is 2. The old value is not pulled back to the last entry first, which would
    // have given 0.
    move_collection_menu_selection(p.app, 3, 1);
    EXPECT_EQ(at, 2u);
    // Nothing to move over.
    p.app.profile.collections_mut().clear();
    at = 5;
    move_collection_menu_selection(p.app, 0, 1);
    EXPECT_EQ(at, 5u);

    Picker q;
    toggle_collection_menu_expanded(q.app, "c-shop");
    auto const tree = collection_menu_tree(q.app);
    EXPECT_FALSE(collection_menu_target(q.app, tree, 99));
    // The folder went between drawing and resolving.
    auto& shop = q.app.profile.collections_mut()[1];
    // Item 1 of Shop is Orders, after the request List; erasing it takes OAuth along. Row 3 of the
    // older tree still names OAuth, but resolving checks the current collections, so it gives
    // nothing instead of falling back to Shop itself.
    shop.items.erase(shop.items.begin() + 1);
    EXPECT_FALSE(collection_menu_target(q.app, tree, 3));
}

TEST(SaveTargetPicker, ConfirmSavesCreatesAndCloses) {
    Picker p;
    toggle_collection_menu_expanded(p.app, "c-shop");
    p.app.toggle_new_collection_popover();
    ASSERT_TRUE(p.app.transient.new_collection_popover);
    // Row 3 is the OAuth folder.
    p.app.transient.collection_menu_selection = 3;
    confirm_collection_menu(p.app, collection_menu_tree(p.app));
    auto const* oauth = domain::collection::find_folder(p.app.profile.collection_list()[1].items, "f-oauth");
    EXPECT_EQ(oauth->children.size(), 2u);
    EXPECT_EQ(p.app.status.text, "Added request to collection: Shop");
    EXPECT_FALSE(p.app.transient.new_collection_popover);
    EXPECT_FALSE(p.app.focus.focused_field);

    // Outside the entries: nothing, the picker stays open.
    p.app.toggle_new_collection_popover();
    // The tree has seven rows and no extra entry, so 50 points at nothing. Confirming must then
    // leave the popover alone instead of closing it as a completed save does.
    p.app.transient.collection_menu_selection = 50;
    confirm_collection_menu(p.app, collection_menu_tree(p.app));
    EXPECT_TRUE(p.app.transient.new_collection_popover);

    // The create entry makes the collection and saves the request into it.
    p.type("Billing");
    p.app.transient.collection_menu_selection = 0;
    confirm_collection_menu(p.app, collection_menu_tree(p.app));
    auto const& made = p.app.profile.collection_list().back();
    EXPECT_EQ(made.name, "Billing");
    // This tab was already saved into Shop above, yet saving it into another collection counts as
    // an addition, not an update.
    EXPECT_EQ(made.items.size(), 1u);
    EXPECT_EQ(p.app.status.text, "Added request to collection: Billing");
    EXPECT_TRUE(p.app.boxes.new_collection.empty());
    EXPECT_FALSE(p.app.transient.new_collection_popover);
}

TEST(SaveTargetPicker, NewFolderGoesUnderTheLastRowAbove) {
    Picker p;
    p.app.toggle_new_collection_popover();
    // "new folder" matches no name: no rows, so the first collection holds it.
    p.type("New Folder");
    p.app.transient.collection_menu_selection = 0;
    confirm_collection_menu(p.app, collection_menu_tree(p.app));
    auto const& auth = p.app.profile.collection_list()[0];
    ASSERT_EQ(auth.items.size(), 3u);
    EXPECT_EQ(auth.items.back().folder()->name, "New Folder");
    EXPECT_EQ(p.app.status.text, "Created new folder");
    EXPECT_TRUE(library::sidebar_state(p.app).folder_rename);
    EXPECT_FALSE(p.app.transient.new_collection_popover);

    // With a folder named "New Folder" listed, the new one goes inside it.
    Picker q;
    // The typed text lists Empty, as the branch to the match, and the folder itself, so the entry
    // for a new folder is index 2. The row just above it is f-nf, which makes that folder the
    // parent.
    q.app.profile.collections_mut()[2].items.push_back(folder("f-nf", "new folder"));
    q.type("new folder");
    auto const tree = collection_menu_tree(q.app);
    ASSERT_EQ(tree.rows.size(), 2u);
    q.app.transient.collection_menu_selection = 2;
    confirm_collection_menu(q.app, tree);
    auto const* holder = domain::collection::find_folder(q.app.profile.collection_list()[2].items, "f-nf");
    ASSERT_EQ(holder->children.size(), 1u);
    // The name is the fixed New Folder, not the text as typed, which was lower case here.
    EXPECT_EQ(holder->children[0].folder()->name, "New Folder");
}

}  // namespace
}  // namespace app::collection_menu
