// The git dialogs' frame: presses inside the card keep it, the backdrop
// closes both dialogs and drops the stash message's focus, the card's width
// limit, and the line counts' texts.
#include <gtest/gtest.h>

#include "git_view_support.h"
#include "ui/git/git_modal.h"

namespace ui::git {
namespace {

using namespace testing;
using Tag = app::model::InputFieldTag;

TEST(git_modal, LineStatsTexts) {
    GitViews f;
    auto w = f.open({400, 100}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .flex_col()
            .child(render_line_stats(0, 999, cx.palette))
            .child(render_line_stats(1000, 1234567, cx.palette))
            .into_any();
    });
    w.draw();
    // The sign and the number are parted by a thin space, and removals use a figure dash, not a
    // hyphen. Thousands get commas, and a zero is still written out.
    for (auto const* t : {"+\u20090", "\u2012\u2009999", "+\u20091,000", "\u2012\u20091,234,567"})
        EXPECT_TRUE(text_named(w.scene(), t)) << t;
    auto const p = f.read().themes.active_palette();
    EXPECT_EQ(text_named(w.scene(), "+\u20090")->runs.front().color, pui::from_rgba(p.created));
    EXPECT_EQ(text_named(w.scene(), "\u2012\u2009999")->runs.front().color, pui::from_rgba(p.error));
}

// Builds the nesting under test: a backdrop over the whole window, the card inside it, and a plain
// "body" block that gives the presses a child to land on.
struct Modal : GitViews {
    pui::TestWindow w = open({800, 500}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .size_full()
            .relative_position()
            .child(render_git_modal_backdrop("git-stash-modal", cx)
                       .child(render_git_modal_card(400, cx)
                                  .id("card")
                                  .child(render_git_modal_title("Stash all changes", cx.roles))
                                  .child(pui::div().id("body").h(60))))
            .into_any();
    });
    void open_dialogs() {
        auto& m = model();
        // The field is optional and 0 is a valid value, so the dialog is open as soon as it holds
        // anything.
        m.git_host->stash_modal = 0;
        m.boxes.git_stash_message = "wip";
        m.focus_field(Tag::GitStashMessage);
        m.git.remote_log_open = true;
        redraw(w);
    }
};

TEST(git_modal, CardPressKeepsBackdropPressClosesBoth) {
    Modal m;
    m.open_dialogs();
    auto card = *m.w.bounds("card");
    EXPECT_FLOAT_EQ(card.size.width, 400);
    // Neither this press on the padding nor the one on the body may reach the backdrop around the
    // card.
    m.w.mouse_down(card.origin + pui::Point{4, 4});  // the card's padding
    m.w.mouse_down(*m.w.center("body"));
    EXPECT_TRUE(m.read().git_host->stash_modal);
    EXPECT_TRUE(m.read().git.remote_log_open);

    // The card is 400 wide and centred in 800, so it starts at x 200 and this point hits the
    // backdrop.
    m.w.mouse_down({5, 5});
    EXPECT_FALSE(m.read().git_host->stash_modal);
    EXPECT_FALSE(m.read().git.remote_log_open);
    EXPECT_TRUE(m.read().boxes.git_stash_message.empty());
    EXPECT_FALSE(m.read().focus.focused_field);
}

TEST(git_modal, CardIsAtMostNinetyTwoPercentWide) {
    Modal m;
    m.w.resize({300, 400});
    m.redraw(m.w);
    // 92% of 300 is 276, below the 400 asked for. The 24 px left over make 12 on each side.
    EXPECT_NEAR(m.w.bounds("card")->size.width, 276, 0.01);
    // Centred.
    auto card = *m.w.bounds("card");
    EXPECT_NEAR(card.left(), 12, 0.01);
}

}  // namespace
}  // namespace ui::git
