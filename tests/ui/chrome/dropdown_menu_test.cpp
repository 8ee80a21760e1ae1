// Dropdown menus from their model: rows of each entry kind, the list's
// width rules and its three-quarter height, the closing hook built only
// for open sub-menus, items that close the menus before their handler
// runs (or stay open), inert items, sub-menus opening beside their row,
// presses that stay in the panel, and the key hints' text.
#include <gtest/gtest.h>

#include "ui/chrome/chrome_support.h"
#include "ui/chrome/dropdown_menu.h"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
using namespace ui::menus;
using testing::ChromeFixture;

struct Menus : ChromeFixture {
    DropdownMenu menu;
    std::vector<std::string> ran;
    int below = 0;
    bool sub_open = false;
    std::vector<bool> set_open_calls;
    pui::TestWindow w = open({800, 400}, [this](ViewContext const& cx) {
        return pui::div()
            .size_full()
            .relative_position()
            .on_mouse_down(pui::MouseButton::Left, [this](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(pui::div().absolute().top(10).left(10).child(render_dropdown_menu(menu, "test-menu", cx)))
            .into_any();
    });
    std::shared_ptr<MenuHandler const> handler(std::string name, bool open_menu = false) {
        return std::make_shared<MenuHandler const>(
            [this, name, open_menu](app::VelmorApp& v, pui::Window&, pui::Context<app::VelmorApp>&) {
                ran.push_back(name);
                if (open_menu) v.toggle_method_menu();
            });
    }
    MenuItem item(std::string id, std::shared_ptr<MenuHandler const> h, bool disabled = false) {
        return MenuItem{id, "Label " + id, {}, std::move(h), disabled};
    }
    MenuSubmenu submenu() {
        MenuSubmenu s{"more",
                      "More",
                      {},
                      150,
                      sub_open,
                      std::make_shared<SetOpen const>([this](app::VelmorApp&, bool open) {
                          set_open_calls.push_back(open);
                          sub_open = open;
                      })};
        s.entries.push_back({item("deep", handler("deep"))});
        return s;
    }
    void rebuild() {
        menu.entries.clear();
        menu.entries.push_back({MenuHeader{"Remote"}});
        menu.entries.push_back({item("fetch", handler("fetch", true))});
        menu.entries.push_back({item("plain", handler("plain"))});
        menu.entries.push_back({item("inert", nullptr)});
        menu.entries.push_back({item("off", handler("off"), true)});
        menu.entries.push_back({MenuSeparator{}});
        menu.entries.push_back({submenu()});
        t.app->notify(app.id());
        w.draw();
    }
};

TEST(widgets_dropdown_menu, RowsWidthAndPresses) {
    Menus m;
    m.rebuild();
    auto panel = m.w.bounds("test-menu");
    auto list = m.w.bounds("test-menu-list");
    ASSERT_TRUE(panel && list);
    EXPECT_GE(list->size.width, 200);
    EXPECT_TRUE(m.w.bounds("fetch-inner"));
    // Inert rows have no active box.
    EXPECT_FALSE(m.w.bounds("inert-inner"));
    EXPECT_FALSE(m.w.bounds("off-inner"));
    EXPECT_TRUE(m.w.bounds("inert"));
    EXPECT_FALSE(m.w.bounds("more-submenu"));

    m.model().toggle_code_language_menu();
    EXPECT_TRUE(m.w.click_on("fetch-inner"));
    EXPECT_EQ(m.ran, std::vector<std::string>{"fetch"});
    // Closed before the handler ran: the menu it opened stays open.
    EXPECT_FALSE(m.read().transient.code_language_menu);
    EXPECT_TRUE(m.read().transient.method_menu);
    EXPECT_TRUE(m.w.click_on("inert"));
    EXPECT_TRUE(m.w.click_on("off"));
    EXPECT_EQ(m.ran.size(), 1u);
    EXPECT_EQ(m.below, 0);

    // A handler that opens nothing: the menus are closed all the same.
    m.model().toggle_code_language_menu();
    EXPECT_TRUE(m.w.click_on("plain-inner"));
    EXPECT_EQ(m.ran.back(), "plain");
    EXPECT_FALSE(m.read().transient.code_language_menu);

    // Kept open: the handler runs and the menus stay.
    m.menu.row_option = kKeepOpen;
    m.rebuild();
    m.model().toggle_code_language_menu();
    EXPECT_TRUE(m.w.click_on("plain-inner"));
    EXPECT_EQ(m.ran.back(), "plain");
    EXPECT_TRUE(m.read().transient.code_language_menu);

    // A fixed width is exact.
    m.menu.width = 120;
    m.rebuild();
    EXPECT_FLOAT_EQ(m.w.bounds("test-menu-list")->size.width, 120);
}

// A width set narrower than the labels widens to them: no label is cut.
TEST(widgets_dropdown_menu, ASetWidthStillShowsWholeLabels) {
    Menus m;
    m.menu.width = 40;
    m.rebuild();
    auto list = m.w.bounds("test-menu-list");
    ASSERT_TRUE(list);
    EXPECT_GT(list->size.width, 40);
    bool found = false;
    for (auto const* t : m.w.scene().all<pui::TextPrimitive>()) {
        if (t->text != "Label plain") continue;
        found = true;
        EXPECT_LE(t->origin.x + t->line.width, list->right()) << "the label is cut";
        EXPECT_GE(t->origin.x, list->left());
        EXPECT_LE(t->origin.x + t->line.width, t->clip.right()) << "the label is clipped";
    }
    EXPECT_TRUE(found);
}

TEST(widgets_dropdown_menu, SubmenusOpenBesideTheirRowAndCloseOnASiblingHover) {
    Menus m;
    m.rebuild();
    EXPECT_FALSE(open_submenu_closer(m.menu.entries));
    m.w.mouse_move(m.w.bounds("more-inner")->center());
    EXPECT_EQ(m.set_open_calls, std::vector<bool>{true});
    m.rebuild();
    ASSERT_TRUE(open_submenu_closer(m.menu.entries));
    auto row = *m.w.bounds("more");
    auto surface = m.w.bounds("more-submenu");
    ASSERT_TRUE(surface);
    EXPECT_FLOAT_EQ(surface->top(), row.top());
    EXPECT_FLOAT_EQ(surface->left(), row.right() - 1);
    EXPECT_FLOAT_EQ(m.w.bounds("more-submenu-list")->size.width, 150);
    EXPECT_TRUE(m.w.bounds("deep-inner"));
    // Hovering a plain item of the same level closes it.
    m.w.mouse_move(m.w.bounds("fetch")->center());
    EXPECT_EQ(m.set_open_calls, (std::vector<bool>{true, false}));
}

TEST(widgets_dropdown_menu, TallMenusScrollWithinThreeQuartersOfTheWindow) {
    Menus m;
    m.model().chrome.window_height = 400;
    for (int i = 0; i < 40; ++i)
        m.menu.entries.push_back({m.item("row" + std::to_string(i), m.handler("x"))});
    m.t.app->notify(m.app.id());
    m.w.draw();
    EXPECT_FLOAT_EQ(m.w.bounds("test-menu-list")->size.height, 300);
    EXPECT_LE(m.w.bounds("test-menu")->size.height, 302);
    // Unknown window height: no limit.
    m.model().chrome.window_height = 0;
    m.t.app->notify(m.app.id());
    m.w.draw();
    EXPECT_GT(m.w.bounds("test-menu-list")->size.height, 400);
}

// A key hint of one character sits centred in a 14 px box, whatever its
// bytes; a longer one has 2 px on each side.
TEST(widgets_dropdown_menu, OneCharacterHintsShareTheSquareBox) {
    Menus m;
    struct Case {
        char const* id;
        char const* key;
        char const* shown;
        float from_right;  // the text's left edge, from the hints' right end
    } const cases[] = {
        {"ascii", "e", "E", 14 - (14 - 7) / 2.f},
        {"two-byte", "\u00e9", "\u00c9", 14 - (14 - 7) / 2.f},
        {"combining", "e\u0301", "E\u0301", 14 - (14 - 14) / 2.f},
        {"word", "ctrl-e", "Ctrl-E", 6 * 7 + 2},
    };
    for (auto const& c : cases) {
        auto row = m.item(c.id, m.handler(c.id));
        row.keys = {c.key};
        m.menu.entries.push_back({std::move(row)});
    }
    m.t.app->notify(m.app.id());
    m.w.draw();
    std::optional<float> right;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        pui::TextPrimitive const* hint = nullptr;
        for (auto const* t : m.w.scene().all<pui::TextPrimitive>())
            if (t->text == c.shown) hint = t;
        ASSERT_TRUE(hint);
        // Every row's hints end at the same x: that of the first row.
        if (!right) right = hint->origin.x + c.from_right;
        EXPECT_FLOAT_EQ(hint->origin.x, *right - c.from_right);
    }
}

TEST(widgets_dropdown_menu, KeyHintTexts) {
    struct Case {
        std::string_view in, out;
    };
    Case const cases[] = {
        {"ctrl-alt-shift-c", "Ctrl-Alt-Shift-C"},
        {"shift-backspace", "Shift-Backspace"},
        {"alt-enter", "Alt-Enter"},
        {"ctrl-space", "Ctrl-Space"},
        {"shift-ctrl-k", "Ctrl-Shift-K"},
        {"cmd-p", "Super-P"},
        {"ctrl--", "Ctrl--"},
        {"-", "-"},
        {"", "-"},
        {"pagedown", "PageDown"},
        {"ctrl-pageup", "Ctrl-PageUp"},
        {"f", "F"},
    };
    for (auto const& c : cases) EXPECT_EQ(key_hint_text(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ui::chrome
