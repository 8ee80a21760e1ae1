// The Enter and Escape chains and the list keys: the innermost open thing is
// served first, the press-again confirmation of a deletion, and Enter by the
// focused field.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/response/search_copy.h"
#include "app/root_handlers/app_host.h"
#include "app/shell/settings_ops.h"
#include "app/workspaces/workspace_ops.h"
#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using namespace std::chrono_literals;

// The deletion of "Two" is pending but not armed, so a plain Enter arms it first. The workspace to
// be deleted is not the active one.
void two_workspaces(VelmorApp& a) {
    a.profile.workspaces = {{"w1", "One"}, {"w2", "Two"}};
    a.profile.active_workspace = "w1";
    a.pending_delete.pending = model::PendingWorkspaceDelete{"w2", "Two"};
}

// Makes sense after two_workspaces alone: with two to begin with, a single one left means that the
// deletion was carried out.
bool deleted(Keys& k) { return k.get().profile.workspaces.size() == 1; }

TEST(KeyDispatchChains, PressAgainConfirmsADeletionWithinTwoSeconds) {
    struct Case {
        char const* name;
        // Each duration is the wait before its key, not a time since the start.
        std::vector<std::pair<platform::ui::Duration, std::string>> presses;
        bool deleted;
        // When the second Enter comes too late it counts as a first press again, so the deletion
        // stays pending and is armed anew.
        bool armed_after;
    } const cases[] = {
        {"a second Enter 1.5 s later deletes", {{0s, "enter"}, {1500ms, "enter"}}, true, false},
        {"Enters 2.5 s apart only arm twice", {{0s, "enter"}, {2500ms, "enter"}}, false, true},
        {"ctrl-Enter deletes at once", {{0s, "ctrl-enter"}}, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.with(two_workspaces);
        for (auto const& [wait, key] : c.presses) {
            // Moving the clock also lets timed tasks run. After 2.5 s the first arming has been
            // cleared by its own task before the second Enter arrives.
            k.ui.advance_clock(wait);
            k.press(key);
        }
        EXPECT_EQ(deleted(k), c.deleted);
        EXPECT_EQ(k.get().pending_delete.armed_at.has_value(), c.armed_after);
        if (c.deleted) {
            EXPECT_EQ(k.get().status.text, "Deleted workspace \"Two\"");
        }
    }
}

TEST(KeyDispatchChains, TheDisarmTaskClearsOnlyItsOwnArming) {
    Keys k;
    k.with(two_workspaces);
    k.press("enter");
    k.ui.advance_clock(1s);
    // Re-armed by hand: the first task finds another instant and leaves it.
    k.with([&](VelmorApp& a) { a.pending_delete.armed_at = k.now(); });
    // The clock now stands at 2.5 s. The task of the first Enter was due at 2 s, but the arming it
    // finds dates from 1 s and is just 1.5 s old, so it has to survive.
    k.ui.advance_clock(1500ms);
    EXPECT_TRUE(k.get().pending_delete.armed_at);
    // Escape drops the pending deletion as a whole, not merely its arming, and both workspaces
    // remain.
    k.press("escape");
    EXPECT_FALSE(k.get().pending_delete.present());
    EXPECT_FALSE(deleted(k));
}

TEST(KeyDispatchChains, EscapeServesTheInnermostFirst) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.themes.themes.resize(2);
        a.themes.themes[0].name = "One Dark";
        a.themes.themes[1].name = "Ayu Dark";
        a.themes.active = 0;
        a.open_theme_selector(std::optional<std::vector<std::string>>{});
        // Moving the highlight previews the theme by making it the active one, so index 1 is
        // active before anything is confirmed.
        a.move_theme_selection(1);
        // The completion list is the innermost layer here. The first Escape may close it alone,
        // leaving the selector open and the preview in force.
        a.focus.completions.template_completion = model::OpenCompletion{"ho"};
    });
    k.press("escape");
    EXPECT_FALSE(k.get().focus.completions.template_completion);
    EXPECT_TRUE(k.get().theme_selector.open);
    EXPECT_EQ(k.get().themes.active, 1u);
    k.press("escape");
    EXPECT_FALSE(k.get().theme_selector.open);
    EXPECT_EQ(k.get().themes.active, 0u) << "the preview is reverted";
}

