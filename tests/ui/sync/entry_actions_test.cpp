// The sync workspace selector's keyboard entry action, the changes tree's
// checkbox cell (the git views' stage box), and the arrow keys and Enter
// through the open sync menus with the panel drawn in the body layout.
#include <gtest/gtest.h>

#include "app/collection_git/menu_nav.h"
#include "app/git_sync/menu_state.h"
#include "app/keymap_runtime/dispatcher.h"
#include "ui/chrome/body_layout.h"
#include "ui/chrome/chrome_support.h"
#include "ui/git/changes_tree.h"
#include "ui/sync/entry_actions.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {
namespace {

namespace pui = platform::ui;
namespace nav = app::collection_git::menu_nav;
using app::VelmorApp;
using Ctx = pui::Context<VelmorApp>;

// Two workspaces with w1 active, set before a window exists so that the first frame already lists
// both.
struct Fixture : chrome::testing::ChromeFixture {
    Fixture() {
        auto& m = model();
        m.profile.workspaces = {{"w1", "Work"}, {"w2", "Home"}};
        m.profile.active_workspace = "w1";
    }
    // Calls the entry's action inside an app update, the only way here to get the mutable app and
    // its context. The action is dereferenced unchecked, so it must not be empty.
    void run(MenuAction const& a) {
        t.app->update(app, [&](VelmorApp& v, Ctx& cx) { (*a)(v, cx); });
    }
};

TEST(sync_panel_entries, TheWorkspaceEntryOnlyChooses) {
    Fixture f;
    f.model().transient.sync_second_picker = true;
    // Taken before the action runs. An unchanged generation together with an idle operation shows
    // that no sync work was begun.
    auto const generation = f.read().sync.generation;
    f.run(sync_workspace_entry_action("w2"));
    EXPECT_EQ(f.read().workspace_switch.sync_workspace, "w2");
    // The choice is kept apart from the profile: active_workspace_id() now answers w2, while the
    // profile's own active workspace is still w1 at the end.
    EXPECT_EQ(f.read().active_workspace_id(), "w2");
    EXPECT_FALSE(f.read().transient.sync_second_picker);
    // It only chooses: nothing starts.
    EXPECT_EQ(f.read().sync.generation, generation);
    EXPECT_TRUE(f.read().sync.op.idle());
    EXPECT_EQ(f.read().profile.active_workspace, "w1");
}

TEST(sync_panel_entries, TheCheckboxCellRecordsShiftAndStagesUnlessDisabled) {
    Fixture f;
    auto draw = [&](bool disabled) {
        // The flag is captured by value, since the view closure lives on in the returned window
        // after this lambda has ended.
        return f.open({200, 100}, [disabled](chrome::ViewContext const& cx) {
            return pui::div()
                .child(git::render_git_entry_checkbox("git-entry-checkbox-0", 1, disabled, "dir/a.yml", cx))
                .into_any();
        });
    };
    pui::Modifiers shift;
    shift.shift = true;
    {
        auto w = draw(true);
        auto box = w.bounds(pui::ElementId("git-entry-checkbox-0"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->size, (pui::Size{20, 20}));
        // Only the button going down is sent, without a release, so whatever is checked next was
        // done by the press itself.
        w.mouse_down(*w.center(pui::ElementId("git-entry-checkbox-0")), pui::MouseButton::Left, shift);
        // Disabled: the flag is written and nothing consumes it.
        EXPECT_TRUE(f.read().git.shift_held);
        EXPECT_FALSE(f.read().git.selection_anchor);
    }
    {
        // Both blocks share one model, so shift_held is still true from the disabled box when this
        // one is drawn. Finding it false after the press proves the toggle consumed it.
        auto w = draw(false);
        w.mouse_down(*w.center(pui::ElementId("git-entry-checkbox-0")), pui::MouseButton::Left, shift);
        // The staging toggle took the flag and made this row the anchor.
        EXPECT_FALSE(f.read().git.shift_held);
        EXPECT_TRUE(f.read().git.selection_anchor);
    }
    // The tooltip says what a press does; a disabled box keeps the arrow.
    struct Case {
        int value;
        bool disabled;
        char const* tip;
        pui::CursorStyle cursor;
    } const cases[] = {{0, false, "Stage", pui::CursorStyle::PointingHand},
                       {1, false, "Stage", pui::CursorStyle::PointingHand},
                       {2, false, "Unstage", pui::CursorStyle::PointingHand},
                       {2, true, "Conflict marked as resolved", pui::CursorStyle::Arrow}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.tip);
        auto w = f.open({300, 120}, [&](chrome::ViewContext const& cx) {
            return pui::div()
                .p(40)
                .child(
                    git::render_git_entry_checkbox("git-entry-checkbox-0", c.value, c.disabled, "a.yml", cx))
                .into_any();
        });
        w.mouse_move(*w.center(pui::ElementId("git-entry-checkbox-0")));
        // The cursor follows the move at once, whereas the tooltip below needs the delay to pass
        // and another frame.
        EXPECT_EQ(f.t.platform->cursor, c.cursor);
        f.t.advance_clock(pui::kTooltipDelay);
        w.draw();
        bool shown = false;
        for (auto const* t : w.scene().all<pui::TextPrimitive>()) shown = shown || t->text == c.tip;
        EXPECT_TRUE(shown);
    }
}

// The sync panel in its place in the body, so the frame starts the menu
// navigation as the window does.
struct SyncSlots : chrome::testing::RecordingSlots {
    AnyElement sync_panel(chrome::ViewContext const& cx) const override { return render_sync_panel(cx); }
};

// The window is optional because it can only be opened once the constructor body has filled in the
// model. It is declared after sync_slots, so it is destroyed first and its view never outlives the
// slots it refers to. The view also captures this, so the fixture must not be copied or moved.
struct KeysFixture : Fixture {
    SyncSlots sync_slots;
    std::optional<pui::TestWindow> w;
    KeysFixture() {
        model().sync.remote = domain::sync::SyncRemote{"https://git.example/me/sync.git", {}};
        model().layout.sync_panel_open = true;
        w.emplace(t.open_window({1200, 800}, [this](pui::Window& win, pui::App& ui) {
            return chrome::with_view_context(
                ui.read(app), app.downgrade(), win, ui, sync_slots,
                [](chrome::ViewContext const& cx) { return chrome::render_body_layout(cx, 255); });
        }));
        w->draw();
    }
    // Sends one keystroke through the root key handler, then draws, so the next key meets the rows
    // of the menu as it now stands. The parse result is dereferenced unchecked, so the text has to
    // be a valid keystroke such as "ctrl-down".
    void key(std::string_view text) {
        pui::KeyDownEvent event{*pui::Keystroke::parse(text), false};
        t.app->update(app, [&](VelmorApp& v, Ctx& cx) {
            app::keymap_runtime::handle_root_key_down(v, event, w->window(), cx);
        });
        w->draw();
    }
    std::string highlighted() { return nav::highlighted_id().value_or("(none)"); }
};

TEST(sync_panel_keys, ArrowsWrapThroughTheOptionsMenuAndEnterRunsTheEntry) {
    KeysFixture f;
    // Closed menus take no keys.
    f.key("down");
    EXPECT_EQ(nav::entry_count(), 0u);
    ASSERT_TRUE(f.w->click_on(pui::ElementId("sync-view-options")));
    f.w->draw();
    EXPECT_EQ(nav::entry_count(), 5u);
    // With nothing highlighted yet, up enters the list from its end. The down that follows wraps
    // from the last entry to the first.
    f.key("up");
    EXPECT_EQ(f.highlighted(), "sync-menu-disconnect");
    f.key("down");
    EXPECT_EQ(f.highlighted(), "sync-menu-pull");
    f.key("end");
    EXPECT_EQ(f.highlighted(), "sync-menu-disconnect");
    f.key("home");
    EXPECT_EQ(f.highlighted(), "sync-menu-pull");
    // With Ctrl the keys are not the menu's.
    f.key("ctrl-down");
    EXPECT_EQ(f.highlighted(), "sync-menu-pull");
    // Two steps from the first entry reach the third of five. Had ctrl-down moved the highlight,
    // these would end one entry further on.
    f.key("down");
    f.key("down");
    EXPECT_EQ(f.highlighted(), "sync-menu-open-url");
    f.key("enter");
    // Despite its id, this entry copies the address to the clipboard and reports that in the
    // status line.
    EXPECT_EQ(f.t.platform->clipboard, "https://git.example/me/sync.git");
    EXPECT_EQ(f.read().status.text, "Copied repo URL");
    EXPECT_FALSE(app::git_sync::sync_menu_open(f.read()));
    // Enter closed the menu and the frame drawn after it registered no entries, so later keys find
    // nothing to move through.
    EXPECT_EQ(nav::entry_count(), 0u);
}

TEST(sync_panel_keys, TheWorkspaceMenuAndThePushMenuByKeyboard) {
    KeysFixture f;
    ASSERT_TRUE(f.w->click_on(pui::ElementId("sync-workspace-selector")));
    f.w->draw();
    // The first down enters at option 0 and the second moves to option 1, which is w2, the second
    // workspace in the fixture.
    f.key("down");
    f.key("down");
    EXPECT_EQ(f.highlighted(), "sync-workspace-option-1");
    f.key("enter");
    EXPECT_EQ(f.read().workspace_switch.sync_workspace, "w2");
    EXPECT_FALSE(f.read().transient.sync_second_picker);

    ASSERT_TRUE(f.w->click_on(pui::ElementId("sync-push-menu")));
    f.w->draw();
    EXPECT_EQ(nav::entry_count(), 3u);
    // Up from no highlight lands on the last of the three entries, as in the options menu.
    f.key("up");
    EXPECT_EQ(f.highlighted(), "sync-push-menu-pull-settings");
    // Escape closes the menu and the navigation with it.
    f.key("escape");
    EXPECT_FALSE(app::git_sync::sync_menu_open(f.read()));
    EXPECT_EQ(f.highlighted(), "(none)");
}

TEST(sync_panel_keys, TheBranchButtonsTooltipNamesTheBranch) {
    KeysFixture f;
    f.w->mouse_move(*f.w->center(pui::ElementId("sync-branch-name")));
    // The wait must be at least as long as the tooltip delay, or nothing is visible at the assert
    // below.
    f.t.advance_clock(std::chrono::milliseconds(600));
    f.w->draw();
    ASSERT_TRUE(f.w->window().tooltip_visible());
    // Each text piece ends with a line break, so the phrase is found only if it was drawn as one
    // piece. The branch is named by the workspace's id, w1, and not by its display name, Work.
    std::string drawn;
    for (auto const* p : f.w->scene().all<pui::TextPrimitive>()) drawn += p->text + "\n";
    EXPECT_NE(drawn.find("Branch `w1` \u2014 click to copy"), std::string::npos) << drawn;
}

}  // namespace
}  // namespace ui::sync
