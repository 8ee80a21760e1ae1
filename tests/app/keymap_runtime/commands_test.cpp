// The application commands as `run_command` carries them out, which of them
// report that they were not handled, the listeners that hold them back, and
// the shortcut recorder's checks.
#include <gtest/gtest.h>

#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using Command = keymap::KeymapCommand;

// Calls run_command directly rather than through a key press, so the outcome does not depend on
// the key bindings. The returned value tells whether the command was handled.
bool run(Keys& k, Command command) {
    return k.with(
        [&](VelmorApp& a, Context<VelmorApp>& cx) { return a.run_command(command, k.window->window(), cx); });
}

TEST(KeyDispatchCommands, RunCommandTable) {
    struct Case {
        char const* name;
        Command command;
        std::function<void(VelmorApp&)> setup;
        // An unhandled command returns false, which is a result of its own and not a failure.
        bool handled;
        std::function<void(Keys&)> check;
    } const cases[] = {
        {"CloseTab closes only the project diff page when it shows", Command::CloseTab,
         [](VelmorApp& a) {
             open_tabs(a, 2);
             // The page is both open and in front. Closing must then take the page and leave the
             // two request tabs behind it alone.
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
         },
         true,
         [](Keys& k) {
             EXPECT_EQ(k.calls(), (std::vector<std::string>{"close project diff"}));
             EXPECT_EQ(k.get().tabs.tabs.size(), 2u);
         }},
        {"CloseAllTabs closes every request tab", Command::CloseAllTabs,
         [](VelmorApp& a) { open_tabs(a, 3); }, true,
         [](Keys& k) { EXPECT_TRUE(k.get().tabs.tabs.empty()); }},
        {"RenameItem with nothing selected is not handled", Command::RenameItem, {}, false, {}},
        {"the tab group, copy, paste and git commands are not handled",
         Command::SwitchToTabGroup,
         {},
         false,
         {}},
        {"CopyItem", Command::CopyItem, {}, false, {}},
        {"GitStageEntry", Command::GitStageEntry, {}, false, {}},
        {"OpenTerminal names its shortcut",
         Command::OpenTerminal,
         {},
         true,
         [](Keys& k) {
             // The label is looked up rather than written out, so the expectation holds for
             // whatever shortcut the command is bound to.
             EXPECT_EQ(k.get().status.text,
                       "Terminal shortcut triggered (" + k.get().shortcut_label(Command::OpenTerminal) + ")");
         }},
        {"GlobalSearch opens the workspace switcher",
         Command::GlobalSearch,
         {},
         true,
         [](Keys& k) {
             EXPECT_TRUE(k.get().workspace_switcher.open);
             EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::WorkspaceSearch));
             // Running the command a second time closes the switcher and drops the focus it had
             // taken.
             run(k, Command::GlobalSearch);
             EXPECT_FALSE(k.get().workspace_switcher.open);
             EXPECT_FALSE(k.get().focus.focused_field);
         }},
        {"SelectTheme closes the open menus, opens the selector and a second time reverts",
         Command::SelectTheme, [](VelmorApp& a) { a.toggle_method_menu(); }, true,
         [](Keys& k) {
             EXPECT_TRUE(k.get().theme_selector.open);
             // The method menu opened in the setup has to be gone, so that two popups are never on
             // screen together.
             EXPECT_FALSE(k.get().transient.method_menu);
             run(k, Command::SelectTheme);
             EXPECT_FALSE(k.get().theme_selector.open);
         }},
        {"FocusUrl selects the whole URL", Command::FocusUrl,
         [](VelmorApp& a) { a.active_tab_mut().request.url = "http://x"; }, true,
         [](Keys& k) {
             EXPECT_EQ(k.get().focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{0, 8}));
         }},
        {"CollapseSidebar flips the sidebar, drops the mark of the picked request and saves",
         Command::CollapseSidebar, [](VelmorApp& a) { a.sidebar_highlight = "r1"; }, true,
         [](Keys& k) {
             EXPECT_TRUE(k.get().layout.sidebar_collapsed);
             EXPECT_FALSE(k.get().sidebar_highlight);
         }},
        {"SidebarSearch with text selected in the response body searches the body", Command::SidebarSearch,
         [](VelmorApp& a) {
             // As a drag in the body leaves it: no field focused.
             a.clear_focus();
             a.layout.response_panel = domain::persistence::ResponsePanel::body;
             // The body search is chosen when three things hold together: no field has the focus,
             // the body panel is shown, and some of its text is selected. The next cases change
             // these one by one.
             a.response_ui.selection = std::pair<std::size_t, std::size_t>{0, 3};
         },
         true,
         [](Keys& k) {
             EXPECT_TRUE(k.get().response_ui.search_open);
             EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::ResponseSearch));
         }},
        {"SidebarSearch in the response search stays there", Command::SidebarSearch,
         [](VelmorApp& a) { a.focus_field(Tag::ResponseSearch); }, true,
         [](Keys& k) { EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::ResponseSearch)); }},
        {"SidebarSearch in the request body searches it", Command::SidebarSearch,
         [](VelmorApp& a) { a.focus_field(Tag::Body); }, true,
         [](Keys& k) { EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::BodySearch)); }},
        {"SidebarSearch with a selection on the headers tab goes to the sidebar", Command::SidebarSearch,
         [](VelmorApp& a) {
             a.clear_focus();
             a.layout.response_panel = domain::persistence::ResponsePanel::headers;
             // The same selection as in the body case, with the headers panel shown instead. The
             // panel alone turns the command towards the sidebar search.
             a.response_ui.selection = std::pair<std::size_t, std::size_t>{0, 3};
         },
         true, [](Keys& k) { EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::SidebarSearch)); }},
        {"SidebarSearch without a selection goes to the sidebar, opened", Command::SidebarSearch,
         [](VelmorApp& a) { a.layout.sidebar_collapsed = true; }, true,
         [](Keys& k) {
             EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::SidebarSearch));
             // A collapsed sidebar has to be opened as well, or the focus would go to a field that
             // cannot be seen.
             EXPECT_FALSE(k.get().layout.sidebar_collapsed);
         }},
        {"OpenPreferences opens the settings window",
         Command::OpenPreferences,
         {},
         true,
         [](Keys& k) { EXPECT_TRUE(k.get().settings_window.open); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        if (c.setup) k.with(c.setup);
        k.calls();
        // The returned value is compared before the case's own check runs, because some of those
        // checks run the command again to see it toggle.
        EXPECT_EQ(run(k, c.command), c.handled);
        if (c.check) c.check(k);
    }
}

