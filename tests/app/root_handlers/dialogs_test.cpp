// The buttons and backdrops of the root's dialogs and overlays, the items of
// its context menus, and the two-press confirmations from the keyboard.
#include <gtest/gtest.h>

#include <functional>

#include "app/build_info.h"
#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/shell/settings_ops.h"
#include "root_support.h"

namespace app::root_handlers::testing {
namespace {

using namespace std::chrono_literals;

TEST(RootHandlersDialogs, TheCloseTimeSyncButtons) {
    {
        SCOPED_TRACE("Exit quits without pushing even when a push could start");
        Root r;
        // Lets a push start if one is asked for, so the empty call list below shows that Exit did
        // not ask, and not that the push was refused.
        r.host->push_starts = true;
        r.host->close_sync_prompt.emplace();
        r.with([](VelmorApp& a, AppContext& cx) { close_sync_exit(a, cx); });
        EXPECT_FALSE(r.host->close_sync_prompt);
        EXPECT_TRUE(r.quit());
        EXPECT_TRUE(r.host_calls().empty());
    }
    {
        SCOPED_TRACE("Confirm quits at once when the push does not start");
        Root r;
        // push_starts is left unset here. The host records the request for a push but none begins,
        // so there is nothing to wait for: closing_after_sync has to stay false and the
        // application quits in the same step.
        r.host->close_sync_prompt.emplace();
        r.with([](VelmorApp& a, AppContext& cx) { close_sync_confirm(a, cx); });
        EXPECT_EQ(r.host_calls(), std::vector<std::string>{"push"});
        EXPECT_TRUE(r.quit());
        EXPECT_FALSE(r.host->closing_after_sync);
    }
    {
        SCOPED_TRACE("Confirm with a push waits for it; Cancel keeps the application open");
        Root r;
        r.host->push_starts = true;
        r.host->close_sync_prompt.emplace();
        r.with([](VelmorApp& a, AppContext& cx) { close_sync_confirm(a, cx); });
        EXPECT_FALSE(r.quit());
        EXPECT_TRUE(r.host->closing_after_sync);
        EXPECT_FALSE(r.host->close_sync_prompt);
        // The prompt is already gone by now, so Cancel acts on the wait itself: it clears
        // closing_after_sync and has the host cancel the sync. The calls are read only after this,
        // which is why the list holds both "push" and "cancel sync".
        r.with([](VelmorApp& a, AppContext& cx) { close_sync_cancel(a, cx); });
        EXPECT_FALSE(r.host->closing_after_sync);
        EXPECT_FALSE(r.quit());
        EXPECT_EQ(r.host_calls(), (std::vector<std::string>{"push", "cancel sync"}));
    }
}

TEST(RootHandlersDialogs, TheDiskConflictButtons) {
    Root r;
    // Sets the notice afresh, since Dismiss and Reload each clear it and the buttons are tried one
    // after the other on the same Root.
    auto conflict = [&] {
        r.with([](VelmorApp& a) {
            library::linked_state(a).disk_conflict = linked_watcher::DiskConflict{"c1", "gone", "Request"};
        });
    };
    conflict();
    // Taken before the overwrite, so the comparison shows that a failed one saves nothing. The
    // notice has to outlive the failure, or the choice between overwriting and reloading would be
    // lost along with it.
    auto const saves = r.saves();
    r.with([](VelmorApp& a, AppContext& cx) { disk_conflict_overwrite(a, cx); });
    EXPECT_TRUE(library::linked_state(r.get()).disk_conflict) << "a failed write keeps the notice";
    EXPECT_EQ(r.get().status.text, "Could not save local edits");
    EXPECT_TRUE(r.get().status.is_error);
    EXPECT_EQ(r.saves(), saves);

    r.with([](VelmorApp& a, AppContext& cx) { disk_conflict_dismiss(a, cx); });
    EXPECT_FALSE(library::linked_state(r.get()).disk_conflict);

    conflict();
    r.with([](VelmorApp& a, AppContext& cx) { disk_conflict_reload(a, cx); });
    EXPECT_FALSE(library::linked_state(r.get()).disk_conflict);
    EXPECT_EQ(r.get().status.text, "Reloaded request from disk");
}

TEST(RootHandlersDialogs, ImportReportAndYaakPrompt) {
    Root r;
    // Returns a reference and looks it up anew at each use, so the test can set the import state
    // through it as well as read it.
    auto imports = [&]() -> import::ImportState& { return library::library_state(r.get()).imports; };
    imports().import_report_open = true;
    r.with([](VelmorApp& a, AppContext& cx) { copy_import_report(a, "2 issues", cx); });
    EXPECT_EQ(r.ui.platform->clipboard, "2 issues");
    EXPECT_EQ(r.get().status.text, "Copied import report");
    EXPECT_TRUE(imports().import_report_open) << "the report stays open";
    r.with([](VelmorApp& a, AppContext& cx) { import_report_done(a, cx); });
    EXPECT_FALSE(imports().import_report_open);

    // The prompt is closed at this point. The handler has to check that for itself, or a late
    // press would start an import that is no longer on offer.
    r.with([](VelmorApp& a, AppContext& cx) { yaak_key_import(a, cx); });
    EXPECT_TRUE(r.host_calls().empty()) << "Import after the prompt closed does nothing";
    imports().yaak_key_prompt_open = true;
    r.with([](VelmorApp& a, AppContext& cx) { yaak_key_import(a, cx); });
    EXPECT_FALSE(imports().yaak_key_prompt_open);
    EXPECT_EQ(r.host_calls(), std::vector<std::string>{"import selected"});

    imports().yaak_key_prompt_open = true;
    imports().yaak_workspaces = {{.id = "a", .name = "A", .summary = {}, .encrypted = true},
                                 {.id = "b", .name = "B", .summary = {}, .encrypted = true}};
    r.with([](VelmorApp& a, AppContext& cx) {
        // Index 1 is the key field of the second workspace. Cancel has to drop the focus there
        // too, not just from the first field, or the next keys would go to a field that is no
        // longer shown.
        a.focus_field(InputField(Tag::YaakWorkspaceKey, 1));
        yaak_key_cancel(a, cx);
    });
    EXPECT_FALSE(imports().yaak_key_prompt_open);
    EXPECT_FALSE(r.get().focus.focused_field);
}

// Enter closes the import report before anything else, and imports from
// the Yaak key dialog when no list or field takes the key.
TEST(RootHandlersDialogs, EnterServesTheImportReportFirstAndTheKeyDialogLast) {
    Root r;
    auto imports = [&]() -> import::ImportState& { return library::library_state(r.get()).imports; };
    r.with([](VelmorApp& a) {
        a.profile.workspaces = {{"w1", "One"}, {"w2", "Two"}};
        a.profile.active_workspace = "w1";
        // A workspace deletion waits behind the report as the rival for the Enter key. Had it
        // taken the press, armed_at would be set.
        a.pending_delete.pending = model::PendingWorkspaceDelete{"w2", "Two"};
    });
    imports().import_report.emplace();
    imports().import_report_open = true;
    r.press("enter");
    EXPECT_FALSE(imports().import_report_open);
    EXPECT_FALSE(r.get().pending_delete.armed_at) << "the deletion was not armed behind the report";
    // Cancels the waiting workspace deletion, which could otherwise take the next Enter before the
    // key dialog gets it.
    r.press("escape");

    imports().yaak_key_prompt_open = true;
    imports().yaak_workspaces = {{.id = "a", .name = "A", .summary = {}, .encrypted = true}};
    r.with([](VelmorApp& a) { a.focus_field(InputField(Tag::YaakWorkspaceKey, 0)); });
    r.press("enter");
    EXPECT_FALSE(imports().yaak_key_prompt_open);
    EXPECT_EQ(r.host_calls(), std::vector<std::string>{"import selected"});
}

// Escape closes what is drawn on top first: the settings window before the
// close-time sync prompt and the Yaak key dialog it covers (closing the
// window closes that dialog too); the feedback form before the sync prompt;
// an open list before a collection deletion.
TEST(RootHandlersDialogs, EscapeFollowsWhatCoversWhat) {
    using Open = std::function<void(VelmorApp&)>;
    auto const yaak = [](VelmorApp& a) { library::library_state(a).imports.yaak_key_prompt_open = true; };
    auto const settings = [](VelmorApp& a) { shell::toggle_settings(a); };
    auto const sync_prompt = [](VelmorApp& a) { a.root_host->close_sync_prompt.emplace(); };
    auto const feedback = [](VelmorApp& a) { a.feedback.open = true; };
    auto const theme = [](VelmorApp& a) {
        a.themes.themes.resize(2);
        a.open_theme_selector(std::optional<std::vector<std::string>>{});
    };
    // The id alone makes the dialog count as open. armed_at stays empty, as it is before a first
    // Enter.
    auto const collection_delete = [](VelmorApp& a) {
        a.root_host->pending_collection_delete.collection_id = "c1";
    };
    auto const yaak_open = [](VelmorApp const& a) {
        return library::library_state(a).imports.yaak_key_prompt_open;
    };
    auto const settings_open = [](VelmorApp const& a) { return a.settings_window.open; };
    auto const prompt_open = [](VelmorApp const& a) { return a.root_host->close_sync_prompt.has_value(); };
    auto const feedback_open = [](VelmorApp const& a) { return a.feedback.open; };
    auto const theme_open = [](VelmorApp const& a) { return a.theme_selector.open; };
    auto const deleting = [](VelmorApp const& a) {
        return a.root_host->pending_collection_delete.collection_id.has_value();
    };
    using Shown = std::function<bool(VelmorApp const&)>;
    // The openers run in the order given, the lower one before the one that covers it. `first` and
    // `second` tell whether each of the two is still shown, so a case reads as the order in which
    // Escape has to take them away.
    struct Case {
        char const* name;
        std::vector<Open> open;
        // Closed by the first Escape, then by the second.
        Shown first, second;
    } const cases[] = {
        {"the settings window over the sync prompt", {sync_prompt, settings}, settings_open, prompt_open},
        {"the feedback form before the sync prompt", {sync_prompt, feedback}, feedback_open, prompt_open},
        {"the theme selector before a collection deletion", {collection_delete, theme}, theme_open, deleting},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Root r;
        r.with([&](VelmorApp& a) {
            for (auto const& open : c.open) open(a);
        });
        // Both must be open at the start, or the checks after the presses could pass without a key
        // having closed anything.
        ASSERT_TRUE(c.first(r.get()) && c.second(r.get()));
        r.press("escape");
        EXPECT_FALSE(c.first(r.get()));
        EXPECT_TRUE(c.second(r.get()));
        r.press("escape");
        EXPECT_FALSE(c.second(r.get()));
    }
    SCOPED_TRACE("the key dialog with the settings window");
    Root r;
    r.with([&](VelmorApp& a) {
        settings(a);
        yaak(a);
    });
    ASSERT_TRUE(yaak_open(r.get()));
    r.press("escape");
    EXPECT_FALSE(settings_open(r.get()));
    EXPECT_FALSE(yaak_open(r.get()));
}

TEST(RootHandlersDialogs, AboutCopyWritesTheBuildAndCloses) {
    Root r;
    r.with([](VelmorApp& a, AppContext& cx) {
        a.about_open = true;
        about_copy(a, cx);
    });
    // The version goes in twice, in the heading and again after a blank line below the commit. The
    // whole text is compared, so a change to its layout has to be made here as well.
    auto const v = std::string(build_info::version());
    EXPECT_EQ(r.ui.platform->clipboard,
              "Velmor " + v + "\nCommit: " + std::string(build_info::commit_sha()) + "\n\nVersion: " + v);
    EXPECT_FALSE(r.get().about_open);
}

TEST(RootHandlersDialogs, StashCancelDropsOnlyItsOwnFocus) {
    // Runs once with the focus in the dialog's own field and once in the URL field. Cancel clears
    // the first, whose field goes away, but must leave the second alone, or typing there would be
    // cut off by a dialog it has nothing to do with.
    for (auto focused : {Tag::GitStashMessage, Tag::Url}) {
        Root r;
        r.with([&](VelmorApp& a, AppContext& cx) {
            a.git_host->stash_modal = 1;
            a.boxes.git_stash_message = "wip";
            a.focus_field(focused);
            git_stash_cancel(a, cx);
        });
        EXPECT_FALSE(r.get().git_host->stash_modal);
        EXPECT_EQ(r.get().boxes.git_stash_message, "");
        if (focused == Tag::Url)
            EXPECT_EQ(r.get().focus.focused_field, InputField(Tag::Url));
        else
            EXPECT_FALSE(r.get().focus.focused_field);
    }
}

TEST(RootHandlersDialogs, BackdropsCloseTheirOverlays) {
    Root r;
    r.with([](VelmorApp& a, AppContext& cx) {
        // Both flags are set, since the switcher can be closed in the middle of naming. Were only
        // `open` cleared, it would come back still naming the next time.
        a.environment_switcher.open = a.environment_switcher.naming = true;
        a.boxes.environment_search = "st";
        a.focus_field(Tag::EnvironmentSearch);
        dismiss_environment_switcher(a, cx);
    });
    EXPECT_FALSE(r.get().environment_switcher.open);
    EXPECT_FALSE(r.get().environment_switcher.naming);
    EXPECT_EQ(r.get().boxes.environment_search, "");
    EXPECT_FALSE(r.get().focus.focused_field);

    r.host->project_picker_open = true;
    // A highlight other than 0 is needed to see that closing resets it. Left over, it could point
    // past the end of a shorter list when the picker opens again.
    r.host->project_picker_highlight = 2;
    r.with([](VelmorApp& a, AppContext& cx) {
        a.boxes.project_picker_search = "api";
        a.focus_field(Tag::ProjectPickerSearch);
        dismiss_project_picker(a, cx);
    });
    EXPECT_FALSE(r.host->project_picker_open);
    EXPECT_EQ(r.host->project_picker_highlight, 0u);
    EXPECT_EQ(r.get().boxes.project_picker_search, "");
    EXPECT_FALSE(r.get().focus.focused_field);
}

TEST(RootHandlersDialogs, TheSettingsBackdropEndsARecordingAndClosesInOnePress) {
    Root r;
    r.with([](VelmorApp& a, AppContext& cx) {
        a.settings_window.open = true;
        // A recording in progress must not use up the press: the same one ends it, closes the
        // window, empties the search and closes the key dialog. If the recording were left set,
        // the command listeners would go on holding commands back with no window to show why.
        a.settings_window.recording = keymap::KeymapCommand::Save;
        a.boxes.keymap_search = "save";
        library::library_state(a).imports.yaak_key_prompt_open = true;
        dismiss_settings_overlay(a, cx);
    });
    EXPECT_FALSE(r.get().settings_window.open);
    EXPECT_FALSE(r.get().settings_window.recording);
    EXPECT_EQ(r.get().boxes.keymap_search, "");
    EXPECT_FALSE(library::library_state(r.get()).imports.yaak_key_prompt_open);
}

TEST(RootHandlersDialogs, TheImportDataPageStartsOnlyTheScansNotDoneOrRunning) {
    Root r;
    // Scan 1 counts as done, so of scans 0 to 3 the page starts the other three. On the second
    // visit none starts, because the first visit has already seen to them.
    r.host->scans_done = {1};
    r.with([](VelmorApp& a, AppContext& cx) {
        a.settings_window.recording = keymap::KeymapCommand::Save;
        select_settings_page(a, 9, cx);
    });
    EXPECT_EQ(r.get().settings_window.category, 9u);
    EXPECT_FALSE(r.get().settings_window.recording);
    EXPECT_EQ(r.host_calls(), (std::vector<std::string>{"scan 0", "scan 2", "scan 3"}));
    r.with([](VelmorApp& a, AppContext& cx) { select_settings_page(a, 9, cx); });
    // Reading the host's calls also empties the list: the three scans seen above are gone from it,
    // so an empty list here means that nothing new was asked for.
    EXPECT_TRUE(r.host_calls().empty()) << "no second scan";
    r.with([](VelmorApp& a, AppContext& cx) { select_settings_page(a, 2, cx); });
    EXPECT_TRUE(r.host_calls().empty());
}

// ---- context menu items ----

TEST(RootHandlersMenus, TheCopyItemFollowsTheSelectionThenTheErrorThenTheBody) {
    struct Case {
        char const* name;
        // No value stands for no response at all, while an empty body together with an error is a
        // failed request. In `copied`, no value means that the clipboard must be left untouched.
        std::optional<std::string> body;
        std::optional<std::string> error;
        // When set, the range 4 to 7 is selected in the printed body, not in the body as received.
        // There the brace is at 0, the line feed at 1, two spaces at 2 and 3, and the quoted key
        // at 4 to 6. The end is not part of the range, so the colon at 7 is not copied.
        bool selection;
        char const* label;
        std::optional<std::string> copied;
        char const* status;
        // The default lets the other cases leave this out; only the one with the refusing
        // clipboard sets it.
        bool clipboard_fails = false;
    } const cases[] = {
        {"an error, no selection", "", "timed out", false, "Copy Error", "Request failed: timed out",
         "Copied error message"},
        {"a body", "a=1", std::nullopt, false, "Copy Body", "a=1", "Copied response body"},
        {"a selection", "{\"a\":1}", std::nullopt, true, "Copy Selection", "\"a\"",
         "Copied response selection"},
        {"an empty range on its anchor", "abc", std::nullopt, false, "Copy Body", "abc",
         "Copied response body"},
        {"no response", std::nullopt, std::nullopt, false, "Copy Body", std::nullopt, "before"},
        // The clipboard takes text: bytes that are not UTF-8 go as U+FFFD.
        {"a body that is not UTF-8", "a\377b", std::nullopt, false, "Copy Body", "a\uFFFDb",
         "Copied response body"},
        {"a clipboard that refuses the text", "a=1", std::nullopt, false, "Copy Body", std::nullopt,
         "Could not copy to the clipboard", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Root r;
        r.ui.platform->clipboard_fails = c.clipboard_fails;
        r.with([&](VelmorApp& a) {
            // A status known in advance: without a response it must still read "before" at the
            // end, which shows that the copy reported nothing.
            a.set_status("before");
            if (c.body) {
                auto& resp = a.tabs.tabs.front().response.emplace();
                resp.body = *c.body;
                resp.error = c.error;
                // The menu copies what the body viewer shows.
                a.on_active_tab_shown();
            }
            // The quoted key of the printed body "{\n  \"a\": 1\n}".
            if (c.selection) a.response_ui.selection = std::pair<std::size_t, std::size_t>{4, 7};
            a.transient.response_body_menu = Point{5, 5};
        });
        EXPECT_EQ(copy_item_label(r.get()), c.label);
        r.with([&](VelmorApp& a, AppContext& cx) { copy_response_item(a, cx); });
        EXPECT_EQ(r.ui.platform->clipboard, c.copied);
        EXPECT_EQ(r.get().status.text, c.status);
        // Only a refusing clipboard makes an error status. Copying the message of a failed request
        // is itself a success.
        EXPECT_EQ(r.get().status.is_error, c.clipboard_fails);
        EXPECT_FALSE(r.get().transient.response_body_menu);
    }
}

TEST(RootHandlersMenus, ItemsCallTheirOperationsAndCloseTheirMenu) {
    Root r;
    r.with([](VelmorApp& a, AppContext& cx) {
        a.transient.sidebar_menu = Point{1, 1};
        open_collection_item(a, cx);
        // Opened again for the second item, because the one before is expected to have closed it.
        a.transient.sidebar_menu = Point{1, 1};
        import_collection_item(a, cx);
        rename_request_item(a, "r1", cx);
        // Clearing a name is a rename to the empty text, which the host records as "rename r1 to
        // ''".
        clear_request_name_item(a, "r1", cx);
        a.transient.response_body_menu = Point{1, 1};
        save_response_as_item(a, cx);
    });
    EXPECT_FALSE(r.get().transient.sidebar_menu);
    EXPECT_FALSE(r.get().transient.response_body_menu);
    EXPECT_EQ(r.host_calls(), (std::vector<std::string>{"open folder", "import", "begin rename r1",
                                                        "rename r1 to ''", "save body"}));

    // This item changes the profile itself. The collection is appended, so it is looked for at the
    // back, and it leaves no host call: the list read at the end of the test holds only "select
    // all".
    auto const before = r.get().profile.collections->size();
    r.with([](VelmorApp& a, AppContext& cx) {
        a.transient.sidebar_menu = Point{1, 1};
        new_collection_item(a, cx);
    });
    EXPECT_EQ(r.get().profile.collections->size(), before + 1);
    EXPECT_EQ(r.get().profile.collections->back().name, "New Collection");
    EXPECT_FALSE(r.get().transient.sidebar_menu);

    r.with([](VelmorApp& a, AppContext& cx) {
        a.transient.response_body_menu = Point{1, 1};
        select_all_response_item(a, cx);
    });
    EXPECT_FALSE(r.get().transient.response_body_menu) << "closes even with nothing to select";
    EXPECT_EQ(r.host_calls(), std::vector<std::string>{"select all"});
}

// ---- two-press confirmations ----

struct Armed {
    char const* name;
    // The wait comes before its key: the clock moves on by the duration, then the key is pressed.
    // A duration thus counts from the press before it, not from the start of the case.
    std::vector<std::pair<platform::ui::Duration, std::string>> presses;
    bool confirmed;
    bool armed_after;
};

// One Enter arms a dialog for two seconds, and a second within that time confirms. 1.9 s is
// inside. After 2.5 s the arming has lapsed, so the press counts as a first one and leaves the
// dialog armed with nothing deleted. ctrl-Enter confirms without arming.
Armed const kArming[] = {
    {"Enter again at 1.9 s", {{0s, "enter"}, {1900ms, "enter"}}, true, false},
    {"Enter again at 2.5 s arms again", {{0s, "enter"}, {2500ms, "enter"}}, false, true},
    {"ctrl-Enter at once", {{0s, "ctrl-enter"}}, true, false},
};

TEST(RootHandlersConfirmations, CollectionDeleteAndUnlinkAskTwice) {
    using Slot = CollectionConfirmation RootHost::*;
    // A pointer to a member of RootHost picks the slot, so both dialogs go through the same cases
    // and have to keep the same timing.
    for (Slot slot : {&RootHost::pending_collection_delete, &RootHost::pending_unlink}) {
        bool const unlink = slot == &RootHost::pending_unlink;
        for (auto const& c : kArming) {
            SCOPED_TRACE(std::string(unlink ? "unlink: " : "delete: ") + c.name);
            Root r;
            ((*r.host).*slot).collection_id = "c1";
            for (auto const& [wait, key] : c.presses) {
                r.ui.advance_clock(wait);
                r.press(key);
            }
            auto const calls = r.host_calls();
            EXPECT_EQ(!calls.empty(), c.confirmed);
            // EXPECT_EQ does not end the test when it fails, so the list may still be empty here,
            // and front() on an empty list is undefined.
            if (c.confirmed && !calls.empty()) {
                EXPECT_EQ(calls.front(), unlink ? "unlink c1" : "delete c1");
            }
            EXPECT_EQ(((*r.host).*slot).armed_at.has_value(), c.armed_after);
        }
    }
}

TEST(RootHandlersConfirmations, ExactlyTwoSecondsStillCountsAndAnEarlierClockToo) {
    // Armed by hand, so that no disarm task is due at the same instant.
    for (auto armed_offset : {-2000ms, 500ms}) {
        SCOPED_TRACE(armed_offset.count());
        Root r;
        // Moves the clock on first, so that an arming time 2000 ms back does not lie before its
        // start.
        r.ui.advance_clock(10s);
        // An offset of -2000 ms makes the arming exactly two seconds old, which still confirms.
        // 500 ms puts it ahead of the clock, and that is taken as recent too.
        r.host->pending_collection_delete = {"c1", r.now() + armed_offset};
        r.press("enter");
        EXPECT_EQ(r.host_calls(), std::vector<std::string>{"delete c1"});
    }
    Root r;
    r.ui.advance_clock(10s);
    // One millisecond more and Enter no longer confirms. It replaces armed_at with the present
    // time instead, which opens a new two-second window.
    r.host->pending_collection_delete = {"c1", r.now() - 2001ms};
    r.press("enter");
    EXPECT_TRUE(r.host_calls().empty()) << "just past the window: armed again";
    EXPECT_EQ(r.host->pending_collection_delete.armed_at, r.now());
}

TEST(RootHandlersConfirmations, ADisarmTaskClearsOnlyItsOwnArming) {
    Root r;
    r.host->pending_collection_delete.collection_id = "c1";
    r.press("enter");
    EXPECT_TRUE(r.host->pending_collection_delete.armed_at);
    // The disarm task is due two seconds after the press. It clears armed_at and leaves the id, so
    // the next Enter arms the open dialog again rather than confirming.
    r.ui.advance_clock(2s);
    EXPECT_FALSE(r.host->pending_collection_delete.armed_at) << "the hint goes back to the question";
    EXPECT_EQ(r.host->pending_collection_delete.collection_id, "c1") << "the dialog stays";

    // Cancelled, then another collection armed within the first task's wait.
    r.press("enter");
    // Counted from the Enter just before: at 1 s c1 is cancelled and c2 armed. The first task
    // comes due at 2 s, and the clock stops at 2.5 s, before c2's own task at 3 s. A task
    // therefore has to tell its own arming from a later one; clearing whatever is set would disarm
    // c2 a second after its Enter.
    r.ui.advance_clock(1s);
    r.with([](VelmorApp& a, AppContext& cx) { cancel_collection_delete(a, cx); });
    r.host->pending_collection_delete.collection_id = "c2";
    r.press("enter");
    auto const armed = r.host->pending_collection_delete.armed_at;
    r.ui.advance_clock(1500ms);
    EXPECT_EQ(r.host->pending_collection_delete.armed_at, armed) << "the stale task left it alone";
    r.press("escape");
    EXPECT_FALSE(r.host->pending_collection_delete.collection_id);
    EXPECT_TRUE(r.host_calls().empty());
}

TEST(RootHandlersConfirmations, CtrlEnterStartsNoTask) {
    Root r;
    r.with([](VelmorApp& a) {
        a.profile.workspaces = {{"w1", "One"}, {"w2", "Two"}};
        a.profile.active_workspace = "w1";
        a.pending_delete.pending = model::PendingWorkspaceDelete{"w2", "Two"};
    });
    // Counted before the press, to compare afterwards. ctrl-Enter deletes w2 at once and leaves
    // w1, so there is no arming that a task would have to end.
    auto const timers = r.ui.dispatcher->pending_timers();
    r.press("ctrl-enter");
    EXPECT_EQ(r.get().profile.workspaces.size(), 1u);
    EXPECT_EQ(r.ui.dispatcher->pending_timers(), timers);
}

TEST(RootHandlersConfirmations, TheDialogButtons) {
    Root r;
    r.host->pending_collection_delete.collection_id = "c1";
    // The id passed in decides what is deleted, although the slot holds "c1". The slot is cleared
    // all the same, which closes the dialog.
    r.with([](VelmorApp& a, AppContext& cx) { confirm_collection_delete(a, "c9", cx); });
    EXPECT_EQ(r.host_calls(), std::vector<std::string>{"delete c9"}) << "the id the dialog showed";
    EXPECT_FALSE(r.host->pending_collection_delete.collection_id);

    r.host->pending_unlink = {"c2", r.now()};
    r.with([](VelmorApp& a, AppContext& cx) { cancel_unlink(a, cx); });
    EXPECT_FALSE(r.host->pending_unlink.collection_id);
    EXPECT_FALSE(r.host->pending_unlink.armed_at);

    r.with([](VelmorApp& a, AppContext& cx) {
        a.pending_delete.pending = model::PendingEnvironmentDelete{"Staging"};
        // The value itself does not matter, only that one is set. Cancel has to clear it together
        // with the pending deletion, or a deletion asked for soon after could start out armed and
        // go through at its first Enter.
        a.pending_delete.armed_at = platform::ui::Duration{1};
        cancel_pending_deletion(a, cx);
    });
    EXPECT_FALSE(r.get().pending_delete.present());
    EXPECT_FALSE(r.get().pending_delete.armed_at);
}

}  // namespace
}  // namespace app::root_handlers::testing
