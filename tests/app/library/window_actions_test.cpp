// The sidebar's and the runner page's actions as a person takes them in the
// window: runners opened from the sidebar, a request opened from one of
// two runners, a double-click on a delete button, F2 on each kind of
// selection, a folder renamed inside a folder of a linked collection, and a
// new collection whose name is left with Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/library/app_state.h"
#include "app/runner/runner_ops.h"
#include "domain/collection/tree.h"
#include "library_support.h"
#include "library_window.h"

namespace app::library {
namespace {

using namespace testing;

runner::RunResult result(std::string id, std::uint16_t status) {
    runner::RunResult r;
    r.request_id = id;
    r.request_name = std::move(id);
    r.outcome.emplace();
    r.outcome->status = status;
    r.outcome->ok = status < 400;
    return r;
}

void finished_run(runner::RunnerTab& tab, std::vector<runner::RunResult> results) {
    runner::RunState run;
    run.label = "Shop";
    run.total = results.size();
    run.results = std::move(results);
    run.elapsed = std::chrono::milliseconds(5);
    tab.run = std::move(run);
}

std::optional<std::uint16_t> status_of(VelmorApp const& app, std::string const& tab_id) {
    for (auto const& t : app.tabs.tabs)
        if (t.id == tab_id) return t.response ? t.response->status : std::nullopt;
    return std::nullopt;
}

std::size_t place_of(VelmorApp const& app, std::string const& tab_id) {
    for (std::size_t i = 0; i < app.tabs.tabs.size(); ++i)
        if (app.tabs.tabs[i].id == tab_id) return i;
    return app.tabs.tabs.size();
}

// Two runners over one collection with a request tab between them in the
// strip, each with a finished run: a request opened from the one shown takes
// that runner's latest response for it and goes beside that runner, after
// the ones opened from it before, from its rows and from its results; the
// runner further along moves over.
TEST(LibraryWindowRunner, ARequestOpensBesideTheRunnerShownWithItsLatestResponse) {
    LibraryWindow w;
    std::string orders, whole, between;
    std::size_t place = 0;
    w.update([&](VelmorApp& v) {
        v.profile.collections_mut().push_back(collection(
            "shop", "Shop",
            {folder("F", "Orders",
                    {CollectionItem(request("A", "List")), CollectionItem(request("B", "Create"))})}));
        place = v.tabs.tabs.size();
        runner::open_runner_tab(v, "shop", std::string_view("F"));
        v.open_request_tab();
        between = *v.tabs.active_id;
        runner::open_runner_tab(v, "shop", std::nullopt);
        ASSERT_EQ(v.runners.tabs.size(), 2u);
        orders = v.runners.tabs[0].id;
        whole = v.runners.tabs[1].id;
        finished_run(v.runners.tabs[0], {result("A", 201), result("A", 202), result("B", 404)});
        finished_run(v.runners.tabs[1], {result("A", 500)});
        v.activate_runner_tab(orders);
    });
    auto const runner = [&](std::string const& id) -> runner::RunnerTab const& {
        return w.get().runners.tabs[id == orders ? 0 : 1];
    };

    ASSERT_TRUE(w.press("runner-open-A"));
    auto const first = *w.get().tabs.active_id;
    EXPECT_EQ(w.get().active_tab().saved_request_id, "A");
    EXPECT_EQ(status_of(w.get(), first), 202);
    EXPECT_EQ(runner(orders).opened_request_tab_ids, std::vector<std::string>{first});
    EXPECT_TRUE(runner(whole).opened_request_tab_ids.empty());

    w.update([&](VelmorApp& v) {
        v.activate_runner_tab(orders);
        v.runners.tabs[0].results_shown = true;
    });
    ASSERT_TRUE(w.press("runner-result-B"));
    auto const second = *w.get().tabs.active_id;
    EXPECT_EQ(w.get().active_tab().saved_request_id, "B");
    EXPECT_EQ(status_of(w.get(), second), 404);
    EXPECT_EQ(runner(orders).opened_request_tab_ids, (std::vector<std::string>{first, second}));
    EXPECT_TRUE(runner(whole).opened_request_tab_ids.empty());

    auto const& v = w.get();
    EXPECT_EQ(place_of(v, first), place);
    EXPECT_EQ(place_of(v, second), place + 1);
    EXPECT_EQ(place_of(v, between), place + 2);
    EXPECT_EQ(runner(orders).strip_index, place);
    EXPECT_EQ(runner(whole).strip_index, place + 3);
}

// The play button on a collection's row and Run in a folder's menu open a
// runner over it and show it.
TEST(LibraryWindowRunner, TheSidebarOpensARunnerOverTheCollectionOrFolder) {
    struct Case {
        char const* name;
        std::function<void(LibraryWindow&)> run;
        std::optional<std::string> folder;
    } const cases[] = {
        {"the collection's play button",
         [](LibraryWindow& w) { ASSERT_TRUE(w.press("run-collection-shop")); }, std::nullopt},
        {"a folder's menu",
         [](LibraryWindow& w) {
             ASSERT_TRUE(w.press("folder-header-F", pui::MouseButton::Right));
             ASSERT_TRUE(w.press("folder-menu-run"));
         },
         "F"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        w.update([](VelmorApp& v) {
            v.profile.collections_mut().push_back(
                collection("shop", "Shop", {folder("F", "Orders", {CollectionItem(request("A", "List"))})}));
            v.layout.sidebar_view = domain::persistence::SidebarView::collections;
            v.layout.expanded_collections.insert("shop");
        });
        c.run(w);
        auto const& runners = w.get().runners;
        ASSERT_EQ(runners.tabs.size(), 1u);
        EXPECT_EQ(runners.tabs[0].collection_id, "shop");
        EXPECT_EQ(runners.tabs[0].folder_id, c.folder);
        EXPECT_EQ(runners.active_id, runners.tabs[0].id);
    }
}

// The collection "Shop" of the requests A, B and C, one row each, open in
// the Collections view.
struct ShopOfThree : LibraryWindow {
    ShopOfThree() {
        update([](VelmorApp& v) {
            v.profile.collections_mut().push_back(
                collection("shop", "Shop",
                           {CollectionItem(request("A", "List")), CollectionItem(request("B", "Create")),
                            CollectionItem(request("C", "Remove"))}));
            v.layout.sidebar_view = domain::persistence::SidebarView::collections;
            v.layout.expanded_collections.insert("shop");
        });
    }
    bool held(std::string const& id) {
        auto const& list = get().profile.collection_list();
        auto const shop = std::ranges::find_if(list, [](auto const& c) { return c.id == "shop"; });
        return shop != list.end() && domain::collection::find_request_by_id(shop->items, id) != nullptr;
    }
};

// A row's delete button takes the rest of a double-click for nothing, also
// when the last delete was longer ago than a double-click, and a row that
// slid under the pointer since the last delete is spared.
TEST(LibraryWindowDelete, TheSecondPressOfADoubleClickDeletesNothing) {
    ShopOfThree w;
    auto const held = [&](std::string const& id) { return w.held(id); };
    auto const later = [&](int ms) { w.ui.advance_clock(std::chrono::milliseconds(ms)); };

    ASSERT_TRUE(w.press("collection-item-delete-A"));
    EXPECT_FALSE(held("A"));
    later(300);
    // C moved up a row when A went.
    ASSERT_TRUE(w.press("collection-item-delete-C"));
    EXPECT_TRUE(held("C"));
    later(300);
    ASSERT_TRUE(w.press("collection-item-delete-C"));
    EXPECT_TRUE(held("C"));
    later(600);
    ASSERT_TRUE(w.press("collection-item-delete-C"));
    EXPECT_FALSE(held("C"));
    EXPECT_TRUE(held("B"));
}

// The same decided by when the presses happened, not when a slowed loop
// got to them: a press soon after the last delete, handled long after it,
// spares the row that slid under the pointer; one pressed past the
// double-click time deletes it.
TEST(LibraryWindowDelete, APressHandledLateCountsFromWhenItWasPressed) {
    using std::chrono::milliseconds;
    struct Case {
        char const* name;
        milliseconds pressed, handled;
        bool deleted;
    } const cases[] = {
        {"pressed soon, handled late", milliseconds(120), milliseconds(2000), false},
        {"pressed soon, handled at once", milliseconds(120), milliseconds(120), false},
        {"pressed late, handled late", milliseconds(700), milliseconds(2000), true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ShopOfThree w;
        auto const first = w.ui.dispatcher->now();
        ASSERT_TRUE(w.press_at("collection-item-delete-A", first));
        ASSERT_FALSE(w.held("A"));
        w.ui.advance_clock(c.handled);
        // C moved up a row when A went.
        ASSERT_TRUE(w.press_at("collection-item-delete-C", first + c.pressed));
        EXPECT_EQ(w.held("C"), !c.deleted);
        EXPECT_TRUE(w.held("B"));
    }
}

// F2 renames what the open menu is on, else the row of the active tab; the
// menu closes.
TEST(LibraryWindowKeys, F2RenamesTheMenusItemOrTheActiveRow) {
    struct Case {
        char const* name;
        std::function<void(LibraryWindow&)> select;
        char const* collection;
        char const* folder;
        char const* request;
    } const cases[] = {
        {"the collection's menu",
         [](LibraryWindow& w) { ASSERT_TRUE(w.press("collection-header-shop", pui::MouseButton::Right)); },
         "shop", nullptr, nullptr},
        {"a folder's menu",
         [](LibraryWindow& w) { ASSERT_TRUE(w.press("folder-header-F", pui::MouseButton::Right)); }, nullptr,
         "F", nullptr},
        {"a folder's menu while a row is active",
         [](LibraryWindow& w) {
             ASSERT_TRUE(w.press("collection-item-main-A"));
             ASSERT_TRUE(w.press("folder-header-F", pui::MouseButton::Right));
         },
         nullptr, "F", nullptr},
        {"a request's menu",
         [](LibraryWindow& w) { ASSERT_TRUE(w.press("collection-item-main-B", pui::MouseButton::Right)); },
         nullptr, nullptr, "B"},
        {"the active row", [](LibraryWindow& w) { ASSERT_TRUE(w.press("collection-item-main-A")); }, nullptr,
         nullptr, "A"},
        {"nothing", [](LibraryWindow&) {}, nullptr, nullptr, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        w.update([](VelmorApp& v) {
            v.profile.collections_mut().push_back(
                collection("shop", "Shop",
                           {folder("F", "Orders", {CollectionItem(request("A", "List"))}),
                            CollectionItem(request("B", "Create"))}));
            v.layout.sidebar_view = domain::persistence::SidebarView::collections;
            v.layout.expanded_collections.insert({"shop", "F"});
        });
        c.select(w);
        w.keys("f2");
        auto const& v = w.get();
        auto const& side = sidebar_state(v);
        auto const named = [](char const* id) { return id ? std::optional<std::string>(id) : std::nullopt; };
        auto const target = [](auto const& rename) {
            return rename ? std::optional(rename->item_id) : std::nullopt;
        };
        EXPECT_EQ(v.rename.collection_id, named(c.collection));
        EXPECT_EQ(target(side.folder_rename), named(c.folder));
        EXPECT_EQ(target(side.request_rename), named(c.request));
        if (c.folder) {
            EXPECT_EQ(v.boxes.folder_rename, "Orders");
        }
        // The menu gives way to the name's field.
        EXPECT_FALSE(v.transient.collection_menu);
        EXPECT_FALSE(v.transient.folder_menu);
        EXPECT_FALSE(v.transient.request_menu);
    }
}

// A folder renamed inside another folder of a linked collection moves there
// on disk, with its request; the folder beside it keeps its place.
TEST(LibraryWindowRename, AFolderInAFolderOfALinkedCollectionMovesWithinItsParent) {
    auto const linked = [](fs::path const& root) { return root / "user" / "team"; };
    LibraryWindow w([&](fs::path const& root) {
        storage::load_testing::put_linking_profile(root, linked(root));
        auto const put = [&](std::string const& path, std::string const& text) {
            storage::load_testing::put_file(linked(root) / path, text);
        };
        put("opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Team\n");
        put("admin/folder.yml", "info:\n  name: Admin\n  type: folder\n  seq: 1\n");
        put("admin/old/folder.yml", "info:\n  name: Old\n  type: folder\n  seq: 1\n");
        put("admin/old/list.yml",
            "info:\n  name: List\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: https://x.test/\n");
        put("archive/folder.yml", "info:\n  name: Archive\n  type: folder\n  seq: 2\n");
    });
    auto const folder = linked(w.root());
    w.update([](VelmorApp& v) {
        v.layout.sidebar_view = domain::persistence::SidebarView::collections;
        v.layout.expanded_collections.insert({"l1", "oc-folder-admin"});
    });
    ASSERT_TRUE(w.press("folder-header-oc-folder-admin/old", pui::MouseButton::Right));
    ASSERT_TRUE(w.press("folder-menu-rename"));
    w.keys("shift-a r c h i v e");
    w.keys("enter");
    w.writer->flush();

    auto const& team = w.get().profile.collection_list();
    auto const l1 = std::ranges::find_if(team, [](auto const& c) { return c.id == "l1"; });
    ASSERT_NE(l1, team.end());
    auto const* renamed = domain::collection::find_folder(l1->items, "oc-folder-admin/archive");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "Archive");
    EXPECT_TRUE(fs::exists(folder / "admin/archive/list.yml"));
    EXPECT_FALSE(fs::exists(folder / "admin/old/list.yml"));
    EXPECT_TRUE(fs::exists(folder / "archive/folder.yml"));
    EXPECT_FALSE(fs::exists(folder / "archive/list.yml"));
    EXPECT_FALSE(fs::exists(folder / "archive-1"));
}

// A new collection whose name is left with Escape keeps the name it came
// with and gets its folder on disk, as one named with Enter does.
TEST(LibraryWindowNewCollection, EscapeOnTheNameStillWritesItsFolder) {
    LibraryWindow w;
    w.update([](VelmorApp& v) { v.layout.sidebar_view = domain::persistence::SidebarView::collections; });
    auto const list = w.window->bounds("collections-list");
    ASSERT_TRUE(list);
    w.window->click({list->origin.x + 20, list->origin.y + list->size.height - 10}, pui::MouseButton::Right);
    ASSERT_TRUE(w.press("collections-menu-new"));
    ASSERT_TRUE(w.get().rename.collection_id);
    auto const id = *w.get().rename.collection_id;
    w.keys("escape");
    w.writer->flush();
    EXPECT_FALSE(w.get().rename.collection_id);
    auto const& made = w.get().profile.collection_list().back();
    EXPECT_EQ(made.id, id);
    ASSERT_TRUE(made.source_folder);
    EXPECT_TRUE(fs::exists(*made.source_folder / "opencollection.yml")) << made.source_folder->string();
}

}  // namespace
}  // namespace app::library