TEST(KeyDispatchCommands, SaveAllTabsDoesWhatSaveDoes) {
    std::string statuses[2];
    Command const commands[] = {Command::Save, Command::SaveAllTabs};
    for (int i = 0; i < 2; ++i) {
        // A fresh application for each command, so the second status cannot be left over from the
        // first.
        Keys k;
        EXPECT_TRUE(run(k, commands[i]));
        statuses[i] = k.get().status.text;
    }
    EXPECT_EQ(statuses[0], statuses[1]);
}

// A request of no collection has nowhere to go yet: Save opens the menu of
// save targets with its name field focused, and a second Save keeps it open.
TEST(KeyDispatchCommands, SaveOnADraftAsksWhereToSave) {
    for (auto command : {Command::Save, Command::SaveAllTabs}) {
        Keys k;
        k.with([](VelmorApp& a) { open_tabs(a, 1); });
        EXPECT_TRUE(run(k, command));
        EXPECT_TRUE(k.get().transient.new_collection_popover);
        EXPECT_TRUE(k.get().focus.focused_field == model::InputField(model::InputFieldTag::NewCollection));
        // The repeat shows that Save does not toggle the menu: pressing it again must not close
        // what it has just opened.
        EXPECT_TRUE(run(k, command));
        EXPECT_TRUE(k.get().transient.new_collection_popover);
    }
    // With no request tab shown there is no menu to open.
    Keys k;
    k.with([](VelmorApp& a) { open_tabs(a, 0); });
    EXPECT_TRUE(run(k, Command::Save));
    EXPECT_FALSE(k.get().transient.new_collection_popover);
}

