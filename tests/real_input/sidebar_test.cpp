// The sidebar under a real pointer and keyboard: the git panel opened from
// the status bar and left again by each way back to the collections (its
// own button, the sidebar button, Ctrl+B), or to the collapsed sidebar it
// was opened from; the sidebar folded with Ctrl+B, still folded after a
// restart; an empty folder made with New Folder, still in the sidebar after
// a restart; and the mark of a picked request dropped by folding.
#include <cstdlib>
#include <fstream>

#include "app/collection_git/panel/panel_ops.h"
#include "app/library/app_state.h"
#include "real_steps.h"
#include "ui/sidebar/drag_card.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

bool collections_shown(RealWindow& w) { return w.bounds("collections-list").has_value(); }

bool open_git_panel(RealWindow& w) {
    if (!w.click("collection-git-toggle-button")) return false;
    return w.wait_for([&] { return !collections_shown(w) && w.model().git_panel_visible(); }, 5s);
}

TEST_F(RealInput, TheGitPanelGivesTheCollectionsBack) {
    auto& w = *this->w;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    ASSERT_TRUE(collections_shown(w));

    struct Way {
        char const* name;
        std::function<void()> back;
    };
    // The git button pressed again ("Hide Git") gives the collections back,
    // as do the sidebar button and its shortcut, Ctrl+B.
    Way const ways[] = {
        {"the git button", [&] { w.click("collection-git-toggle-button"); }},
        {"the sidebar button", [&] { w.click("sidebar-toggle-button"); }},
        {"Ctrl+B", [&] { w.tap("ctrl+b"); }},
    };
    for (auto const& way : ways) {
        ASSERT_TRUE(open_git_panel(w))
            << "the git button did not open the git panel (before " << way.name << ")";
        way.back();
        EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s))
            << way.name << " did not bring the collections back";
        if (std::string_view(way.name) == "the git button")
            if (auto img = w.read_back()) RealWindow::save_png("real-input-hide-git", *img);
        if (!collections_shown(w)) {
            if (auto img = w.read_back()) RealWindow::save_png("real-input-git-trapped", *img);
            // Out of the trap for the next way, as a user might not be.
            return;
        }
    }
    // Opened from a collapsed sidebar, the git panel goes as it came: the
    // place closes again, and the sidebar button brings the collections.
    w.tap("ctrl+b");
    ASSERT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().git_panel_visible(); }, 5s));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    EXPECT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s));
    w.click("sidebar-toggle-button");
    EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s));
}

// With the caret in a new tab's URL, Ctrl+B still gives the collections
// back from the git panel, and then folds the sidebar.
TEST_F(RealInput, CtrlBLeavesTheGitPanelWhileTheUrlHoldsTheCaret) {
    auto& w = *this->w;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    ASSERT_TRUE(collections_shown(w));
    ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::Url); }, 5s));
    w.type("http://x.y/a");
    ASSERT_TRUE(open_git_panel(w));
    w.tap("ctrl+b");
    EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s)) << "Ctrl+B left the git panel open";
    w.tap("ctrl+b");
    EXPECT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s)) << "Ctrl+B did not fold";
}

// Ctrl+B folds, unfolds and folds the sidebar again, each a save of the
// layout alone; the next start opens with the sidebar folded.
TEST_F(RealInput, AFoldedSidebarIsFoldedAfterARestart) {
    {
        auto& w = *this->w;
        ASSERT_FALSE(request_row(w, "List orders").empty());
        ASSERT_TRUE(collections_shown(w));
        for (bool const folded : {true, false, true}) {
            ASSERT_TRUE(w.tap("ctrl+b"));
            ASSERT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed == folded; }, 5s));
        }
        ASSERT_TRUE(quit_by_keys());
    }
    start();
    auto& w = *this->w;
    EXPECT_TRUE(w.model().layout.sidebar_collapsed) << "the sidebar opened unfolded after the restart";
    EXPECT_TRUE(w.wait_for([&] { return !collections_shown(w); }, 5s));
    if (auto img = w.read_back()) RealWindow::save_png("real-input-sidebar-folded-after-restart", *img);
    ASSERT_TRUE(w.tap("ctrl+b"));
    EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s)) << "Ctrl+B did not unfold the sidebar";
}

