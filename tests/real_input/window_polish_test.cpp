// Journeys through the real window with real X input: Tab from a header's
// key to its value, Ctrl+S on a request of no collection, the status bar's
// git button, files and folders dropped from outside, and the texts of the
// main window at common sizes in a dark and a light theme.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/theme/registry.h"
#include "layout_check.h"
#include "real_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

#define OPEN_WINDOW(w, root)                                                             \
    RealWindow w(root);                                                                  \
    if (!RealWindow::skip_reason().empty()) VELMOR_NO_WINDOW(RealWindow::skip_reason()); \
    if (!w.error.empty()) VELMOR_NO_WINDOW(w.error);                                     \
    ASSERT_TRUE(w.loaded()) << w.error

bool open_request_tab(RealWindow& w, std::string const& name) {
    auto const row = request_row(w, name);
    return !row.empty() && w.click(row) && w.wait_for([&] { return !w.model().tabs.tabs.empty(); });
}

// A profile whose workspace links the orders collection.
class RealInputWindowPolish : public ::testing::Test {
protected:
    void SetUp() override { put_orders_collection(root.path()); }
    TempDir root;
};

TEST_F(RealInputWindowPolish, TabMovesFromAHeaderKeyToItsValue) {
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(open_request_tab(w, "List orders"));
    ASSERT_TRUE(w.click("request-tab-headers"));
    ASSERT_TRUE(w.click("add-header-button"));
    auto const rows = [&] { return w.model().active_tab().request.headers; };
    ASSERT_FALSE(rows().empty());
    std::size_t const row = rows().size() - 1;
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::HeaderKey, row); }));
    w.type("accept");
    w.tap("Tab");
    w.type("json");
    ASSERT_TRUE(w.wait_for([&] { return rows()[row].value == "json"; })) << "key: " << rows()[row].key;
    EXPECT_EQ(rows()[row].key, "accept");
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::HeaderValue, row));
    w.tap("shift+Tab");
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::HeaderKey, row));
}

TEST_F(RealInputWindowPolish, CtrlSOnADraftAsksWhereToSaveIt) {
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::Url); }));
    w.type("http://127.0.0.1:9/drafts");
    ASSERT_FALSE(w.model().active_tab().saved_request_id);
    w.tap("ctrl+s");
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("collection-menu").has_value(); }))
        << "status: " << w.model().status.text;
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::NewCollection));
    // The name typed there makes the collection the request goes into.
    w.type("drafts");
    w.tap("Return");
    ASSERT_TRUE(w.wait_for([&] {
        auto const& list = w.model().profile.collection_list();
        return std::ranges::any_of(list,
                                   [](auto const& c) { return c.name == "drafts" && !c.items.empty(); });
    })) << "status: "
        << w.model().status.text;
    EXPECT_FALSE(w.bounds("collection-menu"));
}

// Text typed in the save-target picker stays there when the picker's own
// button closes it and opens it again; the picker's folder toggle keeps it
// too; Escape empties it.
TEST_F(RealInputWindowPolish, TheSaveTargetPickersToggleKeepsItsTypedText) {
    put_file(root.path() / "user" / "orders-api" / "reports" / "folder.yml",
             "info:\n  name: Reports\n  type: folder\n");
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(open_request_tab(w, "List orders"));
    auto const typed = [&] { return w.model().boxes.new_collection; };
    ASSERT_TRUE(w.click("request-collection-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("collection-menu").has_value(); }));
    w.type("rep");
    ASSERT_EQ(typed(), "rep");
    ASSERT_TRUE(w.click("request-collection-button"));
    ASSERT_FALSE(w.bounds("collection-menu"));
    ASSERT_TRUE(w.click("request-collection-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("collection-menu").has_value(); }));
    EXPECT_EQ(typed(), "rep") << "the button emptied the typed text";
    EXPECT_TRUE(w.app.shows_text("rep"));
    // Typing goes on where it left off.
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::NewCollection));
    w.type("orts");
    EXPECT_EQ(typed(), "reports");
    auto const toggle = w.window().bounds_of(platform::ui::ElementId("collection-menu-toggle", 0));
    ASSERT_TRUE(toggle) << "no folder toggle";
    w.click_at({toggle->origin.x + toggle->size.width / 2, toggle->origin.y + toggle->size.height / 2});
    EXPECT_EQ(typed(), "reports") << "the folder toggle emptied the typed text";
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-save-target-kept", *shot);
    w.tap("Escape");
    EXPECT_FALSE(w.bounds("collection-menu"));
    EXPECT_EQ(typed(), "");
}

TEST_F(RealInputWindowPolish, TheGitButtonShowsThePanelAtTheFirstClick) {
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(open_request_tab(w, "List orders"));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("git-panel").has_value(); }));
    auto const panel = *w.bounds("git-panel");
    EXPECT_GT(panel.size.width, 100);
    // Something is drawn in it: at least one text lies inside the panel.
    auto const& texts = w.window().scene().all<platform::ui::TextPrimitive>();
    EXPECT_TRUE(std::ranges::any_of(texts, [&](auto const* t) { return panel.contains(t->origin); }));
}