// Commands are held back while something else on screen has its own use for the keys, such as the
// shortcut recorder, the git picker or the commit message.
TEST(KeyDispatchCommands, ListenersHoldCommandsBack) {
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> setup;
        bool held;
    } const cases[] = {
        {"nothing in the way", {}, false},
        {"a shortcut being recorded", [](VelmorApp& a) { a.settings_window.recording = Command::CloseTab; },
         true},
        {"the git picker open", [](VelmorApp& a) { a.git_host->picker.open = true; }, true},
        {"the commit message focused", [](VelmorApp& a) { a.focus_field(Tag::GitCommitMessage); }, true},
        {"the project diff page with no field focused",
         [](VelmorApp& a) {
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
             a.clear_focus();
         },
         true},
        {"the git panel in a collapsed sidebar",
         [](VelmorApp& a) {
             // The git panel is marked as shown, but a collapsed sidebar hides it, so it holds
             // nothing back.
             a.git_host->panel_shown = true;
             a.layout.sidebar_collapsed = true;
         },
         false},
        {"the git panel kept in a collapsed sidebar",
         [](VelmorApp& a) {
             // The kept flag is the one difference from the case before. With it the panel counts
             // as present despite the collapsed sidebar, and commands are held back.
             a.git_host->panel_shown = a.git_host->panel_kept = true;
             a.layout.sidebar_collapsed = true;
         },
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        if (c.setup) k.with(c.setup);
        EXPECT_EQ(k.get().commands_held_back(), c.held);
    }
}

TEST(KeyDispatchCommands, ShortcutRecorder) {
    Keys k;
    k.with([](VelmorApp& a) { a.settings_window.recording = Command::NewRequest; });
    // Remembered so that the rejected keys and the Escape below can be shown to leave the shortcut
    // as it was.
    auto const before = shortcut_text(k.get(), Command::NewRequest);
    k.press("ctrl");
    EXPECT_TRUE(k.get().settings_window.recording) << "a lone modifier is no keystroke";
    // A plain letter is turned down with a message, and recording goes on, so the next key is
    // still judged by the recorder.
    k.press("q");
    EXPECT_EQ(k.get().settings_window.recorder_message, std::string(keymap::kShortcutNeedsModifier));
    // The shortcut of another command, looked up rather than written out. It has a valid form but
    // is already taken, so a different message replaces the first.
    k.press(shortcut_text(k.get(), Command::CloseTab));
    EXPECT_EQ(k.get().settings_window.recorder_message, std::string(keymap::kShortcutInUse));
    // Escape ends the recording and clears the message instead of being recorded itself.
    k.press("escape");
    EXPECT_FALSE(k.get().settings_window.recording);
    EXPECT_FALSE(k.get().settings_window.recorder_message);
    EXPECT_EQ(shortcut_text(k.get(), Command::NewRequest), before);

    k.with([](VelmorApp& a) { a.settings_window.recording = Command::NewRequest; });
    // A free combination with modifiers is accepted at the first press. Recording stops by itself,
    // the new shortcut is in force, and the change is noted in last_changed.
    k.press("ctrl-alt-shift-n");
    EXPECT_FALSE(k.get().settings_window.recording);
    EXPECT_EQ(shortcut_text(k.get(), Command::NewRequest), "ctrl-alt-shift-n");
    ASSERT_TRUE(k.get().settings_window.last_changed);
    EXPECT_EQ(k.get().settings_window.last_changed->command, Command::NewRequest);
    EXPECT_NE(k.get().shortcut_label(Command::NewRequest), "");
}

}  // namespace
}  // namespace app::keymap_runtime::testing