// The folder made by New Folder and named with Enter has no requests yet;
// after a restart it is still in the sidebar, in the same place.
TEST_F(RealInput, AnEmptyFolderIsStillThereAfterARestart) {
    // The collections in their order, and the items of "Orders API" in theirs.
    auto names = [](RealWindow& w) {
        std::vector<std::string> out;
        for (auto const& c : w.model().profile.collection_list()) {
            out.push_back("collection " + c.name);
            if (c.name != "Orders API") continue;
            for (auto const& item : c.items)
                out.push_back(item.folder() ? "folder " + item.folder()->name
                                            : "request " + item.request()->name);
        }
        return out;
    };
    std::vector<std::string> before;
    {
        auto& w = *this->w;
        ASSERT_FALSE(request_row(w, "List orders").empty());
        auto const header = "collection-header-" + w.model().profile.collection_list().at(0).id;
        ASSERT_EQ(w.model().profile.collection_list()[0].name, "Orders API");
        ASSERT_TRUE(w.click(header, 3));
        ASSERT_TRUE(w.click("collection-menu-new-folder"));
        ASSERT_TRUE(
            w.wait_for([&] { return app::library::sidebar_state(w.model()).folder_rename.has_value(); }));
        w.type("Drafts");
        w.tap("Return");
        ASSERT_TRUE(w.wait_for([&] {
            auto const n = names(w);
            return std::ranges::find(n, "folder Drafts") != n.end();
        }));
        before = names(w);
    }
    start();
    auto& w = *this->w;
    EXPECT_EQ(names(w), before) << "the collection changed across the restart";
    ASSERT_FALSE(request_row(w, "List orders").empty());
    std::string drafts;
    for (auto const& c : w.model().profile.collection_list())
        for (auto const& item : c.items)
            if (auto const* f = item.folder(); f && f->name == "Drafts") drafts = f->id;
    ASSERT_FALSE(drafts.empty()) << "the empty folder is gone after the restart";
    EXPECT_TRUE(w.centre("folder-header-" + drafts)) << "the empty folder is not drawn in the sidebar";
}

// A plain click on a request loads it into the active tab only while that
// tab holds nothing that is not saved anywhere; typed work gets the clicked
// request a tab of its own instead of being dropped. Autosave is off, so an
// edit stays unwritten for as long as the step takes.
TEST_F(RealInput, APlainClickOnARequestNeverDropsTypedWork) {
    autosave_off();
    auto& w = *this->w;
    auto const list = request_row(w, "List orders");
    auto const get = request_row(w, "Get order");
    ASSERT_FALSE(list.empty());
    ASSERT_FALSE(get.empty());
    auto const list_id = find_request(w.app, "List orders")->id;
    struct Case {
        char const* name;
        std::function<void()> make;
        // What the active tab shows before the click; empty for nothing.
        std::string url;
        bool new_tab;
    };
    Case const cases[] = {
        {"a new tab from +, typed into",
         [&] {
             w.click("request-tab-add-button");
             ASSERT_TRUE(retype_url(w, "http://127.0.0.1:9/typed"));
         },
         "http://127.0.0.1:9/typed", true},
        {"a new tab from Ctrl+N, typed into",
         [&] {
             w.tap("ctrl+n");
             ASSERT_TRUE(retype_url(w, "http://127.0.0.1:9/by-keys"));
         },
         "http://127.0.0.1:9/by-keys", true},
        {"a new tab left empty", [&] { w.click("request-tab-add-button"); }, "", false},
        {"a saved request as it is in its file",
         [&] {
             w.click(get);
             ASSERT_TRUE(
                 w.wait_for([&] { return w.model().active_tab().request.url.ends_with("/orders/1"); }));
         },
         "http://127.0.0.1:9/orders/1", false},
        {"a saved request edited and not yet saved",
         [&] {
             w.click(get);
             ASSERT_TRUE(retype_url(w, "http://127.0.0.1:9/orders/2"));
         },
         "http://127.0.0.1:9/orders/2", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        auto const before = w.model().tabs.tabs.size();
        auto const typed_tab = w.model().tabs.active_id;
        ASSERT_EQ(w.model().active_tab().request.url, c.url);
        ASSERT_TRUE(w.click(list));
        ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == list_id; }, 5s));
        auto const& tabs = w.model().tabs.tabs;
        if (!c.new_tab) {
            EXPECT_EQ(tabs.size(), before) << "the click opened a tab of its own";
            EXPECT_EQ(w.model().tabs.active_id, typed_tab);
            continue;
        }
        EXPECT_EQ(tabs.size(), before + 1) << "the typed tab was replaced";
        EXPECT_NE(w.model().tabs.active_id, typed_tab);
        auto kept = std::ranges::find_if(tabs, [&](auto const& t) { return t.id == typed_tab; });
        ASSERT_NE(kept, tabs.end()) << "the typed tab is gone";
        EXPECT_EQ(kept->request.url, c.url);
        if (std::string_view(c.name) == "a new tab from +, typed into")
            if (auto img = w.read_back()) RealWindow::save_png("real-input-click-keeps-typed-tab", *img);
    }
}