// The open-collection progress overlay (a scan with no chooser yet) comes
// before the close-sync prompt.
TEST(KeyDispatchChains, EscapeCancelsAnOpenCollectionScanBeforeTheCloseSyncPrompt) {
    Keys k;
    // The flag is shared with the flow, so it can still be read after Escape has discarded the
    // flow. Setting it is how the running scan is told to stop.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    k.with([&](VelmorApp& a) {
        a.root_host = std::make_shared<root_handlers::AppRootHost>();
        library::OpenCollectionFlow flow;
        flow.name = "api";
        flow.cancel = cancel;
        library::library_state(a).open_flow = flow;
        // Both layers are open at once, so the order in which Escape takes them shows: the first
        // press ends the scan and leaves the prompt, and the second closes the prompt.
        a.root_host->close_sync_prompt.emplace();
    });
    k.press("escape");
    EXPECT_TRUE(cancel->load());
    EXPECT_EQ(k.get().status.text, library::kOpenCancelled);
    EXPECT_FALSE(library::open_collection_flow(k.get()));
    ASSERT_TRUE(k.get().root_host->close_sync_prompt);
    k.press("escape");
    EXPECT_FALSE(k.get().root_host->close_sync_prompt);
}

// The save-target menu's search field: "up" and "down" wrap over the
// entries, "enter" saves into the highlighted collection.
TEST(KeyDispatchChains, SaveTargetMenuMovesAndConfirms) {
    Keys k;
    k.with([](VelmorApp& a) {
        for (auto name : {"One", "Two"}) {
            domain::collection::RequestCollection c;
            c.id = std::string("c-") + name;
            c.name = name;
            a.profile.collections_mut().push_back(c);
        }
        a.active_tab_mut().request.url = "https://example.com/x";
        a.toggle_new_collection_popover();
    });
    // The highlight starts at 0 of two entries. Going up wraps to 1, going down wraps back to 0,
    // and one more step down lands on "Two", which is what Enter then saves into.
    k.press("up");
    EXPECT_EQ(k.get().transient.collection_menu_selection, 1u);
    k.press("down");
    EXPECT_EQ(k.get().transient.collection_menu_selection, 0u);
    k.press("down");
    k.press("enter");
    EXPECT_FALSE(k.get().transient.new_collection_popover);
    EXPECT_EQ(k.get().status.text, "Added request to collection: Two");
    EXPECT_EQ(k.get().profile.collection_list()[1].items.size(), 1u);
}

TEST(KeyDispatchChains, EscapeInTheResponseSearchEmptiesItThenClosesIt) {
    Keys k;
    k.with([](VelmorApp& a) {
        app::response::open_response_search(a);
        a.boxes.response_search = "id";
    });
    k.press("escape");
    EXPECT_EQ(k.get().boxes.response_search, "");
    // Emptying the text keeps the focus in the field and the bar open, so a new search can be
    // typed. The next Escape finds the text empty, closes the bar and drops the focus.
    EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::ResponseSearch));
    EXPECT_TRUE(k.get().response_ui.search_open);
    k.press("escape");
    EXPECT_FALSE(k.get().focus.focused_field);
    EXPECT_FALSE(k.get().response_ui.search_open) << "the bar closes";
}

TEST(KeyDispatchChains, WithTheSettingsWindowOpenEscapeGoesNoFurther) {
    Keys k;
    k.with([](VelmorApp& a) {
        // The environment panel and the feedback window are open as well. Escape must not reach
        // the panel while the settings window is still there: the first two presses go to the
        // search text and to the window itself, and the third closes the panel.
        a.layout.env_panel_open = true;
        a.feedback.open = true;
        shell::toggle_settings(a);
        a.boxes.settings_search = "theme";
    });
    k.press("escape");
    EXPECT_TRUE(k.get().settings_window.open) << "a non-empty search is emptied first";
    EXPECT_EQ(k.get().boxes.settings_search, "");
    k.press("escape");
    EXPECT_FALSE(k.get().settings_window.open);
    EXPECT_TRUE(k.get().layout.env_panel_open);
    k.press("escape");
    EXPECT_FALSE(k.get().layout.env_panel_open);
}

