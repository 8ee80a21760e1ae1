// The sidebar drawn headless: the switcher, rows by element id, run
// buttons, the row menus, renames, the resize handle and the empty states.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_support.h"
#include "app/library/runner_link.h"
#include "app/linked_watcher/linked_collections.h"
#include "domain/collection/tree.h"
#include "domain/request_url/split.h"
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
    m.profile.history.edit(2).name = "Old orders";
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

// While the collections load, a header shows a spinner in place of its run
// button and none of its rows; a header being renamed does not fold.
TEST(SidebarView, HeaderWhileLoadingAndWhileRenamed) {
    Sidebar s;
    auto svgs = [&] {
        std::vector<std::string> out;
        for (auto const* p : s.w.scene().all<pui::SvgPrimitive>()) out.push_back(p->path);
        return out;
    };
    EXPECT_EQ(std::ranges::count(svgs(), "icons/loader-circle.svg"), 0);
    s.model().saves.collections_loading = true;
    s.redraw();
    EXPECT_TRUE(s.shown("collection-header-c1"));
    EXPECT_FALSE(s.shown("run-collection-c1"));
    EXPECT_FALSE(s.shown("collection-item-r2"));
    EXPECT_EQ(std::ranges::count(svgs(), "icons/loader-circle.svg"), 2);
    s.model().saves.collections_loading = false;
    s.model().rename.collection_id = "c1";
    s.model().rename.text = "Payments";
    s.redraw();
    auto header = s.w.bounds("collection-header-c1");
    ASSERT_TRUE(header);
    // On its folder icon, clear of the name field.
    s.w.click({header->origin.x + 12, header->center().y});
    s.redraw();
    EXPECT_TRUE(s.read().layout.expanded_collections.contains("c1"));
    s.model().rename.collection_id.reset();
    s.redraw();
    ASSERT_TRUE(s.w.click_on("collection-header-c1"));
    EXPECT_FALSE(s.read().layout.expanded_collections.contains("c1"));
}

// What a request row's two lines read, by its name, its last response, the
// labelling setting and the age setting.
TEST(SidebarView, RequestRowTexts) {
    struct Case {
        char const* name;
        std::optional<std::uint16_t> status;
        bool failed;
        bool by_endpoint;
        bool five_minutes_old;
        // "@" stands for the request's endpoint label.
        char const* label;
        char const* second;
    };
    Case const cases[] = {
        {"List users", std::nullopt, false, false, false, "List users", "@"},
        {"List users", 200, false, false, false, "List users", "200"},
        {"List users", 500, true, false, false, "List users", "Failed"},
        {"List users", 200, false, true, false, "@", "List users \u00b7 200"},
        {"List users", std::nullopt, false, true, false, "@", "List users"},
        {"New Request", std::nullopt, false, false, false, "@", ""},
        {"New Request", 404, false, false, false, "@", "404"},
        {"List users", std::nullopt, false, false, true, "List users", "@ \u00b7 5m ago"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " status " << c.status.value_or(0) << " by endpoint "
                                        << c.by_endpoint << " aged " << c.five_minutes_old);
        Sidebar s;
        auto& m = s.model();
        auto r = request("h1", c.name);
        if (c.status || c.failed) {
            r.response = domain::response::ParkedResponse{};
            r.response->status = c.status;
            if (c.failed) r.response->error = "refused";
        }
        if (c.five_minutes_old) {
            auto const now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            r.timestamp = static_cast<std::uint64_t>(now.count()) - 5 * 60 * 1000 - 500;
        }
        m.settings.show_sidebar_age = c.five_minutes_old;
        m.settings.label_requests_by_endpoint = c.by_endpoint;
        auto const endpoint = r.endpoint_label;
        ASSERT_FALSE(endpoint.empty());
        auto expand = [&](std::string text) {
            if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, endpoint);
            return text;
        };
        m.profile.history = {r};
        m.layout.sidebar_view = SidebarView::history;
        s.redraw();
        auto const row = s.w.bounds("history-item-h1");
        ASSERT_TRUE(row);
        std::vector<std::string> lines;
        for (auto const* t : s.w.scene().all<pui::TextPrimitive>())
            if (row->contains(t->origin) && t->text != "GET" && !t->text.empty()) lines.push_back(t->text);
        std::vector<std::string> want{expand(c.label)};
        if (*c.second) want.push_back(expand(c.second));
        EXPECT_EQ(lines, want);
    }
}

