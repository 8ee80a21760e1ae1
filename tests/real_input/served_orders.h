// The fixture of the journeys through a narrow window and the tour of its
// main states: "Orders API" on a loopback server (four requests, the first
// with tests, and a folder), the window opened on it at the screen's
// corner, and the steps a person takes there: requests opened in tabs of
// their own, a send with its tests shown, a row's menu of folded items
// opened and an entry picked, the theme switched.
#pragma once

#include "app/runner/run_state.h"
#include "layout_check.h"
#include "real_steps.h"

namespace real_input {

inline std::vector<std::string> const kRequestTabs = {"Params", "Headers", "Auth",     "Body",
                                                      "Script", "Vars",    "Settings", "Cookies"};
inline std::vector<std::string> const kResponseTabs = {"Body", "Headers", "Tests", "Visualizer", "Examples"};

inline void use_theme(RealWindow& w, bool dark) {
    auto const& themes = w.model().themes.themes;
    auto const it = std::ranges::find_if(themes, [&](auto const& t) { return t.dark == dark; });
    ASSERT_NE(it, themes.end()) << "no built-in theme of that kind";
    auto const index = static_cast<std::size_t>(it - themes.begin());
    auto app = w.app.outcome->app.upgrade();
    app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        v.themes.active = index;
        cx.notify();
    });
    ASSERT_TRUE(w.settle());
}

inline std::vector<Size> const kCommonSizes = {{800, 600}, {1040, 700}, {1280, 800}, {1440, 900}};

inline std::string size_label(Size s) {
    return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

// "Orders API" on a loopback server: four requests, the first with tests,
// and a folder.
class ServedOrders : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        server.http.Get(R"(/.*)", [](auto const&, httplib::Response& res) {
            res.set_content(R"({"orders": [{"id": 1, "total": 12.5}, {"id": 2, "total": 7}]})",
                            "application/json");
        });
        server.start();
        auto const folder = root.path() / "user" / "orders-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
        put_file(folder / "list-orders.yml",
                 "info:\n  name: List orders\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " +
                     server.url("/orders") +
                     "\nruntime:\n  scripts:\n    - type: tests\n      code: |\n"
                     "        test(\"status is 200\", res.status == 200);\n"
                     "        test(\"has orders\", true);\n");
        put_request(folder, "get-order.yml", "Get order", server.url("/orders/1"), 2);
        put_request(folder, "create-order.yml", "Create order", server.url("/orders/new"), 3);
        put_request(folder, "cancel-order.yml", "Cancel order", server.url("/orders/1/cancel"), 4);
        put_file(folder / "reports" / "folder.yml", "info:\n  name: Reports\n  type: folder\n");
        put_request(folder / "reports", "daily.yml", "Daily report", server.url("/reports/daily"), 1);
        journeys::put_profile(root.path(), folder);
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
        w->x->place(0, 0);
    }

    // The request opened from its sidebar row into a tab of its own
    // (Ctrl held), as a person opens several.
    bool open_in_new_tab(std::string const& name) {
        auto const row = request_row(*w, name);
        if (row.empty()) return false;
        auto const before = w->model().tabs.tabs.size();
        w->x->key_down("Control_L");
        bool const clicked = w->click(row);
        w->x->key_up("Control_L");
        return clicked && w->wait_for([&] { return w->model().tabs.tabs.size() > before; });
    }
    bool open_four() {
        return open_in_new_tab("List orders") && open_in_new_tab("Get order") &&
               open_in_new_tab("Create order") && open_in_new_tab("Cancel order");
    }
    // "List orders" sent with F5 and its Tests tab pressed.
    bool tests_shown() {
        auto const row = request_row(*w, "List orders");
        if (row.empty() || !w->click(row)) return false;
        w->tap("F5");
        return w->wait_for([&] { return journeys::has_response(w->app); }) &&
               w->click("response-tab-tests") && w->wait_for([&] {
                   return w->model().layout.response_panel == domain::persistence::ResponsePanel::tests;
               });
    }

    // The first built-in theme of that kind, as the theme selector would
    // leave it.
    void use_theme(bool dark) { real_input::use_theme(*w, dark); }

    // Whether the row's menu of folded items is drawn.
    bool menu_open(std::string const& row) {
        for (std::int64_t i = 0; i < 64; ++i)
            if (w->window().bounds_of(platform::ui::ElementId(row + "-more-item", i))) return true;
        return false;
    }

    // Opens the row's menu with the pointer and presses the entry that
    // reads `label`; whether the menu listed it.
    ::testing::AssertionResult pick_folded(std::string const& row, std::string const& label) {
        if (!w->click(row + "-more")) return ::testing::AssertionFailure() << "no menu button for " << row;
        if (!w->wait_for([&] { return menu_open(row); }))
            return ::testing::AssertionFailure() << "the menu of " << row << " did not open";
        auto const texts = painted_texts(w->window());
        for (std::int64_t i = 0; i < 64; ++i) {
            auto const entry = w->window().bounds_of(platform::ui::ElementId(row + "-more-item", i));
            if (!entry) continue;
            for (auto const& t : texts)
                if (t.text == label && !t.cut && entry->contains(t.box.center())) {
                    w->click_at(entry->center());
                    return ::testing::AssertionSuccess();
                }
        }
        return ::testing::AssertionFailure() << "the menu of " << row << " does not list \"" << label << "\"";
    }

    journeys::LoopbackServer server;
    TempDir root;
    std::unique_ptr<RealWindow> w;
};

}  // namespace real_input
