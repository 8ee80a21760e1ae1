// The window used as a person uses it, at 800x600, 1040x700, 1280x800 and
// 1440x900 in a dark and a light theme: an empty profile, requests open in
// several tabs, a response with tests, the variables, sync, code and
// scripts panels, the settings with their Sync and Keymap pages, the runner
// before and after a run (also beside the variables panel), and the git
// panel on a repository made from it. In each state and size no text
// overlaps another and none is cut or pushed past the end of its strip;
// each frame is written to a PNG to look at.
#include "served_orders.h"

namespace real_input {
namespace {

std::vector<std::string> const kMainStrips = {"titlebar", "request-tabs", "response-header", "status-bar"};

// The frame at each common size, checked and written as
// "tour-<theme>-<state>-<size>.png".
void check_sizes(RealWindow& w, bool dark, std::string const& state, std::vector<std::string> const& strips) {
    for (Size size : kCommonSizes) {
        ASSERT_TRUE(w.resize(size));
        std::string const name =
            std::string("tour-") + (dark ? "dark-" : "light-") + state + "-" + size_label(size);
        EXPECT_TRUE(laid_out(w, strips)) << name;
        // Where the request editor shows, and no settings window covers it,
        // its tabs and the response's are all within reach.
        bool const covered = w.model().settings_window.open;
        if (w.bounds("request-tabs") && !covered) {
            EXPECT_TRUE(reachable(w, "request-tabs", "request-tabs", kRequestTabs)) << name;
        }
        if (w.bounds("response-header") && !covered) {
            EXPECT_TRUE(reachable(w, "response-header", "response-tabs", kResponseTabs)) << name;
        }
        if (auto shot = w.read_back()) RealWindow::save_png(name, *shot);
    }
    // Back to a size that fits the smallest test screen, where the pointer
    // reaches every button.
    ASSERT_TRUE(w.resize({1280, 800}));
}

TEST(RealInputWindowTourEmpty, AnEmptyProfileAtCommonSizes) {
    if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    for (bool dark : {true, false}) {
        TempDir root;
        journeys::put_profile(root.path());
        RealWindow w(root.path());
        if (!w.error.empty()) VELMOR_NO_WINDOW(w.error);
        ASSERT_TRUE(w.loaded()) << w.error;
        w.x->place(0, 0);
        use_theme(w, dark);
        check_sizes(w, dark, "empty", kMainStrips);
    }
}

class RealInputWindowTour : public ServedOrders {};

TEST_F(RealInputWindowTour, MainStatesInADarkAndALightTheme) {
    auto& v = *w;
    // The sync panel has a button in the status bar once asked for.
    auto app = v.app.outcome->app.upgrade();
    app->update(*v.app.ui, [](app::VelmorApp& a, platform::ui::Context<app::VelmorApp>& cx) {
        a.settings.show_advanced_sync_panel = true;
        cx.notify();
    });
    ASSERT_TRUE(v.resize({1280, 800}));
    ASSERT_TRUE(open_four());
    ASSERT_TRUE(v.click("request-tab-params"));
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        use_theme(dark);
        check_sizes(v, dark, "tabs", kMainStrips);
        ASSERT_TRUE(tests_shown());
        check_sizes(v, dark, "tests", kMainStrips);

        v.tap("ctrl+alt+e");
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.env_panel_open; }));
        check_sizes(v, dark, "variables", kMainStrips);
        v.tap("ctrl+alt+e");
        ASSERT_TRUE(v.click("sync-panel-toggle-button"));
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.sync_panel_open; }));
        check_sizes(v, dark, "sync-panel", kMainStrips);
        ASSERT_TRUE(v.click("sync-panel-toggle-button"));

        ASSERT_TRUE(v.click("code-panel-toggle-button"));
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.code_panel_open; }));
        check_sizes(v, dark, "code-panel", kMainStrips);
        ASSERT_TRUE(v.click("code-panel-toggle-button"));
        ASSERT_TRUE(v.click("shared-scripts-chip"));
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.scripts_panel_open; }));
        check_sizes(v, dark, "scripts-panel", kMainStrips);
        ASSERT_TRUE(v.click("shared-scripts-chip"));

        v.tap("ctrl+comma");
        ASSERT_TRUE(v.wait_for([&] { return v.bounds("settings-page").has_value(); }));
        check_sizes(v, dark, "settings", {"settings-page"});
        ASSERT_TRUE(v.click("settings-nav-page-6"));
        check_sizes(v, dark, "settings-sync", {"settings-page"});
        ASSERT_TRUE(v.click("settings-nav-page-8"));
        check_sizes(v, dark, "settings-keymap", {"settings-page"});
        v.tap("ctrl+comma");
        ASSERT_TRUE(v.wait_for([&] { return !v.model().settings_window.open; }));

        std::string collection;
        for (auto const& c : v.model().profile.collection_list())
            if (c.name == "Orders API") collection = c.id;
        ASSERT_TRUE(v.resize({1280, 800}));
        v.hover(*v.centre("collection-header-" + collection));
        ASSERT_TRUE(v.click("run-collection-" + collection));
        ASSERT_TRUE(v.wait_for([&] { return v.bounds("runner-start").has_value(); }));
        std::vector<std::string> const setup = {"titlebar", "status-bar", "runner-setup-header"};
        check_sizes(v, dark, "runner", setup);
        v.tap("ctrl+alt+e");
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.env_panel_open; }));
        check_sizes(v, dark, "runner-variables", setup);
        v.tap("ctrl+alt+e");
        ASSERT_TRUE(v.click("runner-start"));
        ASSERT_TRUE(v.wait_for([&] {
            return std::ranges::any_of(v.model().runners.tabs,
                                       [](auto const& t) { return t.run && !t.run->in_progress(); });
        }));
        std::vector<std::string> const results = {"titlebar", "status-bar", "runner-results-header"};
        check_sizes(v, dark, "run-results", results);
        v.tap("ctrl+alt+e");
        ASSERT_TRUE(v.wait_for([&] { return v.model().layout.env_panel_open; }));
        check_sizes(v, dark, "run-results-variables", results);
        v.tap("ctrl+alt+e");
        v.tap("ctrl+w");

        ASSERT_TRUE(v.click("collection-git-toggle-button"));
        ASSERT_TRUE(v.wait_for([&] { return v.bounds("git-panel").has_value(); }));
        auto const read = [&] {
            return v.wait_for([&] { return !v.app.shows_text("Reading repository"); }, 30s);
        };
        ASSERT_TRUE(read());
        // A repository made from the collection, its files listed as changes.
        if (v.bounds("git-init")) {
            ASSERT_TRUE(v.click("git-init"));
            ASSERT_TRUE(v.wait_for([&] { return !v.bounds("git-init"); }, 30s));
            EXPECT_TRUE(v.wait_for([&] { return v.app.shows_text("Untracked"); }, 30s))
                << "no changes listed";
        }
        check_sizes(v, dark, "git", {"titlebar", "status-bar"});
        ASSERT_TRUE(v.click("collection-git-toggle-button"));
        if (v.model().layout.sidebar_collapsed) {
            ASSERT_TRUE(v.click("sidebar-toggle-button"));
        }
    }
}

}  // namespace
}  // namespace real_input
