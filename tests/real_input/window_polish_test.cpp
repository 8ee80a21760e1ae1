// Journeys through the real window with real X input: Tab from a header's
// key to its value, Ctrl+S on a request of no collection, the status bar's
// git button, files and folders dropped from outside, and the texts of the
// main window at common sizes in a dark and a light theme.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/theme/registry.h"
#include "real_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

#define OPEN_WINDOW(w, root)                                                           \
    RealWindow w(root);                                                                \
    if (!RealWindow::skip_reason().empty()) GTEST_SKIP() << RealWindow::skip_reason(); \
    if (!w.error.empty()) GTEST_SKIP() << w.error;                                     \
    ASSERT_TRUE(w.loaded()) << w.error

bool open_request(RealWindow& w, std::string const& name) {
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
    ASSERT_TRUE(open_request(w, "List orders"));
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

TEST_F(RealInputWindowPolish, TheGitButtonShowsThePanelAtTheFirstClick) {
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "List orders"));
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

struct PaintedText {
    std::string text;
    Bounds box;  // the painted part: the line box cut to its clip
    bool cut = false;
};

std::vector<PaintedText> painted_texts(platform::ui::Window& window) {
    std::vector<PaintedText> out;
    for (auto const* t : window.scene().all<platform::ui::TextPrimitive>()) {
        if (t->text.find_first_not_of(" \t") == std::string::npos) continue;
        Bounds line{t->origin, {t->line.width, t->line_height}};
        float const left = std::max(line.left(), t->clip.left());
        float const right = std::min(line.right(), t->clip.right());
        float const top = std::max(line.top(), t->clip.top());
        float const bottom = std::min(line.bottom(), t->clip.bottom());
        if (right <= left || bottom <= top) continue;  // scrolled out of sight
        PaintedText p{t->text, Bounds{{left, top}, {right - left, bottom - top}}};
        p.cut = line.right() > t->clip.right() + 0.5f || line.left() < t->clip.left() - 0.5f;
        out.push_back(std::move(p));
    }
    return out;
}

bool overlap(Bounds const& a, Bounds const& b) {
    // Glyph boxes of lines that merely touch share a pixel or two.
    float const w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    float const h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 1.5f && h > 3;
}

std::string where(PaintedText const& p) {
    return "\"" + p.text + "\" at " + std::to_string(static_cast<int>(p.box.left())) + "," +
           std::to_string(static_cast<int>(p.box.top()));
}

// Checks the frame: no two texts overlap, the labels a user reads to find
// their way are whole, and nothing of them is cut at its clip.
void expect_readable(RealWindow& w, std::string const& label, std::vector<std::string> const& whole) {
    auto const texts = painted_texts(w.window());
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(texts[i].box, texts[j].box))
                << label << ": " << where(texts[i]) << " overlaps " << where(texts[j]);
    for (auto const& name : whole) {
        auto it = std::ranges::find_if(texts, [&](auto const& t) { return t.text == name; });
        EXPECT_NE(it, texts.end()) << label << ": \"" << name << "\" is not drawn whole";
        if (it != texts.end()) {
            EXPECT_FALSE(it->cut) << label << ": " << where(*it) << " is cut";
        }
    }
}

TEST_F(RealInputWindowPolish, TextsFitAtCommonSizesInADarkAndALightTheme) {
    OPEN_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "List orders"));
    // A failed send fills the response row's status cluster.
    w.tap("F5");
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().response.has_value(); }));

    auto const& themes = w.model().themes;
    std::optional<std::size_t> light;
    for (std::size_t i = 0; i < themes.themes.size() && !light; ++i)
        if (!themes.themes[i].dark) light = i;
    ASSERT_TRUE(light) << "no light theme built in";

    std::vector<std::string> const labels = {"Params",   "Headers",  "Auth",       "Body",  "Script",
                                             "Vars",     "Settings", "Cookies",    "Tests", "Visualizer",
                                             "Examples", "HISTORY",  "COLLECTIONS"};
    for (bool dark : {true, false}) {
        if (!dark) {
            auto app = w.app.outcome->app.upgrade();
            app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
                v.themes.active = *light;
                cx.notify();
            });
        }
        for (Size size : {Size{1000, 700}, Size{1280, 800}, Size{1440, 900}}) {
            ASSERT_TRUE(w.resize(size));
            std::string const label = std::string(dark ? "dark " : "light ") +
                                      std::to_string(static_cast<int>(size.width)) + "x" +
                                      std::to_string(static_cast<int>(size.height));
            expect_readable(w, label, labels);
            if (auto shot = w.read_back()) RealWindow::save_png("window-texts-" + label, *shot);
        }
    }
}

}  // namespace
}  // namespace real_input