TEST(KeyDispatchChains, EscapeWithNothingOpenBlursUnlessTheTabIsSending) {
    Keys k;
    k.with([](VelmorApp& a) { a.focus_field(Tag::Url); });
    k.press("escape");
    EXPECT_FALSE(k.get().focus.focused_field);

    k.with([](VelmorApp& a) {
        a.focus_field(Tag::Url);
        // Marks the active tab as sending without making a request. That is enough for Escape to
        // choose the cancel branch, which keeps the focus in the URL field.
        a.register_send(a.active_tab().id);
    });
    k.press("escape");
    EXPECT_TRUE(k.get().focus.focused_field) << "the send is cancelled instead";
    EXPECT_FALSE(k.get().active_tab_sending());
}

TEST(KeyDispatchChains, EnterByTheFocusedField) {
    struct Case {
        char const* name;
        Tag field;
        std::string keys;
        // The actions recorded by the test's helpers. An empty list also asserts that Enter
        // triggered none of them, for instance that a plain Enter in the commit message does not
        // commit.
        std::vector<std::string> calls;
        std::string body;
        bool sent;
    } const cases[] = {
        {"a line break in the commit message", Tag::GitCommitMessage, "enter", {}, "", false},
        {"ctrl-Enter commits", Tag::GitCommitMessage, "ctrl-enter", {"commit"}, "", false},
        {"the URL sends", Tag::Url, "enter", {}, "", true},
        {"the body takes a line break", Tag::Body, "enter", {}, "\n", false},
        {"ctrl-Enter in the body sends", Tag::Body, "ctrl-enter", {}, "", true},
        {"the feedback message does nothing", Tag::FeedbackMessage, "enter", {}, "", false},
        {"the branch name creates the branch", Tag::GitBranchName, "enter", {"create branch"}, "", false},
        {"the remote URL pushes", Tag::GitRemoteUrl, "enter", {"push"}, "", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.with([&](VelmorApp& a) { a.focus_field(c.field); });
        k.press(c.keys);
        EXPECT_EQ(k.calls(), c.calls);
        EXPECT_EQ(k.get().active_tab().request.body, c.body);
        EXPECT_EQ(k.sent(), c.sent);
        // Checked where no commit was made: there the Enter has to have typed a line break into
        // the message.
        if (c.field == Tag::GitCommitMessage && c.calls.empty()) {
            EXPECT_EQ(k.get().git.message, "\n");
        }
        // The message's own input types its line breaks; the key chain adds none.
        EXPECT_EQ(k.get().boxes.feedback_message, "");
    }
}

TEST(KeyDispatchChains, ListKeysMoveTheSwitcherEvenWhileAnInputHasFocus) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.profile.workspaces = {{"w1", "One"}, {"w2", "Two"}};
        a.profile.active_workspace = "w1";
        workspaces::open_workspace_switcher(a);
    });
    // The search input exists as a hosted input once the window has been drawn, so the lookup
    // below depends on this draw.
    k.window->draw();
    auto const* input = k.get().hosted_input(InputField(Tag::WorkspaceSearch));
    ASSERT_NE(input, nullptr);
    // Gives the real input the window's focus. The arrow keys then pass through a focused text
    // field, and still have to move the list rather than the caret.
    input->read(*k.ui.app).focus_handle().focus(k.window->window());
    k.press("up");
    EXPECT_EQ(k.get().workspace_switcher.highlight, 2u) << "three rows: two workspaces and the new one";
    // One press call can hold several keys separated by spaces. From row 2 the first "down" wraps
    // to 0 and the second reaches 1.
    k.press("down down");
    EXPECT_EQ(k.get().workspace_switcher.highlight, 1u);
}

}  // namespace
}  // namespace app::keymap_runtime::testing
