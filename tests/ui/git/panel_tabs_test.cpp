// The git panel's tab buttons: the change count, the key hint, the press
// that switches tabs, and the history message.
#include <gtest/gtest.h>

#include "git_view_support.h"
#include "ui/git/panel_tabs.h"

namespace ui::git {
namespace {

using namespace testing;
using sync::collection_git::TabButton;

TEST(git_tabs, CountsHintsAndPresses) {
    GitViews f;
    std::optional<std::size_t> count = 3;
    auto w = f.open({400, 200}, [&](chrome::ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .w(300)
            .h(32)
            .child(render_git_panel_tab(cx, {"git-tab-changes", "Changes", count, !cx.app.git.history_tab, 0,
                                             "Toggle Changes Tab", "ctrl-1"}))
            .child(render_git_panel_tab(cx, {"git-tab-history", "History", std::nullopt,
                                             cx.app.git.history_tab, 1, "Toggle History Tab", "ctrl-2"}))
            .into_any();
    });
    w.draw();
    auto all = texts(w.scene());
    EXPECT_NE(std::find(all.begin(), all.end(), "(3)"), all.end());
    // Both tabs share the width.
    EXPECT_FLOAT_EQ(w.bounds("git-tab-changes")->size.width, w.bounds("git-tab-history")->size.width);

    count.reset();  // an empty status shows no "(0)"
    f.redraw(w);
    for (auto const& t : texts(w.scene())) EXPECT_EQ(t.find('('), std::string::npos) << t;

    EXPECT_EQ(panel_tab_key_hint("1"), "Ctrl+1");
    EXPECT_EQ(panel_tab_key_hint("2"), "Ctrl+2");

    f.model().git.remote_menu_open = true;
    w.mouse_down(*w.center("git-tab-history"));
    EXPECT_TRUE(f.read().git.history_tab);
    EXPECT_FALSE(f.read().git.remote_menu_open);
    f.redraw(w);
    w.mouse_down(*w.center("git-tab-changes"));
    EXPECT_FALSE(f.read().git.history_tab);
}

// The tab's tooltip names its key from the shortcut it was given; a press
// closes the open menus and goes no further than the tab.
TEST(git_tabs, TooltipKeysAndPressesThatStayOnTheTab) {
    GitViews f;
    int below = 0;
    auto w = f.open({400, 200}, [&](chrome::ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .w(300)
            .h(32)
            .on_mouse_down(pui::MouseButton::Left, [&](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(render_git_panel_tab(
                cx, {"git-tab-changes", "Changes", std::nullopt, true, 0, "Toggle Changes Tab", "ctrl-1"}))
            .child(render_git_panel_tab(
                cx, {"git-tab-history", "History", std::nullopt, false, 1, "Toggle History Tab", "ctrl-2"}))
            .into_any();
    });
    w.draw();
    w.mouse_move(w.bounds("git-tab-history")->center());
    f.t.advance_clock(pui::kTooltipDelay);
    w.draw();
    ASSERT_TRUE(w.window().tooltip_visible());
    auto all = texts(w.scene());
    EXPECT_NE(std::find(all.begin(), all.end(), "Toggle History Tab"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Ctrl+2"), all.end());

    f.model().toggle_code_language_menu();
    w.mouse_down(*w.center("git-tab-history"));
    EXPECT_TRUE(f.read().git.history_tab);
    EXPECT_FALSE(f.read().transient.code_language_menu);
    EXPECT_EQ(below, 0);
}

// In a narrow panel the labels end in "…" and the tabs keep equal widths;
// the hover fill shows on the selected tab too, which otherwise has none.
TEST(git_tabs, NarrowLabelsAreCutAndTheSelectedTabHovers) {
    GitViews f;
    auto w = f.open({400, 200}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .w(96)
            .h(32)
            .child(render_git_panel_tab(
                cx, {"git-tab-changes", "Changes", 1234, true, 0, "Toggle Changes Tab", "ctrl-1"}))
            .child(render_git_panel_tab(
                cx, {"git-tab-history", "History", std::nullopt, false, 1, "Toggle History Tab", "ctrl-2"}))
            .into_any();
    });
    w.draw();
    auto const changes = *w.bounds("git-tab-changes");
    auto const history = *w.bounds("git-tab-history");
    EXPECT_FLOAT_EQ(changes.size.width, history.size.width);
    bool cut = false;
    for (auto const& t : texts(w.scene())) cut |= t.ends_with("\u2026");
    EXPECT_TRUE(cut);
    EXPECT_NE(text_named(w.scene(), "(1234)"), nullptr);  // the count is never cut
    auto const r = f.roles();
    EXPECT_FALSE(quad_at(w.scene(), changes));
    EXPECT_EQ(quad_at(w.scene(), history), r.editor_background.opacity(0.6f));
    w.mouse_move(changes.center());
    w.draw();
    EXPECT_EQ(quad_at(w.scene(), changes), r.element_hover);
}

TEST(git_tabs, HistoryMessage) {
    GitViews f;
    auto w = f.open({400, 200}, [](chrome::ViewContext const& cx) {
        return render_git_history_message("No commits yet", cx.roles.text_muted);
    });
    w.draw();
    ASSERT_TRUE(w.bounds("git-history"));
    auto const* t = text_named(w.scene(), "No commits yet");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->runs.front().color, f.roles().text_muted);
}

}  // namespace
}  // namespace ui::git
