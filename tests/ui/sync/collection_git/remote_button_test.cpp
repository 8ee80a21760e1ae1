/*
 * Tests the git panel's remote button twice over: remote_state is fed a table of branch
 * situations, then the button is drawn in a test window. The drawn tests edit the model, redraw,
 * draw, and read bounds, text and icons back from the new scene, so a check made before the draw
 * would still see the old frame. Presses go through the window, and their effect is read from the
 * model.
 */
#include "ui/sync/collection_git/remote_button.h"

#include <chrono>
#include <numbers>

#include "panel_views_support.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;

// The rows fix the precedence. A gone upstream beats the counts: 2 ahead and 3 behind still gives
// Republish without chips. Behind beats ahead: the same 2 and 3 on a live upstream gives Pull.
// Push needs 2 ahead and 0 behind, and Fetch is left for 0 and 0.
TEST(GitPanelViewRemoteButton, StateTable) {
    struct Case {
        bool upstream, gone, remote;
        std::uint64_t ahead, behind;
        char const* label;
        char const* tooltip;
        RemoteAction action;
        bool chips;
    } const cases[] = {
        {true, true, true, 2, 3, "Republish",
         "Upstream branch is gone \u00b7 re-publish branch to remote \u00b7 git push --set-upstream",
         RemoteAction::Push, false},
        {false, false, true, 0, 0, "Publish",
         "No Remote Upstream \u00b7 publish branch to remote \u00b7 git push --set-upstream",
         RemoteAction::Push, false},
        {false, false, false, 0, 0, "Publish",
         "No remote configured for repository \u00b7 add one and publish the branch", RemoteAction::Push,
         false},
        {true, false, true, 0, 3, "Pull", "Behind remote \u00b7 Pull \u00b7 git pull", RemoteAction::Pull,
         true},
        {true, false, true, 2, 3, "Pull", "Ahead and behind remote \u00b7 Pull \u00b7 git pull",
         RemoteAction::Pull, true},
        {true, false, true, 2, 0, "Push", "Ahead of remote \u00b7 push committed changes \u00b7 git push",
         RemoteAction::Push, true},
        {true, false, true, 0, 0, "Fetch",
         "Not Ahead or Behind \u00b7 fetch updates from remote \u00b7 git fetch", RemoteAction::Fetch, false},
    };
    for (auto const& c : cases) {
        auto const s = remote_state(c.upstream, c.gone, c.remote, c.ahead, c.behind);
        EXPECT_EQ(s.label, c.label);
        EXPECT_EQ(s.tooltip, c.tooltip);
        EXPECT_EQ(s.action, c.action) << c.label;
        EXPECT_EQ(s.chips, c.chips) << c.label;
        // Chips and state icon exclude each other: a state with chips must have an empty icon, and
        // one without chips must name an icon.
        EXPECT_EQ(s.icon.empty(), c.chips) << c.label;
    }
}

// The button sits in the bottom right corner of the window, which leaves room for its menu to open
// upwards.
struct Remote : ViewFixture {
    pui::TestWindow window() {
        return open({360, 400}, [](ViewContext const& cx) {
            return pui::div()
                .size_full()
                .flex_col()
                .justify_end()
                .items_end()
                .child(render_remote_status_button(cx))
                .into_any();
        });
    }
    // load() has to come first, because the next lines write through git.status without checking
    // it. A test may call this again to move the same window's model to other counts.
    void branch(std::uint64_t ahead, std::uint64_t behind) {
        load();
        model().git.status->upstream = "origin/feature";
        model().git.status->ahead = ahead;
        model().git.status->behind = behind;
        model().git.remote_names = {"origin"};
    }
};

