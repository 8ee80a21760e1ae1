// The window made narrow from outside, with several requests open, a
// response with tests and the variables panel beside it: the request
// tabs, the page tabs and the response tabs fold what does not fit into a
// menu that the pointer opens and picks from, the response figures never
// overlap the tabs, a long status message ends in "…" and shows whole on
// hover, and the settings pages wrap their lines rather than cut them.
#include "served_orders.h"

namespace real_input {
namespace {

class RealInputNarrowWindow : public ServedOrders {};

TEST_F(RealInputNarrowWindow, RequestTabsFoldIntoAMenuAndStayReachable) {
    ASSERT_TRUE(open_four());
    ASSERT_TRUE(w->click("request-tab-params"));
    for (Size size : {Size{1040, 700}, Size{800, 600}, Size{720, 460}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)));
        ASSERT_TRUE(w->resize(size));
        EXPECT_TRUE(laid_out(*w, {"request-tabs", "titlebar"}));
        EXPECT_TRUE(reachable(*w, "request-tabs", "request-tabs", kRequestTabs));
    }
    // At the narrowest, Cookies is behind the menu: picked there, it is the
    // tab shown, drawn whole in the strip.
    ASSERT_FALSE(whole_text_in(*w, "request-tabs", "Cookies"));
    ASSERT_TRUE(pick_folded("request-tabs", "Cookies"));
    EXPECT_TRUE(w->wait_for(
        [&] { return w->model().layout.request_panel == domain::persistence::RequestPanel::cookies; }));
    EXPECT_TRUE(whole_text_in(*w, "request-tabs", "Cookies"));
    EXPECT_FALSE(menu_open("request-tabs")) << "the menu stayed open";
    EXPECT_TRUE(laid_out(*w, {"request-tabs", "titlebar"}));
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-request-tabs", *shot);
}

TEST_F(RealInputNarrowWindow, PageTabsKeepTheActiveTabInTheStrip) {
    ASSERT_TRUE(w->resize({1280, 800}));
    ASSERT_TRUE(open_four());
    // And a new draft, by the strip's own add button.
    auto const n = w->model().tabs.tabs.size();
    ASSERT_TRUE(w->click("request-tab-add-button"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == n + 1; }));
    auto const active_inside = [&] {
        auto const strip = w->bounds("titlebar-tabs-scroll");
        auto const tab = w->bounds("page-tab-" + w->model().tabs.active_id.value_or(""));
        return strip && tab && tab->left() >= strip->left() - 0.5f && tab->right() <= strip->right() + 0.5f;
    };
    for (Size size : {Size{1040, 700}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)));
        ASSERT_TRUE(w->resize(size));
        EXPECT_TRUE(active_inside()) << "the active tab is not whole in the strip";
        EXPECT_TRUE(laid_out(*w, {"titlebar"}));
    }
    // A tab folded away is one press in the strip's menu: it becomes the
    // active one, whole in the strip.
    auto const& tabs = w->model().tabs.tabs;
    auto const folded =
        std::ranges::find_if(tabs, [&](auto const& t) { return !w->bounds("page-tab-" + t.id); });
    ASSERT_NE(folded, tabs.end()) << "at 800 px every tab fits";
    std::string const id = folded->id;
    std::string const label = w->model().tab_title(*folded);
    ASSERT_TRUE(pick_folded("titlebar-tabs", label));
    EXPECT_TRUE(w->wait_for([&] { return w->model().tabs.active_id == id; }));
    EXPECT_TRUE(active_inside());
    EXPECT_TRUE(laid_out(*w, {"titlebar"}));
}

TEST_F(RealInputNarrowWindow, ResponseRowWithTheVariablesPanelOpen) {
    ASSERT_TRUE(open_four());
    ASSERT_TRUE(tests_shown());
    w->tap("ctrl+alt+e");
    ASSERT_TRUE(w->wait_for([&] { return w->model().layout.env_panel_open; }));
    for (Size size : {Size{1280, 800}, Size{1040, 700}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)));
        ASSERT_TRUE(w->resize(size));
        EXPECT_TRUE(laid_out(*w, {"response-header", "request-tabs", "titlebar"}));
        EXPECT_TRUE(reachable(*w, "response-header", "response-tabs", kResponseTabs));
        EXPECT_TRUE(whole_text_in(*w, "response-header", "Tests")) << "the selected tab is not drawn whole";
        EXPECT_TRUE(whole_text_in(*w, "response-header", "200 OK"));
        auto const send = w->bounds("send-button");
        auto const bar = w->bounds("request-bar");
        ASSERT_TRUE(send && bar);
        EXPECT_LE(send->right(), bar->right()) << "the Send button is past the request bar";
        EXPECT_TRUE(whole_text_in(*w, "request-tabs", "Params"));
    }
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-variables-panel", *shot);
}