// A request saved from its URL as typed, with the query rows typing gives:
// its row's label, and the text its rename opens with, spell the URL so,
// placeholders, spaces and other letters unescaped, whether or not it
// parses.
TEST(SidebarView, RequestLabelAndRenameTextSpellTheUrlAsTyped) {
    struct Case {
        char const* name;
        char const* url;
        char const* label;
    } const cases[] = {
        {"a variable host, braced query values", "{{base}}/json?who={{who}}&e=1",
         "{{base}}/json?who={{who}}&e=1"},
        {"a braced query value", "http://127.0.0.1:8080/json?who={{who}}&e=1", "/json"},
        {"a braced path", "https://api.test/users/{{id}}", "/users/{{id}}"},
        {"spaces", "https://api.test/a b?q=a b", "/a b"},
        {"spaces, a variable host", "{{base}}/a b?q=a b", "{{base}}/a b?q=a b"},
        {"other letters", "https://api.test/caf\u00e9?city=Z\u00fcrich", "/caf\u00e9"},
        {"other letters, a variable host", "{{base}}/caf\u00e9?city=Z\u00fcrich",
         "{{base}}/caf\u00e9?city=Z\u00fcrich"},
        {"a plain URL", "https://api.test/v1/items?page=2", "/v1/items"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sidebar s;
        auto& m = s.model();
        m.layout.sidebar_width = 800;
        domain::request::RequestState typed;
        typed.url = c.url;
        typed.params = domain::request_url::split_request_url(c.url).params;
        m.profile.collections_mut() = {collection(
            "c1", "Payments",
            {CollectionItem(domain::collection::SavedRequest::make("r9", "New Request", typed, 0))})};
        m.layout.expanded_collections = {"c1"};
        s.redraw();
        auto const row = s.w.bounds("collection-item-r9");
        ASSERT_TRUE(row);
        std::vector<std::string> lines;
        for (auto const* t : s.w.scene().all<pui::TextPrimitive>())
            if (row->contains(t->origin) && t->text != "GET" && !t->text.empty()) lines.push_back(t->text);
        EXPECT_EQ(lines, std::vector<std::string>{c.label});
        app::library::begin_rename_request(m, "c1", "r9");
        EXPECT_EQ(s.read().boxes.request_rename, c.label);
    }
}

// Methods are compared as written: a lower-case "post" is coloured as GET
// is; a right press on a history row opens no request menu.
TEST(SidebarView, HistoryRowBadgeAndRightPress) {
    Sidebar s;
    auto& m = s.model();
    m.profile.history = {request("h1", "A", "https://api.test/a", "GET"),
                         request("h2", "B", "https://api.test/b", "post"),
                         request("h3", "C", "https://api.test/c", "POST")};
    m.layout.sidebar_view = SidebarView::history;
    s.redraw();
    std::map<std::string, pui::Hsla> colour;
    for (auto const* t : s.w.scene().all<pui::TextPrimitive>())
        if (!t->runs.empty()) colour[t->text] = t->runs.front().color;
    ASSERT_TRUE(colour.contains("GET") && colour.contains("post") && colour.contains("POST"));
    EXPECT_EQ(colour["post"], colour["GET"]);
    EXPECT_NE(colour["POST"], colour["GET"]);
    ASSERT_TRUE(s.w.click_on("history-item-main-h1", pui::MouseButton::Right));
    s.redraw();
    EXPECT_FALSE(s.read().transient.request_menu);
}

// A press on a history or favourite row marks it; its delete button takes
// the row and the mark away.
TEST(SidebarView, DeletingTheMarkedRowClearsTheMark) {
    struct Case {
        SidebarView view;
        char const* prefix;
    } const cases[] = {{SidebarView::history, "history-item"}, {SidebarView::collections, "favorite-item"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.prefix);
        Sidebar s;
        auto& m = s.model();
        m.profile.history = {request("h1", "A", "https://api.test/a"),
                             request("h2", "B", "https://api.test/b")};
        m.profile.favorites = {request("v1", "F", "https://api.test/f"),
                               request("v2", "G", "https://api.test/g")};
        m.layout.expanded_collections.insert("__favorites__");
        m.layout.sidebar_view = c.view;
        s.redraw();
        std::string const p = c.prefix;
        std::string const id = c.view == SidebarView::history ? "h2" : "v2";
        ASSERT_TRUE(s.w.click_on(p + "-main-" + id));
        s.redraw();
        EXPECT_EQ(s.read().sidebar_highlight, id);
        ASSERT_TRUE(s.w.click_on(p + "-delete-" + id));
        s.redraw();
        EXPECT_FALSE(s.shown(p + "-" + id));
        EXPECT_FALSE(s.read().sidebar_highlight);
    }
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
    // The collection menu offers the linked rows only for a linked
    // collection; it opens beside the request menu.
    ASSERT_TRUE(s.w.click_on("collection-header-c1", pui::MouseButton::Right));
    s.redraw();
    EXPECT_TRUE(s.shown("collection-context-menu"));
    EXPECT_TRUE(s.read().transient.request_menu);
    EXPECT_FALSE(s.shown("collection-menu-reload"));
    ASSERT_TRUE(s.w.click_on("collection-menu-delete"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.collection_menu);
    EXPECT_EQ(s.read().root_host->pending_collection_delete.collection_id, "c1");
    EXPECT_EQ(s.read().profile.collection_list().size(), 2u);
}

// The folder menu's rows as pressed in the window; a press on the menu
// between its rows keeps it open.
TEST(SidebarView, FolderMenuRows) {
    Sidebar s;
    auto open_menu = [&] {
        ASSERT_TRUE(s.w.click_on("folder-header-f1", pui::MouseButton::Right));
        s.redraw();
        ASSERT_TRUE(s.read().transient.folder_menu);
    };
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto const* t : s.w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
        return out;
    };
    open_menu();
    EXPECT_EQ(std::ranges::count(texts(), "Ctrl+Delete"), 1);
    auto const menu = *s.w.bounds("folder-context-menu");
    for (auto button : {pui::MouseButton::Left, pui::MouseButton::Right}) {
        s.w.click({menu.origin.x + 2, menu.origin.y + 2}, button);
        s.redraw();
        EXPECT_TRUE(s.read().transient.folder_menu);
    }

    // New Folder twice: two children named alike, each renamed as it comes.
    for (int round = 0; round < 2; ++round) {
        open_menu();
        ASSERT_TRUE(s.w.click_on("folder-menu-new-folder"));
        s.redraw();
        EXPECT_FALSE(s.read().transient.folder_menu);
        auto const& f1 = *s.read().profile.collection_list()[0].items[0].folder();
        ASSERT_EQ(f1.children.size(), static_cast<std::size_t>(2 + round));
        auto const& newest = *f1.children.back().folder();
        EXPECT_EQ(newest.name, "New Folder");
        ASSERT_TRUE(app::library::sidebar_state(s.read()).folder_rename);
        EXPECT_EQ(app::library::sidebar_state(s.read()).folder_rename->item_id, newest.id);
    }
    app::library::commit_folder_rename(s.model());

    open_menu();
    ASSERT_TRUE(s.w.click_on("folder-menu-variables"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.folder_menu);
    EXPECT_TRUE(s.read().layout.env_panel_open);
    EXPECT_EQ(s.read().layout.env_editing_id, "__folder__:c1:f1");
    EXPECT_EQ(s.read().status.text, "Folder variables: Refunds");

    open_menu();
    ASSERT_TRUE(s.w.click_on("folder-menu-delete"));
    s.redraw();
    EXPECT_FALSE(s.read().transient.folder_menu);
    EXPECT_FALSE(s.shown("folder-header-f1"));
    EXPECT_EQ(s.read().status.text, "Deleted folder");
    EXPECT_FALSE(domain::collection::find_folder(s.read().profile.collection_list()[0].items, "f1"));
}

// The collection menu's rows, in order, by whether the collection has a
// folder of its own, whether it is the project and which view is shown.
TEST(SidebarView, CollectionMenuRowsByState) {
    struct Case {
        char const* name;
        bool linked;
        bool is_project;
        SidebarView view;
        std::vector<std::string> rows;
        char const* project_label;
    };
    std::vector<Case> const cases = {
        {"profile collection",
         false,
         false,
         SidebarView::collections,
         {"new-folder", "project", "variables", "enable-git", "rename", "delete"},
         "Open as project"},
        {"linked collection",
         true,
         false,
         SidebarView::collections,
         {"new-folder", "project", "variables", "reveal", "reload", "unlink", "rename", "delete"},
         "Open as project"},
        {"the project",
         false,
         true,
         SidebarView::collections,
         {"new-folder", "project", "variables", "enable-git", "rename", "delete"},
         "Show in Project Tab"},
        {"in the project view",
         true,
         true,
         SidebarView::project,
         {"new-folder", "variables", "reveal", "reload", "unlink", "rename", "delete"},
         nullptr},
    };
    std::string const all[] = {"new-folder", "project",    "variables", "reveal", "reload",
                               "unlink",     "enable-git", "rename",    "delete"};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sidebar s;
        auto& m = s.model();
        if (c.linked) m.profile.collections_mut()[0].source_folder = std::filesystem::path("/tmp/payments");
        if (c.is_project) m.layout.project_collection_id = "c1";
        m.layout.sidebar_view = c.view;
        m.transient.collection_menu = app::model::CollectionMenu{"c1", {100, 100}};
        s.redraw();
        EXPECT_FLOAT_EQ(s.w.bounds("collection-context-menu")->size.width, 180.f);
        std::vector<std::pair<float, std::string>> shown;
        for (auto const& row : all)
            if (auto b = s.w.bounds(("collection-menu-" + row).c_str())) shown.emplace_back(b->origin.y, row);
        std::ranges::sort(shown);
        std::vector<std::string> order;
        for (auto const& [y, row] : shown) order.push_back(row);
        EXPECT_EQ(order, c.rows);
        if (c.project_label) {
            bool found = false;
            for (auto const* t : s.w.scene().all<pui::TextPrimitive>()) found |= t->text == c.project_label;
            EXPECT_TRUE(found) << c.project_label;
        }
    }
}

// A menu left open on a collection that has gone: Rename changes nothing and
// leaves it open; the folder menu is 160 wide.
TEST(SidebarView, MenusOnAGoneCollection) {
    Sidebar s;
    s.model().transient.collection_menu = app::model::CollectionMenu{"gone", {100, 100}};
    s.redraw();
    ASSERT_TRUE(s.w.click_on("collection-menu-rename"));
    s.redraw();
    EXPECT_TRUE(s.read().transient.collection_menu);
    EXPECT_FALSE(s.read().rename.collection_id);
    s.model().transient.collection_menu.reset();
    s.model().transient.folder_menu = app::model::FolderMenu{"c1", "f1", {100, 100}};
    s.redraw();
    EXPECT_FLOAT_EQ(s.w.bounds("folder-context-menu")->size.width, 160.f);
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

// The scrollbar's thumb at points of its fades: the last part of a
// fade-out, under half an 8-bit step of the thumb's colour, already shows
// the fade's end (so that it changes no frame any more); the rest of a fade,
// the end of a fade-in too, shows its value of the moment.
TEST(SidebarView, TheScrollbarFadeEndsWhereItsRestChangesNoPixel) {
    using namespace std::chrono_literals;
    Sidebar s;
    auto& m = s.model();
    for (int i = 0; i < 40; ++i)
        m.profile.collections_mut().push_back(collection("more-" + std::to_string(i), "More"));
    auto& fade = app::library::sidebar_state(m).scrollbar_tween;
    // The thumb's alpha as drawn; none when no thumb is drawn.
    auto thumb = [&]() -> std::optional<float> {
        s.redraw();
        auto bar = s.w.bounds("sidebar-collections-scrollbar");
        if (!bar) return std::nullopt;
        for (auto const* q : s.w.window().scene().all<pui::QuadPrimitive>())
            if (q->bounds.size.width == 6 && bar->contains(q->bounds.origin) &&
                !q->background.is_transparent())
                return q->background.a;
        return std::nullopt;
    };
    fade = {std::nullopt, 1, 1};
    auto const shown = thumb();
    ASSERT_TRUE(shown);
    struct Case {
        char const* what;
        float from, to;
        pui::Duration since;        // the fade's start, before now
        std::optional<float> want;  // none: no thumb drawn
        bool exact;                 // else only unlike the thumb at rest
    };
    auto at = [](double seconds) {
        return std::chrono::duration_cast<pui::Duration>(std::chrono::duration<double>(seconds));
    };
    Case const cases[] = {
        {"fade-in, 99.9% through", 0, 1, at(0.3996), *shown, false},
        {"fade-in, half way", 0, 1, at(0.2), *shown, false},
        {"fade-out, 99.9% through", 1, 0, at(0.3996), std::nullopt, true},
        {"fade-out, still held", 1, 0, -at(0.5), *shown, true},
        {"fade-out, half way", 1, 0, at(0.2), *shown, false},
    };
    for (auto const& c : cases) {
        auto const now = s.t.app->dispatcher().now();
        fade = {now - c.since, c.from, c.to};
        auto got = thumb();
        if (!c.want) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        if (c.exact)
            EXPECT_EQ(*got, *c.want) << c.what;
        else
            EXPECT_NE(*got, *shown) << c.what;
    }
}

// An entry pushed on top of the history while the list shows its start is
// drawn at the top, above the entries that were there.
TEST(SidebarView, ANewHistoryEntryIsDrawnOnTop) {
    Sidebar s;
    s.model().layout.sidebar_view = SidebarView::history;
    s.model().profile.history = {request("h1", "Users")};
    s.redraw();
    ASSERT_TRUE(s.shown("history-item-h1"));
    auto& history = s.model().profile.history;
    history.insert(history.begin(), request("h2", "Orders", "https://api.test/orders"));
    s.redraw();
    auto top = s.w.bounds("history-item-h2"), below = s.w.bounds("history-item-h1");
    ASSERT_TRUE(top && below);
    EXPECT_LT(top->origin.y, below->origin.y);
}

// The file manager is whatever "xdg-open" the PATH finds: here a script
// that notes its arguments and ends with the case's status.
struct FileManagerOnPath {
    std::filesystem::path bin;
    std::optional<std::string> old_path;
    explicit FileManagerOnPath(std::optional<int> exit_code) {
        bin = std::filesystem::temp_directory_path() / ("velmor-reveal-" + std::to_string(::getpid()));
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        if (exit_code) {
            auto const script = bin / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (bin / "args").string()
                                  << "\"\nexit " << *exit_code << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        if (char const* p = std::getenv("PATH")) old_path = p;
        ::setenv("PATH", bin.c_str(), 1);
    }
    ~FileManagerOnPath() {
        if (old_path)
            ::setenv("PATH", old_path->c_str(), 1);
        else
            ::unsetenv("PATH");
        std::filesystem::remove_all(bin);
    }
    std::string args() const {
        std::ifstream in(bin / "args");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Reveal in File Manager, pressed in the collection menu of a linked
// collection: the folder goes to the file manager, and its answer decides
// the message; the menu closes either way.
TEST(SidebarView, RevealHandsTheFolderToTheFileManagerAndSaysHowItWent) {
    struct Case {
        char const* name;
        std::optional<int> exit_code;  // none: no file manager on the PATH
        char const* status;
        bool error;
    };
    Case const cases[] = {
        {"opened", 0, "Revealed collection in file manager", false},
        {"refused", 4, "Could not open file manager", true},
        {"missing", std::nullopt, "Could not open file manager", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sidebar s;
        auto const folder = std::filesystem::temp_directory_path() / "velmor-reveal-payments";
        s.model().profile.collections_mut()[0].source_folder = folder;
        FileManagerOnPath manager(c.exit_code);
        ASSERT_TRUE(s.w.click_on("collection-header-c1", pui::MouseButton::Right));
        s.redraw();
        ASSERT_TRUE(s.w.click_on("collection-menu-reveal"));
        s.t.run_until_parked();
        s.redraw();
        EXPECT_FALSE(s.read().transient.collection_menu);
        EXPECT_EQ(s.read().status.text, c.status);
        EXPECT_EQ(s.read().status.is_error, c.error);
        if (c.exit_code) {
            EXPECT_EQ(manager.args(), folder.string() + "\n");
        }
    }
    // Without a folder there is nothing to show.
    Sidebar s;
    FileManagerOnPath manager(0);
    s.t.app->update(s.app, [](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
        app::linked_watcher::reveal_collection_folder(v, "c2", cx);
    });
    s.t.run_until_parked();
    EXPECT_EQ(s.read().status.text, "Collection folder not found");
    EXPECT_TRUE(s.read().status.is_error);
    EXPECT_EQ(manager.args(), "");
}

}  // namespace
// A row's menu opened over the list takes the pointer off it, and a press
// on the menu's row puts it back: the scrollbar's fade takes each new
// target. The press that opens the menu, handled whole before a frame as
// the window's loop does, builds one frame: the thumb shows the same until
// the fade moves.
TEST(SidebarView, AMenuOverTheListBuildsOneFramePerPress) {
    Sidebar s;
    auto& m = s.model();
    for (int i = 0; i < 40; ++i)
        m.profile.collections_mut().push_back(collection("more-" + std::to_string(i), "More"));
    s.redraw();
    auto const& fade = app::library::sidebar_state(m).scrollbar_tween;
    auto& window = s.w.window();
    // The frames built until the window asks for none.
    auto press = [&](pui::Point at, pui::MouseButton button) {
        window.dispatch_mouse_down({button, at, {}, 1});
        window.dispatch_mouse_up({button, at, {}, 1});
        s.t.run_until_parked();
        int frames = 0;
        for (; window.is_dirty() && frames < 5; ++frames) window.draw();
        return frames;
    };
    auto header = s.w.center("collection-header-c1");
    ASSERT_TRUE(header);
    s.w.mouse_move(*header);
    EXPECT_EQ(fade.to, 1);
    EXPECT_EQ(press(*header, pui::MouseButton::Right), 1);
    ASSERT_TRUE(s.read().transient.collection_menu);
    EXPECT_EQ(fade.to, 0);
    auto rename = s.w.center("collection-menu-rename");
    ASSERT_TRUE(rename);
    s.w.mouse_move(*rename);
    press(*rename, pui::MouseButton::Left);
    EXPECT_TRUE(s.read().rename.collection_id);
    EXPECT_FALSE(s.read().transient.collection_menu);
    EXPECT_EQ(fade.to, 1);
}

}  // namespace ui::sidebar
