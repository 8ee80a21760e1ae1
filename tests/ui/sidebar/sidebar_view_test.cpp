// The sidebar drawn headless: the switcher, rows by element id, run
// buttons, the row menus, renames, the resize handle and the empty states.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_support.h"
#include "ui/chrome/chrome_support.h"
#include "ui/sidebar/sidebar.h"

namespace ui::sidebar {
namespace {

namespace pui = platform::ui;
using app::library::testing::collection;
using app::library::testing::folder;
using app::library::testing::request;
using domain::collection::CollectionItem;
using domain::persistence::SidebarView;

struct Sidebar : chrome::testing::ChromeFixture {
    pui::TestWindow w = open({900, 640}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .size_full()
            .flex_row()
            .child(render_sidebar(cx))
            .child(render_folder_context_menu(cx))
            .child(render_collection_context_menu(cx))
            .into_any();
    });
    Sidebar() {
        auto& m = model();
        m.settings.animations = false;
        m.profile.collections_mut() = {
            collection("c1", "Payments",
                       {folder("f1", "Refunds", {CollectionItem(request("r1", "List refunds"))}),
                        CollectionItem(request("r2", "Health", "https://api.test/health"))}),
            collection("c2", "Users")};
        m.layout.sidebar_view = SidebarView::collections;
        m.layout.expanded_collections = {"c1", "f1"};
        redraw();
    }
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    bool shown(std::string const& id) { return w.bounds(id.c_str()).has_value(); }
};

TEST(SidebarView, CollectionsTreeRows) {
    Sidebar s;
    for (auto id : {"sidebar", "sidebar-list-scroll-area", "collections-list", "__favorites__",
                    "collection-header-c1", "collection-header-c2", "folder-header-f1", "collection-item-r1",
                    "collection-item-r2", "run-collection-c1", "sidebar-resize"})
        EXPECT_TRUE(s.shown(id)) << id;
    // Folders before requests, and deeper rows further in.
    auto folder_row = s.w.bounds("folder-header-f1");
    auto nested = s.w.bounds("collection-item-r1");
    auto top = s.w.bounds("collection-item-r2");
    ASSERT_TRUE(folder_row && nested && top);
    EXPECT_LT(folder_row->origin.y, nested->origin.y);
    EXPECT_LT(nested->origin.y, top->origin.y);
    EXPECT_GT(nested->origin.x, top->origin.x);
}

}  // namespace
}  // namespace ui::sidebar
namespace ui::sidebar {
namespace {
TEST(SidebarDebug, Bounds) {
    Sidebar s;
    s.model().profile.history = {request("h1", "Get order", "https://shop.test/orders/1")};
    s.model().layout.sidebar_view = SidebarView::history;
    s.redraw();
    for (auto id : {"sidebar-list", "history-item-h1", "history-item-main-h1", "history-item-delete-h1"}) {
        auto b = s.w.bounds(id);
        std::printf("%s %d", id, b.has_value());
        if (b) std::printf(" %g %g %g %g", b->origin.x, b->origin.y, b->size.width, b->size.height);
        std::printf("\n");
    }
    std::printf("method [%s] name [%s] custom %d\n", s.read().profile.history[0].request.method.c_str(),
                s.read().profile.history[0].name.c_str(),
                s.read().profile.history[0].custom_name().has_value());
}
}  // namespace
}  // namespace ui::sidebar
