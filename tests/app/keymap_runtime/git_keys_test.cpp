// The git keyboard contexts against a recording git host: the two chords
// and their two-second window, the picker and its filter menu, auto-repeat,
// and the GitFocusPanel toggle.
#include <gtest/gtest.h>

#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using namespace std::chrono_literals;
using Command = keymap::KeymapCommand;

void diff_page(VelmorApp& a) {
    a.pages.project_diff_open = a.pages.project_diff_page_active = true;
    a.git_host->project_diff.loaded = true;
    a.clear_focus();
}

TEST(KeyDispatchGit, ChordsCountTheirSecondKeyForLessThanTwoSeconds) {
    struct Case {
        char const* name;
        platform::ui::Duration wait;
        std::vector<std::string> calls;
    } const cases[] = {
        {"ctrl-k then ctrl-r 1.9 s later restores the hunk", 1900ms, {"restore hunk"}},
        {"2.1 s later ctrl-r has no command", 2100ms, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.with(diff_page);
        k.press("ctrl-k");
        EXPECT_TRUE(k.get().chords.diff);
        k.ui.advance_clock(c.wait);
        k.press("ctrl-r");
        EXPECT_EQ(k.calls(), c.calls);
        EXPECT_FALSE(k.get().chords.diff) << "the next key takes the instant";
    }
}

TEST(KeyDispatchGit, TheGitChordGoesToTheChordHandlerOnce) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.git_host->panel_shown = true;
        a.focus_field(Tag::GitChanges);
    });
    k.git->takes = {"chord"};
    EXPECT_EQ(k.press("ctrl-g"), 0) << "arming does not redraw";
    k.ui.advance_clock(1900ms);
    k.press("b");
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"menu ctrl-g", "menu b", "chord b"}));
    // Consumed even when the handler does not take the key.
    k.git->takes.clear();
    k.press("ctrl-g x");
    k.calls();
    k.press("y");
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"menu y", "history y", "changes y"}));
}

TEST(KeyDispatchGit, DiffPageCommandTable) {
    Keys k;
    k.with(diff_page);
    k.press("alt-. alt-, alt-y alt-shift-y ctrl-alt-y ctrl-shift-enter");
    EXPECT_EQ(k.calls(),
              (std::vector<std::string>{"next hunk", "previous hunk", "stage hunk 0 advance",
                                        "stage hunk 1 advance", "stage hunk 2", "toggle diff files"}));
}

TEST(KeyDispatchGit, PickerKeys) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.git_host->picker.open = true;
        a.git_host->picker.both_tabs = true;
        a.focus_field(Tag::GitPickerQuery);
    });
    k.press("ctrl-n tab shift-tab home pagedown ctrl-enter");
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"move picker 1", "move picker 1", "move picker -1",
                                                   "picker first", "picker last", "confirm picker ctrl"}));
    k.press("ctrl-shift-i ctrl-shift-i");
    EXPECT_EQ(k.get().git_host->picker.branch_filter, 2);
    k.press("ctrl-k");
    EXPECT_TRUE(k.get().git_host->picker.filter_menu_open);
    EXPECT_EQ(k.get().git_host->picker.filter_menu_cursor, 2);
    k.press("down");
    EXPECT_EQ(k.get().git_host->picker.filter_menu_cursor, 0) << "down from 2 wraps";
    k.press("up");
    EXPECT_EQ(k.get().git_host->picker.filter_menu_cursor, 2) << "up from 0 wraps";
    k.press("up enter");
    EXPECT_EQ(k.get().git_host->picker.branch_filter, 1);
    EXPECT_FALSE(k.get().git_host->picker.filter_menu_open);

    // On the Stashes tab the branch filter keys are not the picker's.
    k.press("alt-2");
    EXPECT_EQ(k.get().git_host->picker.tab, 1);
    k.calls();
    k.press("ctrl-shift-i ctrl-k");
    EXPECT_TRUE(k.calls().empty());
    EXPECT_EQ(k.get().git_host->picker.branch_filter, 1);
    k.press("ctrl-shift-v ctrl-shift-backspace");
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"view stash", "drop stash"}));
}

TEST(KeyDispatchGit, AnAutoRepeatedDeleteDeletesOneBranch) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.git_host->picker.open = true;
        a.focus_field(Tag::GitPickerQuery);
    });
    k.dispatch("ctrl-shift-backspace", false);
    k.dispatch("ctrl-shift-backspace", true);
    k.dispatch("ctrl-alt-shift-backspace", true);
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"delete branch"}));
}

TEST(KeyDispatchGit, TheFocusPanelShortcut) {
    Keys k;
    auto const shortcut = shortcut_text(k.get(), Command::GitFocusPanel);
    ASSERT_FALSE(shortcut.empty());
    k.with([](VelmorApp& a) { a.layout.sidebar_collapsed = true; });
    k.press(shortcut);
    EXPECT_TRUE(k.get().git_host->panel_shown);
    EXPECT_FALSE(k.get().layout.sidebar_collapsed);
    EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::GitChanges));
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"tab changes", "refresh changes"}));
    k.press(shortcut);
    EXPECT_FALSE(k.get().focus.focused_field) << "a second press leaves the changes list";

    // An overlay keeps the focus where it is.
    k.with([](VelmorApp& a) {
        a.open_theme_selector(std::optional<std::vector<std::string>>{});
        a.focus_field(Tag::Url);
    });
    k.press(shortcut);
    EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::Url));
}

TEST(KeyDispatchGit, HeldBackCommandsRunFromTheDispatcher) {
    Keys k;
    k.with([](VelmorApp& a) {
        open_tabs(a, 2);
        a.git_host->panel_shown = true;
        a.focus_field(Tag::GitChanges);
    });
    auto const close = shortcut_text(k.get(), Command::CloseTab);
    k.press(close);
    EXPECT_EQ(k.get().tabs.tabs.size(), 1u) << "the listener refused; the dispatcher ran it";
}

}  // namespace
}  // namespace app::keymap_runtime::testing
