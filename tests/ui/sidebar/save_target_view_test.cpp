// The save-target menu drawn headless: folder rows under an opened
// collection, the toggle, a press on a folder row saving there, and the
// create entry.
#include <gtest/gtest.h>

#include "app/collection_menu/picker.h"
#include "app/library/app_state.h"
#include "app/library/library_support.h"
#include "domain/collection/tree.h"
#include "ui/chrome/chrome_support.h"
#include "ui/request_panels/collection_menu.h"

namespace ui::sidebar {
namespace {

namespace pui = platform::ui;
using app::library::testing::collection;
using app::library::testing::folder;
using app::library::testing::request;
using domain::collection::CollectionItem;

// Draws the save-target menu alone in a 900 by 640 window, over a model seeded with one open
// request and two collections, of which only the first holds a folder. The tests change the model
// or click an element, call redraw(), then look up element bounds by id and read the resulting
// state. The redraw between the steps matters because bounds and clicks go by what was last drawn,
// not by the model as it stands.
struct Menu : chrome::testing::ChromeFixture {
    pui::TestWindow w = open({900, 640}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .size_full()
            .relative_position()
            .child(request_panels::render_collection_menu(cx))
            .into_any();
    });
    Menu() {
        auto& m = model();
        m.settings.animations = false;
        m.open_request_tab();
        m.active_tab_mut().request.url = "https://api.test/refunds";
        m.profile.collections_mut() = {
            collection("c1", "Payments",
                       {folder("f1", "Refunds", {CollectionItem(request("r1", "List refunds"))})}),
            collection("c2", "Users")};
        // Comes after the tab and the collections are set, so the first frame already has a
        // request to save and targets to list.
        m.toggle_new_collection_popover();
        redraw();
    }
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    // True only if the element was laid out in the last draw, so a row that was never built counts
    // as not shown.
    bool shown(std::string const& id) { return w.bounds(id.c_str()).has_value(); }
};

TEST(SaveTargetMenuView, ToggleFolderRowAndCreateEntry) {
    Menu s;
    EXPECT_TRUE(s.shown("collection-menu-target-list"));
    EXPECT_FALSE(s.shown("collection-menu-folder-f1"));
    // Only a collection with folders has a toggle; it opens without saving.
    ASSERT_TRUE(s.w.click_on(pui::ElementId("collection-menu-toggle", 0)));
    s.redraw();
    // The number in the id is the collection's index: 1 is Users, seeded without items.
    EXPECT_FALSE(s.w.bounds(pui::ElementId("collection-menu-toggle", 1)));
    EXPECT_TRUE(s.read().transient.new_collection_popover);
    ASSERT_TRUE(s.shown("collection-menu-folder-f1"));
    ASSERT_TRUE(s.w.click_on("collection-menu-folder-f1"));
    s.redraw();
    auto const* f1 = domain::collection::find_folder(s.read().profile.collection_list()[0].items, "f1");
    // r1 was there already and the open request joins it, 1 + 1 = 2. The status names the
    // collection, not the folder that took the request.
    EXPECT_EQ(f1->children.size(), 2u);
    EXPECT_EQ(s.read().status.text, "Added request to collection: Payments");
    EXPECT_FALSE(s.read().transient.new_collection_popover);

    // The save closed the menu, so this toggle opens it again.
    s.model().toggle_new_collection_popover();
    // The spaces around the name are dropped on creation: " Billing " is stored as "Billing", at
    // the end of the list.
    s.model().boxes.new_collection = " Billing ";
    s.redraw();
    EXPECT_FALSE(s.shown("collection-menu-target-list"));
    ASSERT_TRUE(s.shown("collection-menu-create-collection"));
    ASSERT_TRUE(s.w.click_on("collection-menu-create-collection"));
    s.redraw();
    EXPECT_EQ(s.read().profile.collection_list().back().name, "Billing");
    EXPECT_EQ(s.read().status.text, "Added request to collection: Billing");
    // "new folder" offers the folder entry instead.
    s.model().toggle_new_collection_popover();
    // Mixed case on purpose: the match with "new folder" ignores case.
    s.model().boxes.new_collection = "NEW folder";
    s.redraw();
    EXPECT_FALSE(s.shown("collection-menu-create-collection"));
    EXPECT_TRUE(s.shown("collection-menu-create-folder"));
}

TEST(SaveTargetMenuView, ManyCollectionsBuildOnlyTheRowsInViewAndTheHighlightIsRevealed) {
    Menu s;
    auto& list = s.model().profile.collections_mut();
    list.clear();
    for (int i = 0; i < 300; ++i)
        list.push_back(collection("c" + std::to_string(i), "Collection " + std::to_string(i)));
    s.redraw();
    auto const box = s.w.bounds("collection-menu-target-list");
    ASSERT_TRUE(box);
    // 300 rows in at most 440 px would leave under 1.5 px each, so most must lie outside the view.
    EXPECT_LE(box->size.height, 440);
    EXPECT_TRUE(s.w.bounds(pui::ElementId("collection-menu-option", 0)));
    EXPECT_FALSE(s.w.bounds(pui::ElementId("collection-menu-option", 200)));
    // Moving the highlight up from the first row wraps to the last
    // collection, which scrolls into view.
    app::collection_menu::move_collection_menu_selection(s.model(), 300, -1);
    // With 300 rows, one step up from index 0 gives 299, not an underflowed index.
    EXPECT_EQ(s.read().transient.collection_menu_selection, 299u);
    s.redraw();
    EXPECT_TRUE(s.w.bounds(pui::ElementId("collection-menu-option", 299)));
    // Row 0 going away shows that the built range moved with the scroll rather than grew to take
    // in row 299.
    EXPECT_FALSE(s.w.bounds(pui::ElementId("collection-menu-option", 0)));
    // A collection added at the end keeps the scrolled rows where they are.
    auto const before = s.w.bounds(pui::ElementId("collection-menu-option", 299));
    s.model().profile.collections_mut().push_back(collection("c300", "Collection 300"));
    s.redraw();
    auto const after = s.w.bounds(pui::ElementId("collection-menu-option", 299));
    ASSERT_TRUE(before && after);
    // Appending leaves index 299 on the same collection, so an equal y means the longer list
    // neither reset the scroll nor followed its new end.
    EXPECT_EQ(before->origin.y, after->origin.y);
}

}  // namespace
}  // namespace ui::sidebar
