// The sidebar drawn headless: the switcher, rows by element id, run
// buttons, the row menus, renames, the resize handle and the empty states.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_support.h"
#include "app/library/runner_link.h"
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

// A search and edits made while it is typed reach the rows; so do edits of
// the history between frames.
TEST(SidebarView, RowsFollowSearchesAndEdits) {
    Sidebar s;
    auto& m = s.model();
    for (auto const* typed : {"r", "re", "ref", "refu"}) {
        m.boxes.sidebar_search = typed;
        s.redraw();
    }
    EXPECT_TRUE(s.shown("collection-item-r1"));
    EXPECT_FALSE(s.shown("collection-item-r2"));
    EXPECT_FALSE(s.shown("collection-header-c2"));
    auto& refunds = m.profile.collections_mut()[0].items[0];
    refunds = folder("f1", "Refunds",
                     {CollectionItem(request("r1", "List refunds")),
                      CollectionItem(request("r3", "Refund status", "https://api.test/refund-status"))});
    s.redraw();
    EXPECT_TRUE(s.shown("collection-item-r3"));
    m.layout.expanded_collections.erase("f1");
    s.redraw();
    EXPECT_FALSE(s.shown("collection-item-r3"));
    EXPECT_TRUE(s.shown("folder-header-f1"));
    m.layout.expanded_collections.insert("f1");
    for (auto const* typed : {"ref", "re", "r", ""}) {
        m.boxes.sidebar_search = typed;
        s.redraw();
    }
    EXPECT_TRUE(s.shown("collection-item-r2"));
    EXPECT_TRUE(s.shown("collection-item-r3"));

    m.layout.sidebar_view = SidebarView::history;
    m.profile.history = {request("h1", "Users"), request("h2", "Orders", "https://api.test/orders")};
    s.redraw();
    auto const h2 = s.w.bounds("history-item-h2");
    m.profile.history.insert(m.profile.history.begin(), request("h0", "Carts", "https://api.test/carts"));
    m.profile.history[2].name = "Old orders";
    s.redraw();
    ASSERT_TRUE(h2 && s.w.bounds("history-item-h0") && s.w.bounds("history-item-h2"));
    EXPECT_EQ(s.w.bounds("history-item-h2")->origin.y - h2->origin.y, 48) << "a row above it";
    m.profile.history.erase(m.profile.history.begin() + 1);
    s.redraw();
    EXPECT_FALSE(s.shown("history-item-h1"));
    EXPECT_EQ(s.w.bounds("history-item-h2")->origin.y, h2->origin.y);
}

TEST(SidebarView, SwitcherSelectsTheView) {
    Sidebar s;
    EXPECT_FALSE(s.shown("segment-2"));
    ASSERT_TRUE(s.w.click_on(pui::ElementId("segment", 0)));
    s.redraw();
    EXPECT_EQ(s.read().layout.sidebar_view, SidebarView::history);
    EXPECT_TRUE(s.shown("sidebar-list"));
    s.model().layout.project_collection_id = "c1";
    s.redraw();
    ASSERT_TRUE(s.w.click_on(pui::ElementId("segment", 2)));
    s.redraw();
    EXPECT_EQ(s.read().layout.sidebar_view, SidebarView::project);
    // The project shows its tree without a header.
    EXPECT_FALSE(s.shown("collection-header-c1"));
    EXPECT_TRUE(s.shown("folder-header-f1"));
    EXPECT_TRUE(s.shown("collection-item-r2"));
}

// The highlight lies on the chosen view wherever the sidebar sits in the
// window (a frame or shadow can put it further in).
TEST(SidebarView, TheSwitcherHighlightCoversTheChosenView) {
    for (float inset : {0.f, 10.f, 37.f}) {
        SCOPED_TRACE(inset);
        Sidebar s;
        auto w = s.open({900, 640}, [inset](chrome::ViewContext const& cx) {
            return pui::div()
                .size_full()
                .flex_row()
                .child(pui::div().w(inset).h_full())
                .child(render_sidebar(cx))
                .into_any();
        });
        for (int view : {1, 0, 1}) {
            s.model().layout.sidebar_view = static_cast<SidebarView>(view);
            for (int i = 0; i < 3; ++i) {
                s.t.app->notify(s.app.id());
                w.draw();
            }
            auto const highlight = w.bounds("segment-indicator");
            auto const chosen = w.bounds(pui::ElementId("segment", view));
            ASSERT_TRUE(highlight && chosen);
            EXPECT_NEAR(highlight->left(), chosen->left(), 0.5f) << "view " << view;
            EXPECT_NEAR(highlight->size.width, chosen->size.width, 0.5f) << "view " << view;
        }
    }
}

