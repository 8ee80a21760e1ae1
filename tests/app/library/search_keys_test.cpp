// The sidebar search's keys in the window: the arrows walk the requests
// the search finds, in the order the rows are drawn and round at the ends,
// opening what hides the pick and bringing its row into view; Enter opens
// the pick and F2 renames it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/library/app_state.h"
#include "library_support.h"
#include "library_window.h"

namespace app::library {
namespace {

using namespace testing;
using domain::persistence::SidebarView;

std::optional<std::string> picked(VelmorApp const& v) {
    auto const& pick = sidebar_state(v).search_pick;
    return pick ? std::optional(pick->request_id) : std::nullopt;
}

// Only "Misc" and then "Shop", folded, with "Get order" two folders down
// and "List orders" at the top.
void shop(VelmorApp& v) {
    v.profile.collections_mut().clear();
    v.profile.collections_mut().push_back(collection("misc", "Misc", {CollectionItem(request("M", "Ping"))}));
    v.profile.collections_mut().push_back(collection(
        "shop", "Shop",
        {folder("F", "Orders",
                {folder("G", "Archive",
                        {CollectionItem(request("B", "Get order", "https://api.test/orders/1"))})}),
         CollectionItem(request("A", "List orders", "https://api.test/orders")),
         CollectionItem(request("C", "Health", "https://api.test/health"))}));
}

TEST(LibrarySearchKeys, TheArrowsWalkTheFoundRequestsAndEnterOrF2TakeThePick) {
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> setup;
        std::vector<std::string> walk;  // after Down, Down, Down, Up
        std::string collection;         // of the pick; empty in History
    } const cases[] = {
        {"collections",
         [](VelmorApp& v) { v.layout.sidebar_view = SidebarView::collections; },
         {"B", "A", "B", "A"},
         "shop"},
        {"project",
         [](VelmorApp& v) {
             v.layout.sidebar_view = SidebarView::project;
             v.layout.project_collection_id = "shop";
         },
         {"B", "A", "B", "A"},
         "shop"},
        {"history",
         [](VelmorApp& v) {
             v.profile.history = {request("h1", "Order list", "https://api.test/o"),
                                  request("h2", "Health", "https://api.test/h"),
                                  request("h3", "Order get", "https://api.test/o/1")};
             v.layout.sidebar_view = SidebarView::history;
         },
         {"h1", "h3", "h1", "h3"},
         ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool const rename : {false, true}) {
            SCOPED_TRACE(rename ? "F2" : "Enter");
            LibraryWindow w;
            w.update([&](VelmorApp& v) {
                shop(v);
                c.setup(v);
                v.layout.expanded_collections.clear();
            });
            w.keys("ctrl-f");
            ASSERT_EQ(w.get().focus.focused_field, model::InputField(model::InputFieldTag::SidebarSearch));
            w.keys("o r d e r");
            ASSERT_EQ(w.get().boxes.sidebar_search, "order");
            char const* const keys[] = {"down", "down", "down", "up"};
            for (std::size_t i = 0; i < 4; ++i) {
                w.keys(keys[i]);
                EXPECT_EQ(picked(w.get()), c.walk[i]) << i;
            }
            auto const pick = c.walk.back();
            if (!c.collection.empty()) {
                EXPECT_EQ(sidebar_state(w.get()).search_pick->collection_id, c.collection);
                // The folders that held the first pick were opened for it.
                for (auto const* id : {"shop", "F", "G"})
                    EXPECT_TRUE(w.get().layout.expanded_collections.contains(id)) << id;
                EXPECT_TRUE(w.window->bounds(pui::ElementId("collection-item-main-B")));
            }
            if (rename) {
                w.keys("f2");
                if (c.collection.empty()) {
                    // A history row has no name field.
                    EXPECT_FALSE(sidebar_state(w.get()).request_rename);
                } else {
                    ASSERT_TRUE(sidebar_state(w.get()).request_rename);
                    EXPECT_EQ(sidebar_state(w.get()).request_rename->item_id, pick);
                }
            } else {
                w.keys("enter");
                EXPECT_EQ(w.get().active_tab().saved_request_id, pick);
                EXPECT_FALSE(picked(w.get()));
            }
        }
    }
}

// Up from the search field picks the last request found and scrolls its row
// into view.
TEST(LibrarySearchKeys, APickFarDownTheListIsScrolledIntoView) {
    LibraryWindow w;
    w.update([](VelmorApp& v) {
        std::vector<CollectionItem> items;
        for (int i = 0; i < 60; ++i)
            items.emplace_back(request("r" + std::to_string(i), "Item " + std::to_string(i),
                                       "https://api.test/items/" + std::to_string(i)));
        v.profile.collections_mut().push_back(collection("long", "Long", std::move(items)));
        v.layout.sidebar_view = SidebarView::collections;
        v.layout.expanded_collections.insert("long");
    });
    ASSERT_FALSE(w.window->bounds(pui::ElementId("collection-item-main-r59")));
    w.keys("ctrl-f");
    w.keys("i t e m");
    w.keys("up");
    EXPECT_EQ(picked(w.get()), "r59");
    w.draw();
    EXPECT_TRUE(w.window->bounds(pui::ElementId("collection-item-main-r59")));
}

}  // namespace
}  // namespace app::library