// What a file manager drops: an exported collection is imported, a
// collection folder opened, and the status line says which.
TEST_F(RealInputWindowPolish, DroppedFilesAndFoldersOpen) {
    auto const export_file = root.path() / "user" / "shop.postman_collection.json";
    put_file(
        export_file,
        R"({"info": {"name": "Shop export", "schema": )"
        R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
        R"( "item": [{"name": "List products", "request": {"method": "GET", "url": "http://127.0.0.1:9/p"}}]})");
    auto const folder = root.path() / "user" / "billing";
    put_file(folder / "opencollection.yml", "info:\n  name: Billing\n");
    put_request(folder, "invoices.yml", "List invoices", "http://127.0.0.1:9/invoices", 1);
    OPEN_WINDOW(w, root.path());

    auto drop = [&](fs::path const& path, std::string const& collection) {
        Point const at{400, 300};
        w.hover(at);
        auto drag = XdndDrag::start(w.x->window(), at, {path.string()});
        if (!drag) return ::testing::AssertionFailure() << "the window takes no drops";
        bool const finished = w.wait_for([&] { return drag->step(); });
        bool const arrived = w.wait_for([&] {
            auto const& now = w.model().profile.collection_list();
            return std::ranges::any_of(now, [&](auto const& c) { return c.name == collection; });
        });
        if (!finished) return ::testing::AssertionFailure() << "the drop did not finish";
        if (!arrived) return ::testing::AssertionFailure() << "status: " << w.model().status.text;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(drop(export_file, "Shop export"));
    EXPECT_TRUE(drop(folder, "Billing"));
    EXPECT_EQ(w.model().status.text, "Opened linked collection");
}

// ---- texts at common sizes ----

// Several page tabs, the Params tab with its add button, and a failed send
// filling the response row's figures; at each common size, in a dark and a
// light theme, no text overlaps another, none is cut or pushed past the
// end of its strip, and every tab is drawn whole or behind its row's menu.
TEST_F(RealInputWindowPolish, TextsFitAtCommonSizesInADarkAndALightTheme) {
    OPEN_WINDOW(w, root.path());
    w.x->place(0, 0);
    ASSERT_TRUE(open_request_tab(w, "List orders"));
    auto const get = request_row(w, "Get order");
    ASSERT_FALSE(get.empty());
    w.x->key_down("Control_L");
    w.click(get);
    w.x->key_up("Control_L");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() >= 5; }));
    ASSERT_TRUE(w.click(request_row(w, "List orders")));
    ASSERT_TRUE(w.click("request-tab-params"));
    w.tap("F5");
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().response.has_value(); }));

    auto const& themes = w.model().themes;
    std::optional<std::size_t> light;
    for (std::size_t i = 0; i < themes.themes.size() && !light; ++i)
        if (!themes.themes[i].dark) light = i;
    ASSERT_TRUE(light) << "no light theme built in";

    for (bool dark : {true, false}) {
        if (!dark) {
            auto app = w.app.outcome->app.upgrade();
            app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
                v.themes.active = *light;
                cx.notify();
            });
        }
        for (Size size : {Size{800, 600}, Size{1040, 700}, Size{1280, 800}, Size{1440, 900}}) {
            ASSERT_TRUE(w.resize(size));
            std::string const label = std::string(dark ? "dark " : "light ") +
                                      std::to_string(static_cast<int>(size.width)) + "x" +
                                      std::to_string(static_cast<int>(size.height));
            SCOPED_TRACE(label);
            EXPECT_TRUE(laid_out(w, {"titlebar", "request-tabs", "response-header", "status-bar"}));
            EXPECT_TRUE(
                reachable(w, "request-tabs", "request-tabs",
                          {"Params", "Headers", "Auth", "Body", "Script", "Vars", "Settings", "Cookies"}));
            EXPECT_TRUE(reachable(w, "response-header", "response-tabs",
                                  {"Body", "Headers", "Tests", "Visualizer", "Examples"}));
            for (auto const* name : {"HISTORY", "COLLECTIONS"})
                EXPECT_TRUE(whole_text_in(w, "segment-1", name) || whole_text_in(w, "segment-0", name))
                    << name;
            if (auto shot = w.read_back()) RealWindow::save_png("window-texts-" + label, *shot);
        }
    }
}

}  // namespace
}  // namespace real_input