TEST(SidebarView, HeadersToggleAndRunButtonDoesNot) {
    Sidebar s;
    auto runs = [&] {
        std::vector<std::string> out;
        for (auto const& t : s.read().runners.tabs)
            out.push_back(t.collection_id + (t.folder_id ? "/" + *t.folder_id : ""));
        return out;
    };
    ASSERT_TRUE(s.w.click_on("run-collection-c1"));
    s.redraw();
    EXPECT_EQ(runs(), (std::vector<std::string>{"c1"}));
    EXPECT_TRUE(s.read().layout.expanded_collections.contains("c1"));
    // The runner page took the main area; the sidebar stays.
    s.model().runners.active_id.reset();
    s.redraw();
    ASSERT_TRUE(s.w.click_on("folder-header-f1"));
    s.redraw();
    EXPECT_FALSE(s.shown("collection-item-r1"));
    ASSERT_TRUE(s.w.click_on("collection-header-c1"));
    s.redraw();
    EXPECT_FALSE(s.shown("folder-header-f1"));
    // The folder menu's Run passes the folder.
    s.model().transient.folder_menu = app::model::FolderMenu{"c1", "f1", {100, 100}};
    s.redraw();
    ASSERT_TRUE(s.w.click_on("folder-menu-run"));
    EXPECT_EQ(runs().back(), "c1/f1");
}

TEST(SidebarView, RowMenusAndRenames) {
    Sidebar s;
    ASSERT_TRUE(s.w.click_on("folder-header-f1", pui::MouseButton::Right));
    s.redraw();
    ASSERT_TRUE(s.read().transient.folder_menu);
    EXPECT_TRUE(s.shown("folder-context-menu"));
    ASSERT_TRUE(s.w.click_on("folder-menu-rename"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.folder_menu);
    ASSERT_TRUE(app::library::sidebar_state(s.read()).folder_rename);
    EXPECT_EQ(s.read().boxes.folder_rename, "Refunds");
    // A press on a request row's main area opens it; a right press opens its menu.
    ASSERT_TRUE(s.w.click_on("collection-item-main-r2"));
    s.redraw();
    EXPECT_EQ(s.read().active_tab().saved_request_id, "r2");
    ASSERT_TRUE(s.w.click_on("collection-item-main-r2", pui::MouseButton::Right));
    s.redraw();
    ASSERT_TRUE(s.read().transient.request_menu);
    EXPECT_EQ(app::library::sidebar_state(s.read()).request_menu_collection, "c1");
    // The collection menu offers the linked rows only for a linked collection.
    ASSERT_TRUE(s.w.click_on("collection-header-c1", pui::MouseButton::Right));
    s.redraw();
    EXPECT_TRUE(s.shown("collection-context-menu"));
    EXPECT_FALSE(s.shown("collection-menu-reload"));
    ASSERT_TRUE(s.w.click_on("collection-menu-delete"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.collection_menu);
    EXPECT_EQ(s.read().root_host->pending_collection_delete.collection_id, "c1");
    EXPECT_EQ(s.read().profile.collection_list().size(), 2u);
}

TEST(SidebarView, EnableGitGivesTheCollectionAFolder) {
    Sidebar s;
    ASSERT_TRUE(s.w.click_on("collection-header-c2", pui::MouseButton::Right));
    s.redraw();
    EXPECT_FALSE(s.shown("collection-menu-unlink"));
    ASSERT_TRUE(s.w.click_on("collection-menu-enable-git"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.collection_menu);
    EXPECT_TRUE(s.read().profile.collection_list()[1].source_folder);
    EXPECT_EQ(s.read().status.text, "Git enabled — collection stored in its own folder");
    // Linked now: the linked rows, no Enable Git.
    ASSERT_TRUE(s.w.click_on("collection-header-c2", pui::MouseButton::Right));
    s.redraw();
    EXPECT_TRUE(s.shown("collection-menu-unlink"));
    EXPECT_FALSE(s.shown("collection-menu-enable-git"));
}

TEST(SidebarView, EmptyStatesAndResizeHandle) {
    Sidebar s;
    s.model().layout.sidebar_view = SidebarView::history;
    s.redraw();
    ASSERT_TRUE(s.w.bounds("sidebar-list"));
    s.model().profile.history = {request("h1", "Users"), request("h2", "Orders", "https://api.test/orders")};
    s.redraw();
    auto first = s.w.bounds("history-item-h1"), second = s.w.bounds("history-item-h2");
    ASSERT_TRUE(first && second);
    // 44 px rows, 4 px apart.
    EXPECT_EQ(second->origin.y - first->origin.y, 48);
    EXPECT_TRUE(s.shown("history-item-main-h1"));
    ASSERT_TRUE(s.w.click_on("history-item-delete-h1"));
    s.redraw();
    EXPECT_EQ(s.read().profile.history.size(), 1u);
    s.model().layout.sidebar_collapsed = true;
    ASSERT_TRUE(s.w.click_on("sidebar-resize"));
    EXPECT_FALSE(s.read().layout.sidebar_collapsed);
    EXPECT_EQ(s.read().layout.drag.kind, app::model::DragKind::Sidebar);
}

}  // namespace
}  // namespace ui::sidebar
