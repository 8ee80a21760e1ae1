/*
 * Draws a tooltip card in a harness window and checks where its texts land, then checks the search
 * that tells whether diff rows touch a selected hunk. That search is driven directly, with a
 * cursor the caller keeps between calls. The per-file question is asked of a page, and its answers
 * are compared with what the drawn headers hold.
 */
#include "ui/git/project_diff/stack_tooltip.h"

#include <gtest/gtest.h>

#include "diff_support.h"
#include "platform/ui/harness.h"

namespace ui::git::project_diff::testing {
namespace {

TEST(StackTooltip, CardHoldsTitleHintAndLines) {
    pui::TestApp t;
    StackTooltip card{
        "main", "Ctrl+Enter", {"Checked out", "3 days ago"}, app::theme::Theme::builtin_light()};
    auto w = t.open_window({400, 300}, [&](pui::Window& win, pui::App& a) { return card.render(win, a); });
    draw(w);
    auto const& s = w.scene();
    auto const* title = find_text(s, "main");
    auto const* hint = find_text(s, "Ctrl+Enter");
    auto const* first = find_text(s, "Checked out");
    auto const* second = find_text(s, "3 days ago");
    ASSERT_TRUE(title && hint && first && second);
    EXPECT_GT(hint->origin.x, title->origin.x);
    EXPECT_FLOAT_EQ(hint->origin.y, title->origin.y);
    EXPECT_GT(first->origin.y, title->origin.y);
    EXPECT_GT(second->origin.y, first->origin.y);
    // Without a hint or lines the title must be the only text in the scene, so an absent hint may
    // not leave an empty text behind.
    StackTooltip bare{"dev", std::nullopt, {}, app::theme::Theme::builtin_light()};
    auto w2 = t.open_window({400, 300}, [&](pui::Window& win, pui::App& a) { return bare.render(win, a); });
    draw(w2);
    EXPECT_EQ(w2.scene().all<pui::TextPrimitive>().size(), 1u);
}

TEST(StackTooltip, DiffRowTestStopsAfterTheFirstSelectedHunk) {
    bool const selected[] = {false, true, true};
    // Hunk rows carry an index into the flags. From cursor 0 the search passes the plain row,
    // unselected hunk 0 and index 7, then takes hunk 1 at position 3 and leaves the cursor at 4.
    std::vector<DiffRowEntry> entries{
        {0, 0}, {kHunkEntry, 0}, {kHunkEntry, 7}, {kHunkEntry, 1}, {kHunkEntry, 2}};
    std::size_t cursor = 0;
    EXPECT_TRUE(next_selected_hunk(entries, cursor, selected));
    EXPECT_EQ(cursor, 4u);  // the out-of-range index 7 was passed over
    EXPECT_TRUE(next_selected_hunk(entries, cursor, selected));
    EXPECT_EQ(cursor, 5u);
    EXPECT_FALSE(next_selected_hunk(entries, cursor, selected));
    EXPECT_EQ(cursor, 5u);
    cursor = 0;
    // With no flags no index is in range, yet the cursor still moves to the end.
    EXPECT_FALSE(next_selected_hunk(entries, cursor, std::span<bool const>{}));
    EXPECT_EQ(cursor, entries.size());
}

TEST(StackTooltip, DiffRowTestAgreesWithTheHeaderHighlight) {
    DiffView f;
    auto& p =
        f.page(std::vector{file("a.txt", {{add("x", 1)}, {add("y", 5)}}), file("b.txt", {{add("z", 1)}})});
    EXPECT_FALSE(file_has_selected_hunk(p, 0));
    p.selected_hunk = cg::HunkPosition{0, 1};
    EXPECT_TRUE(file_has_selected_hunk(p, 0));
    EXPECT_FALSE(file_has_selected_hunk(p, 1));
    // The page has two files, so position 9 must answer false.
    EXPECT_FALSE(file_has_selected_hunk(p, 9));
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(w.bounds(pui::ElementId("git-diff-open", 0)));
    EXPECT_FALSE(w.bounds(pui::ElementId("git-diff-open", 1)));
}

}  // namespace
}  // namespace ui::git::project_diff::testing