// The collection picked in the git panel's target menu is the one the panel
// shows after a restart, not the first collection with a folder (here one
// with no repository).
TEST_F(RealInput, TheGitPanelComesBackOnThePickedCollection) {
    w.reset();
    auto const shipping = root.path() / "user" / "shipping-api";
    put_file(shipping / "opencollection.yml", "info:\n  name: Shipping API\n");
    put_request(shipping, "parcels.yml", "Parcels", "http://127.0.0.1:9/parcels", 1);
    std::string const q = "'" + shipping.string() + "'";
    ASSERT_EQ(std::system(("git -C " + q + " init -q -b main").c_str()), 0);
    app::storage::load_testing::put_workspace(
        root.path(), "work--w1", "w1", 1000, 1,
        R"({"id": "orders", "path": ")" + (root.path() / "user" / "orders-api").string() +
            R"("}, {"id": "shipping", "path": ")" + shipping.string() + R"("})");
    start();
    auto target = [&] { return app::collection_git::panel::current_git_target(w->model()); };
    auto shipping_id = [&] {
        for (auto const& c : w->model().profile.collection_list())
            if (c.name == "Shipping API") return c.id;
        return std::string();
    };
    ASSERT_FALSE(shipping_id().empty());
    ASSERT_TRUE(target());
    ASSERT_NE(target()->id, shipping_id()) << "the fixture's first target is already the one picked";

    ASSERT_TRUE(w->click("collection-git-toggle-button"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().git_panel_visible(); }, 5s));
    ASSERT_TRUE(w->click("git-target"));
    std::string item;
    auto const targets = app::collection_git::panel::git_targets(w->model());
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].id == shipping_id()) item = "git-target-" + std::to_string(i);
    ASSERT_TRUE(w->wait_for([&] { return !item.empty() && w->bounds(item).has_value(); }, 5s));
    ASSERT_TRUE(w->click(item));
    ASSERT_TRUE(w->wait_for([&] { return target() && target()->id == shipping_id(); }, 5s));
    ASSERT_TRUE(quit_by_keys());

    start();
    ASSERT_TRUE(target());
    EXPECT_EQ(target()->id, shipping_id()) << "the git panel came back on " << target()->name;
    if (!w->model().git_panel_visible()) {
        ASSERT_TRUE(w->click("collection-git-toggle-button"));
    }
    ASSERT_TRUE(w->wait_for([&] { return w->model().git_panel_visible(); }, 5s));
    EXPECT_TRUE(w->wait_for([&] { return w->app.shows_text("Shipping API"); }, 5s));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-target-restored", *img);
}