// Too narrow for the sidebar, the variables panel and the request editor
// side by side (a 640x480 screen): the sidebar gives way and the request
// editor keeps its URL field, Send and tabs; the sidebar asked for there
// closes the panel instead; wide again, both show; and a quit while it gave
// way keeps it open for the next start.
TEST_F(RealInputNarrowWindow, TheSidebarGivesWayToKeepTheRequestEditorUsable) {
    ASSERT_TRUE(open_four());
    auto const usable = [&](char const* when) -> ::testing::AssertionResult {
        auto const bar = w->bounds("request-bar");
        auto const send = w->bounds("send-button");
        if (!bar || !send) return ::testing::AssertionFailure() << when << ": no request bar";
        if (bar->size.width < 340)
            return ::testing::AssertionFailure()
                   << when << ": the request bar is " << bar->size.width << " px wide";
        if (send->right() > w->window().viewport_size().width)
            return ::testing::AssertionFailure() << when << ": Send is past the window";
        if (auto r = laid_out(*w, {"request-tabs"}); !r) return r << " (" << when << ")";
        if (auto r = reachable(*w, "request-tabs", "request-tabs", kRequestTabs); !r)
            return r << " (" << when << ")";
        return ::testing::AssertionSuccess();
    };
    w->tap("ctrl+alt+e");
    ASSERT_TRUE(w->wait_for([&] { return w->model().layout.env_panel_open; }));
    ASSERT_TRUE(w->resize({640, 480}));
    EXPECT_TRUE(usable("the variables panel open"));
    EXPECT_TRUE(w->bounds("env-side-panel")) << "the variables panel closed";
    EXPECT_FALSE(w->bounds("sidebar")) << "the sidebar kept its place";
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-vga-variables", *shot);

    // The sidebar asked for: the panel gives way to it.
    ASSERT_TRUE(w->click("sidebar-toggle-button"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("sidebar").has_value(); })) << "the sidebar did not open";
    EXPECT_FALSE(w->bounds("env-side-panel")) << "the variables panel stayed beside the sidebar";
    EXPECT_TRUE(usable("the sidebar open"));
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-vga-sidebar", *shot);

    // And the panel again: the sidebar gives way; wide again, both show.
    w->tap("ctrl+alt+e");
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("env-side-panel").has_value(); }));
    EXPECT_FALSE(w->bounds("sidebar"));
    ASSERT_TRUE(w->resize({1280, 800}));
    EXPECT_TRUE(w->bounds("sidebar")) << "the sidebar did not come back";
    EXPECT_TRUE(w->bounds("env-side-panel"));

    // Quit while it gives way: the next start, wide, shows it.
    ASSERT_TRUE(w->resize({640, 480}));
    ASSERT_FALSE(w->bounds("sidebar"));
    ASSERT_TRUE(w->x->tap("ctrl+q"));
    ASSERT_TRUE(w->wait_for([&] { return w->app.ui->has_quit(); }, 30s));
    w.reset();
    w = std::make_unique<RealWindow>(root.path());
    ASSERT_TRUE(w->loaded()) << w->error;
    ASSERT_TRUE(w->resize({1280, 800}));
    EXPECT_TRUE(w->wait_for([&] { return w->bounds("sidebar").has_value(); })) << "saved as collapsed";
}

TEST_F(RealInputNarrowWindow, ALongStatusMessageShowsWholeOnHover) {
    ASSERT_TRUE(w->resize({800, 600}));
    // No desktop portal answers on a session bus of the test's own (none
    // with no dbus-daemon): the status line says so, and what to do, at length.
    test_support::SessionBus bus;
    std::optional<test_support::ScopedVariable> on_bus;
    if (!bus.address.empty()) on_bus.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address);
    w->tap("ctrl+o");
    ASSERT_TRUE(w->wait_for([&] {
        return w->model().status.text.find("desktop portal") != std::string::npos;
    })) << "status: "
        << w->model().status.text;
    std::string const message = w->model().status.text;
    EXPECT_TRUE(laid_out(*w, {"status-bar"}));
    auto const line = w->bounds("status-line");
    ASSERT_TRUE(line);
    w->hover({line->left() + 40, line->top() + line->size.height / 2});
    ASSERT_TRUE(w->wait_for([&] { return w->window().tooltip_bounds().has_value(); }));
    auto const tip = *w->window().tooltip_bounds();
    EXPECT_LE(tip.right(), w->window().viewport_size().width);
    std::string shown;
    for (auto const& t : painted_texts(w->window()))
        if (tip.contains(t.box.center())) {
            EXPECT_FALSE(t.cut) << where(t);
            shown += (shown.empty() ? "" : " ") + t.text;
        }
    // Wrapped lines lose the space they broke at.
    auto const squeezed = [](std::string s) {
        std::erase(s, ' ');
        return s;
    };
    EXPECT_EQ(squeezed(shown), squeezed(message));
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-status-tip", *shot);
}

TEST_F(RealInputNarrowWindow, SettingsPagesWrapTheirLines) {
    ASSERT_TRUE(w->resize({800, 600}));
    w->tap("ctrl+comma");
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("settings-page").has_value(); }));
    EXPECT_TRUE(laid_out(*w, {"settings-page"}));
    auto const* theme = w->model().themes.active_theme();
    ASSERT_TRUE(theme);
    EXPECT_TRUE(whole_text_in(*w, "settings-theme-name", theme->name)) << "the theme's name is broken up";

    ASSERT_TRUE(w->click("settings-nav-page-6"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("settings-git-sync-status").has_value(); }));
    EXPECT_TRUE(laid_out(*w, {"settings-page"}));
    std::string shown;
    auto const status = *w->bounds("settings-git-sync-status");
    for (auto const& t : painted_texts(w->window()))
        if (status.contains(t.box.center())) shown += t.text;
    EXPECT_EQ(shown.find("\u2026"), std::string::npos) << shown;
    EXPECT_NE(shown.find("anything until then."), std::string::npos) << shown;
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-narrow-sync-page", *shot);
}

}  // namespace
}  // namespace real_input