TEST(GitPanelViewRemoteButton, ChipsSpinnerAndBusyLabels) {
    Remote f;
    f.branch(2, 3);
    auto w = f.window();
    w.draw();
    // These are asserted, not expected, since the comparison below dereferences both bounds.
    ASSERT_TRUE(w.bounds("git-remote-behind"));
    ASSERT_TRUE(w.bounds("git-remote-ahead"));
    EXPECT_LT(w.bounds("git-remote-behind")->left(), w.bounds("git-remote-ahead")->left());
    EXPECT_TRUE(has_text(w.scene(), "3"));
    EXPECT_TRUE(has_text(w.scene(), "2"));
    EXPECT_TRUE(has_text(w.scene(), "Pull"));

    // A running pull adds the spinner to the right of the chips. The chips and the Pull label
    // stay, so the busy text does not replace the label.
    f.model().git.busy_label = "Pulling";
    f.redraw();
    w.draw();
    EXPECT_TRUE(w.bounds("git-remote-spinner"));
    EXPECT_TRUE(w.bounds("git-remote-behind"));
    EXPECT_GT(w.bounds("git-remote-spinner")->left(), w.bounds("git-remote-ahead")->left());
    EXPECT_TRUE(has_text(w.scene(), "Pull"));
    // The accent spinner, turning even with animations off.
    EXPECT_EQ(icon_colour(w.scene(), "icons/loader-circle.svg"), f.roles().text_accent);
    f.model().settings.animations = false;
    // Draws a fresh frame and returns the spinner's angle in radians, or -1 if no spinner was
    // painted. Two misses would differ by 0, so they cannot pass for a turn.
    auto rotation = [&] {
        f.redraw();
        w.draw();
        for (auto const* i : w.scene().all<pui::SvgPrimitive>())
            if (i->path == "icons/loader-circle.svg") return i->rotation;
        return -1.f;
    };
    float const before = rotation();
    f.t.advance_clock(std::chrono::milliseconds(200));
    // A quarter turn in 200 ms, about 1.571 radians, means a full turn takes 800 ms.
    EXPECT_NEAR(rotation() - before, std::numbers::pi_v<float> / 2, 1e-3);

    // Committing: the state icon stays, the part ignores presses.
    f.branch(0, 0);
    f.model().git.busy_label = "Committing";
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-remote-spinner"));
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/arrow_circle.svg"));
    w.click_on("git-remote");
    EXPECT_EQ(f.read().git.busy_label, "Committing");

    f.branch(2, 0);
    // With 2 ahead and 0 behind only the ahead chip is drawn, as a zero count gets none. The state
    // icon is empty here, so the up arrow found below belongs to the chip.
    f.model().git.busy_label.reset();
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-remote-behind"));
    EXPECT_TRUE(w.bounds("git-remote-ahead"));
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/arrow_up.svg"));
    // The count is still 2 ahead, yet the chip goes: the drawn button follows the first row of the
    // table.
    f.model().git.status->upstream_gone = true;
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-remote-ahead"));
    EXPECT_TRUE(has_text(w.scene(), "Republish"));
}

TEST(GitPanelViewRemoteButton, ChevronTogglesTheRemoteMenu) {
    Remote f;
    f.branch(0, 0);
    // The other menu starts open to show that opening the remote menu closes it.
    f.model().git.target_menu_open = true;
    auto w = f.window();
    w.draw();
    // The chevron and the popover share the id: the chevron is found closed.
    auto const chevron = *w.center("git-remote-menu");
    w.click(chevron);
    EXPECT_TRUE(f.read().git.remote_menu_open);
    EXPECT_FALSE(f.read().git.target_menu_open);
    w.draw();
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/chevron_up.svg"));
    ASSERT_TRUE(w.bounds("git-menu-fetch"));
    // The y axis grows downwards, so a bottom smaller than the button's top puts the entry above
    // the button.
    EXPECT_LT(w.bounds("git-menu-force-push")->bottom(), w.bounds("git-remote")->top());
    // A pending pick shows the remote picker instead.
    f.model().git.remote_pick_operation = "push";
    f.redraw();
    w.draw();
    EXPECT_TRUE(w.bounds("git-remote-pick-0"));
    // The stored point is pressed again because the id now also names the popover. The menu closes
    // even while a pick is pending.
    w.click(chevron);
    EXPECT_FALSE(f.read().git.remote_menu_open);
}

}  // namespace
}  // namespace ui::sync::collection_git