// A request row pressed and dragged shows a card with its label under the
// pointer for as long as the drag lasts. The press opens the request as a
// press on the row always does; letting go adds nothing, and the card is
// gone.
TEST_F(RealInput, ADraggedRequestRowCarriesACardWithItsLabel) {
    auto& w = *this->w;
    auto const row = request_row(w, "Get order");
    ASSERT_FALSE(row.empty());
    auto const start_at = *w.centre(row);
    ASSERT_FALSE(w.bounds(ui::sidebar::kDragCardId)) << "a card shows before any drag";

    w.x->move_to(start_at);
    w.x->sync();
    w.x->press(1);
    w.settle();
    auto const saved_before = w.model().active_tab().saved_request_id;
    auto const tabs_before = w.model().tabs.tabs.size();
    EXPECT_FALSE(w.bounds(ui::sidebar::kDragCardId)) << "a press alone shows the card";
    platform::ui::Point at = start_at;
    for (int step = 1; step <= 6; ++step) {
        at = {start_at.x + 12.0f * step, start_at.y + 8.0f * step};
        w.x->move_to(at);
        w.settle();
    }
    auto const card = w.bounds(ui::sidebar::kDragCardId);
    ASSERT_TRUE(card) << "no card under the pointer while the row is dragged";
    EXPECT_NEAR(card->origin.x, at.x, 2);
    EXPECT_NEAR(card->origin.y, at.y, 2);
    EXPECT_GT(card->size.width, 20);
    if (auto img = w.read_back()) RealWindow::save_png("real-input-sidebar-drag-card", *img);

    w.x->release(1);
    w.settle();
    EXPECT_FALSE(w.bounds(ui::sidebar::kDragCardId)) << "the card outlived the drag";
    EXPECT_EQ(w.model().active_tab().saved_request_id, saved_before)
        << "letting go of the drag acted on the row";
    EXPECT_EQ(w.model().tabs.tabs.size(), tabs_before);
}

// The part of the frame inside the bounds.
RgbaImage crop(RgbaImage const& img, platform::ui::Bounds b) {
    RgbaImage out;
    int const x0 = std::max(0, static_cast<int>(b.left())), y0 = std::max(0, static_cast<int>(b.top()));
    int const x1 = std::min(img.width, static_cast<int>(b.right()));
    int const y1 = std::min(img.height, static_cast<int>(b.bottom()));
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.pixels.insert(out.pixels.end(), img.at(x, y), img.at(x, y) + 4);
    return out;
}

// A request picked in the sidebar is marked there; folding the sidebar,
// by Ctrl+B or by the status bar's sidebar button, drops the mark, and the
// row comes back unmarked when the sidebar is shown again.
TEST_F(RealInput, FoldingTheSidebarDropsTheMarkOfThePickedRequest) {
    auto& w = *this->w;
    auto const row = request_row(w, "List orders");
    ASSERT_FALSE(row.empty());
    auto const id = find_request(w.app, "List orders")->id;
    auto const view = w.window().viewport_size();
    // Off the sidebar, so that no row is hovered.
    platform::ui::Point const away{view.width * 0.75f, view.height * 0.6f};
    w.hover(away);
    auto const shown = w.read_back();
    ASSERT_TRUE(shown) << shown.error().message;
    auto const unmarked = crop(*shown, *w.bounds(row));

    struct Way {
        char const* name;
        std::function<bool()> toggle;
    };
    Way const ways[] = {
        {"Ctrl+B", [&] { return w.tap("ctrl+b"); }},
        {"the sidebar button", [&] { return w.click("sidebar-toggle-button"); }},
    };
    for (auto const& way : ways) {
        ASSERT_TRUE(w.click(row));
        ASSERT_TRUE(w.wait_for([&] { return w.model().sidebar_highlight == id; }, 5s))
            << "the click did not mark the row";
        ASSERT_TRUE(way.toggle()) << way.name;
        ASSERT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s))
            << way.name << " did not fold the sidebar";
        EXPECT_FALSE(w.model().sidebar_highlight) << way.name << " kept the mark";
        ASSERT_TRUE(way.toggle()) << way.name;
        ASSERT_TRUE(w.wait_for([&] { return collections_shown(w) && w.bounds(row).has_value(); }, 5s))
            << way.name << " did not show the sidebar again";
        EXPECT_FALSE(w.model().sidebar_highlight) << way.name << " brought the mark back";
        w.hover(away);
        auto const again = w.read_back();
        ASSERT_TRUE(again) << again.error().message;
        auto const diff = compare_frames(crop(*again, *w.bounds(row)), unmarked, 8);
        EXPECT_TRUE(diff.same_size) << way.name;
        EXPECT_EQ(diff.pixels, 0u) << way.name << ": the row is still drawn marked";
        if (diff.pixels) RealWindow::save_png("real-input-sidebar-mark-kept", *again);
    }
}

}  // namespace
}  // namespace real_input
