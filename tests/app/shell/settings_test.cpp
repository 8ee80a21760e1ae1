// Preference toggles with their texts and saves, the URL rewrite of the full
// params toggle, the sync schedule, the settings window, and the theme
// selector's filter, wrap, preview, pick and revert.
#include <gtest/gtest.h>

#include "app/shell/settings_ops.h"
#include "shell_support.h"

namespace app {
namespace {

using namespace app::shell::testing;

// Runs the settings toggles and the theme selector against a `Shell` and checks the state they
// leave behind. State is arranged and actions run inside `with`, which is an update of the entity,
// and the outcome is then read through `get`. A save shows as growth of the save revision, so a
// test notes that number before it acts. Later steps of a test often start from what the earlier
// ones left, so their order matters.
TEST(SettingsToggles, EachFlipsShowsItsStateAndSaves) {
    Shell s;
    // Ties a toggle to the flag it must flip. The flag is a pointer to member, so one loop body
    // can read whichever setting the row names.
    struct Case {
        char const* name;
        void (*toggle)(VelmorApp&);
        bool model::Settings::*field;
        char const* on;
        char const* off;
    };
    // The status texts are compared whole, so rewording a message in the application means
    // changing its row here too.
    Case const cases[] = {
        {"stream", &shell::toggle_stream_responses, &model::Settings::stream_responses,
         "Streaming responses on", "Streaming responses off"},
        {"animations", &shell::toggle_animations, &model::Settings::animations, "Animations on",
         "Animations off"},
        {"compact", &shell::toggle_compact_sidebar, &model::Settings::compact_sidebar, "Compact sidebar on",
         "Compact sidebar off"},
        {"age", &shell::toggle_show_sidebar_age, &model::Settings::show_sidebar_age, "Sidebar request age on",
         "Sidebar request age off"},
        {"endpoint", &shell::toggle_label_requests_by_endpoint, &model::Settings::label_requests_by_endpoint,
         "Requests labelled by URL endpoint", "Requests labelled by name"},
        {"grid", &shell::toggle_kv_grid_layout, &model::Settings::kv_grid_layout,
         "Params and headers grid on", "Params and headers grid off"},
        {"full kv", &shell::toggle_always_show_full_kv, &model::Settings::always_show_full_kv,
         "Always showing full param values", "Full param values shown while editing"},
        {"notes", &shell::toggle_show_kv_notes, &model::Settings::show_kv_notes, "Param and header notes on",
         "Param and header notes off"},
        {"dates", &shell::toggle_auto_date_parsing, &model::Settings::auto_date_parsing,
         "Auto date parsing on", "Auto date parsing off"},
        {"sync on close", &shell::toggle_git_sync_on_close, &model::Settings::git_sync_on_close,
         "Sync on close on", "Sync on close off"},
        {"autosave", &shell::toggle_autosave_requests, &model::Settings::autosave_requests, "Autosave on",
         "Autosave off"},
        {"telemetry", &shell::toggle_telemetry_diagnostics, &model::Settings::telemetry_diagnostics,
         "Crash reports on", "Crash reports off"},
        {"sync panel", &shell::toggle_show_advanced_sync_panel, &model::Settings::show_advanced_sync_panel,
         "Sync panel shown in the status bar", "Sync panel hidden"},
    };
    // One shell serves all rows. The two rounds flip a flag and flip it back, so a row hands the
    // setting on as it found it.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds cover both directions whatever the default is: a flag that starts true checks
        // its off text first and its on text second.
        for (int round = 0; round < 2; ++round) {
            // Copied before the toggle runs, because `get` returns a reference to the live state
            // and would show the new value afterwards.
            bool const was = s.get().settings.*c.field;
            auto const saves = s.saves();
            s.with([&](VelmorApp& a) { c.toggle(a); });
            EXPECT_EQ(s.get().settings.*c.field, !was);
            // `was` is the value before the flip, so a flag that was true must now report its off
            // text.
            EXPECT_EQ(s.get().status.text, was ? c.off : c.on);
            EXPECT_GT(s.saves(), saves);
        }
    }
}

// Hiding the sync panel's setting closes an open sync side panel; showing
// it never opens one.
TEST(SettingsToggles, HidingTheSyncPanelClosesIt) {
    // The rows are the four combinations of the setting and the panel. In the last one the setting
    // is off while the panel is open; turning the setting on must leave that panel open.
    struct Case {
        bool shown_before;
        bool panel_open;
        bool open_after;
    } const cases[] = {
        {true, true, false},
        {true, false, false},
        {false, false, false},
        {false, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shown_before << c.panel_open);
        Shell s;
        s.with([&](VelmorApp& a) {
            // Both fields are written directly, so the toggle is the only step that can close the
            // panel.
            a.settings.show_advanced_sync_panel = c.shown_before;
            a.layout.sync_panel_open = c.panel_open;
            shell::toggle_show_advanced_sync_panel(a);
        });
        EXPECT_EQ(s.get().settings.show_advanced_sync_panel, !c.shown_before);
        EXPECT_EQ(s.get().layout.sync_panel_open, c.open_after);
    }
}

// Takes the schedule through off, on, off and on again. An interval of 0 minutes stands for no
// schedule, and the remembered interval decides what turning it on brings back.
TEST(SettingsToggles, SyncScheduleReturnsToTheIntervalChosenLast) {
    Shell s;
    s.with([](VelmorApp& a) {
        // With the schedule off and nothing remembered, the toggle has no interval to return to
        // and must fall back to 1 minute.
        a.settings.git_sync_interval_minutes = 0;
        a.settings_window.remembered_sync_interval.reset();
        shell::toggle_git_sync_schedule(a);
    });
    EXPECT_EQ(s.get().settings.git_sync_interval_minutes, 1u);
    EXPECT_EQ(s.get().status.text, "Sync every 1 minutes when something changed");
    s.with([](VelmorApp& a) {
        // The schedule runs at 1 minute here while 15 is remembered. Turning it off must not
        // replace the 15 with the running 1, or the next toggle would bring back the wrong
        // interval.
        a.settings_window.remembered_sync_interval = 15;
        shell::toggle_git_sync_schedule(a);
    });
    EXPECT_EQ(s.get().settings.git_sync_interval_minutes, 0u);
    EXPECT_EQ(s.get().status.text, "Scheduled sync off");
    s.with([](VelmorApp& a) { shell::toggle_git_sync_schedule(a); });
    EXPECT_EQ(s.get().settings.git_sync_interval_minutes, 15u);
    EXPECT_EQ(s.get().status.text, "Sync every 15 minutes when something changed");
}

// Turning the setting off strips the query from the URLs of both tabs, not just the active one.
// Turning it on again rebuilds the text from the parameter rows, which is why those rows have to
// survive the first step.
TEST(SettingsToggles, FullParamsRewriteUrlsAndKeepPathNames) {
    Shell s;
    s.with([](VelmorApp& a) {
        open_tabs(a, 2);
        a.settings.show_full_url_params = true;
        auto& r = a.tabs.tabs[0].request;
        // The disabled `off` row starts out in the text as well. After the round trip the URL ends
        // in "?page=2", because only enabled rows are written back.
        r.url = "https://api.test/users/:id?page=2&off=1";
        r.params = {{"page", "2", "", true}, {"off", "1", "", false}};
        // The value 42 makes a wrong rewrite visible: the URL must keep ":id" and never read
        // "/users/42".
        r.path_params = {{"id", "42", "", true}};
        a.tabs.tabs[1].request.url = "https://other.test/?q=1";
        a.focus_field(InputField(Tag::Url));
        // The caret starts at the end of the long text, offset 39. The stripped URL has 26
        // characters, so the caret must move back to 26 or it would point past the end.
        a.focus.field_caret = a.tabs.tabs[0].request.url.size();
    });
    auto const saves = s.saves();
    s.with([](VelmorApp& a) {
        // This toggle reports nothing on the status line. The marker text shows that the line was
        // left alone.
        a.set_status("unchanged");
        shell::toggle_show_full_url_params(a);
    });
    // `off` refers to the live state, so its checks have to run before the setting is turned on
    // again.
    auto const& off = s.get();
    EXPECT_EQ(off.tabs.tabs[0].request.url, "https://api.test/users/:id");
    EXPECT_EQ(off.tabs.tabs[1].request.url, "https://other.test/");
    EXPECT_EQ(off.tabs.tabs[0].request.params.size(), 2u);  // the rows stay
    EXPECT_EQ(off.focus.field_caret, off.tabs.tabs[0].request.url.size());
    EXPECT_EQ(off.status.text, "unchanged");
    EXPECT_GT(s.saves(), saves);

    // Back on: the enabled rows return to the text, and ":id" stays a name
    // (its value written in would lose the path-parameter row).
    s.with([](VelmorApp& a) { shell::toggle_show_full_url_params(a); });
    EXPECT_EQ(s.get().tabs.tabs[0].request.url, "https://api.test/users/:id?page=2");
    EXPECT_EQ(s.get().tabs.tabs[0].request.path_params.size(), 1u);
}

// The same toggle opens and closes the window. Opening replaces the feedback window and puts the
// focus in the search field; closing drops the search text, the recording and the focus.
TEST(SettingsToggles, SettingsWindowOpensOnItsFirstPageAndClosesWhatItOpened) {
    Shell s;
    s.with([](VelmorApp& a) {
        a.feedback.open = true;
        a.feedback.error = "draft";
        shell::toggle_settings(a);
    });
    auto const& open = s.get();
    EXPECT_TRUE(open.settings_window.open);
    EXPECT_FALSE(open.feedback.open);
    EXPECT_EQ(open.settings_window.category, 0u);
    EXPECT_EQ(open.settings_window.sync_subpage, model::kNoSyncSubpage);
    // Stops the test when no field has the focus, since the next check dereferences the optional.
    ASSERT_TRUE(open.focus.focused_field);
    EXPECT_EQ(open.focus.focused_field->tag(), Tag::SettingsSearch);

    s.with([](VelmorApp& a) {
        // Fills in what belongs to an open window, so the checks after closing cannot pass on
        // fields that were empty anyway.
        a.boxes.settings_search = "grid";
        a.settings_window.recording = keymap::KeymapCommand{};
        shell::toggle_settings(a);
    });
    auto const& closed = s.get();
    EXPECT_FALSE(closed.settings_window.open);
    EXPECT_TRUE(closed.boxes.settings_search.empty());
    EXPECT_FALSE(closed.settings_window.recording);
    EXPECT_FALSE(closed.focus.focused_field);
}

// Replaces the whole list with themes that have only their name set, so an index in the checks is
// a position in `names`. `active` is stored as given and must be a valid position.
void put_themes(VelmorApp& a, std::vector<std::string> names, std::size_t active) {
    a.themes.themes.clear();
    for (auto& n : names) {
        theme::Theme t;
        t.name = n;
        a.themes.themes.push_back(std::move(t));
    }
    a.themes.active = active;
}

// Follows one session from opening to revert and a second one that ends in a pick. The search text
// and the active theme carry over from step to step.
TEST(ThemeSelector, FilterWrapPreviewPickAndRevert) {
    Shell s;
    s.with([](VelmorApp& a) {
        // Solarized, the active theme, matches neither "dark" nor "ayu". The filter can therefore
        // hide it, and the moves below depend on that.
        put_themes(a, {"One Dark", "Ayu Light", "Ayu Dark", "Solarized"}, 3);
        a.open_theme_selector(std::nullopt);
    });
    EXPECT_TRUE(s.get().theme_selector.open);
    EXPECT_EQ(s.get().theme_selector.remembered, "Solarized");
    EXPECT_EQ(s.get().theme_selector.selected, 3u);

    // `kept` holds indices into the full theme list, not positions among the matches.
    struct Case {
        std::string query;
        std::vector<std::size_t> kept;
    };
    // "  DARK " keeps One Dark at 0 and Ayu Dark at 2, so outer spaces and letter case do not
    // count. "nothing" has to come last, because its text stays in the box for the move after the
    // loop.
    Case const cases[] = {{"  DARK ", {0, 2}}, {"ayu", {1, 2}}, {"", {0, 1, 2, 3}}, {"nothing", {}}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        s.with([&](VelmorApp& a) { a.boxes.theme_selector_search = c.query; });
        EXPECT_EQ(s.get().filtered_theme_indices(), c.kept);
    }
    // Nothing matches: moving does nothing.
    s.with([](VelmorApp& a) { a.move_theme_selection(1); });
    EXPECT_EQ(s.get().themes.active, 3u);

    // Down from the last match wraps to the first and previews it at once,
    // without a save; Escape's revert brings the remembered theme back.
    s.with([](VelmorApp& a) { a.boxes.theme_selector_search = "dark"; });
    auto const saves = s.saves();
    s.with([](VelmorApp& a) { a.move_theme_selection(1); });  // not in the list: position 0 -> 1
    EXPECT_EQ(s.get().themes.active, 2u);
    // The matches are themes 0 and 2. From position 1 a step down wraps to position 0, theme 0,
    // and the step up after it wraps back to position 1, theme 2.
    s.with([](VelmorApp& a) { a.move_theme_selection(1); });
    EXPECT_EQ(s.get().themes.active, 0u);
    s.with([](VelmorApp& a) { a.move_theme_selection(-1); });
    EXPECT_EQ(s.get().themes.active, 2u);
    EXPECT_EQ(s.saves(), saves);
    s.with([](VelmorApp& a) { a.revert_theme_preview(); });
    EXPECT_EQ(s.get().themes.active, 3u);
    EXPECT_FALSE(s.get().theme_selector.open);
    EXPECT_TRUE(s.get().boxes.theme_selector_search.empty());

    // Picking keeps the selection and saves.
    s.with([](VelmorApp& a) {
        a.open_theme_selector(std::nullopt);
        // The revert emptied the search, so this move runs over all four themes and goes from 3 to
        // 2.
        a.move_theme_selection(-1);
        a.pick_selected_theme();
    });
    EXPECT_EQ(s.get().themes.active, 2u);
    EXPECT_EQ(s.get().status.text, "Theme: Ayu Dark");
    EXPECT_GT(s.saves(), saves);
}

// Covers the allow list passed on opening and the choice of a theme by name, with its fallbacks
// for a name that is not found.
TEST(ThemeSelector, AllowListAndDirectChoice) {
    Shell s;
    // The active theme is not allowed: the first allowed one is selected,
    // the active theme stays until the selection moves.
    s.with([](VelmorApp& a) {
        put_themes(a, {"One Dark", "Ayu Light", "Ayu Dark", "Solarized"}, 0);
        a.open_theme_selector(std::vector<std::string>{"Solarized", "Ayu Light"});
    });
    // The allow list names Solarized first, but the indices come back in the order of the theme
    // list. The first of them, Ayu Light at 1, becomes the selection.
    EXPECT_EQ(s.get().filtered_theme_indices(), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(s.get().theme_selector.selected, 1u);
    EXPECT_EQ(s.get().themes.active, 0u);

    struct Case {
        std::string name;
        std::size_t active;
        std::string status;
    };
    // The first row makes theme 2 active, so the fallback to 0 in the second row is a real change.
    Case const cases[] = {
        {"Ayu Dark", 2, "Theme: Ayu Dark"},
        {"ayu dark", 0, "Theme: One Dark"},  // byte for byte, else "One Dark"
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        s.with([&](VelmorApp& a) { a.set_theme(c.name); });
        EXPECT_EQ(s.get().themes.active, c.active);
        EXPECT_EQ(s.get().status.text, c.status);
    }
    s.with([](VelmorApp& a) {
        // Without a "One Dark" in the list, an unknown name falls back to the first theme: Zeta at
        // 0, although Eta at 1 was active.
        put_themes(a, {"Zeta", "Eta"}, 1);
        a.set_theme("missing");
    });
    EXPECT_EQ(s.get().themes.active, 0u);
    s.with([](VelmorApp& a) {
        // With an empty list the status still names One Dark. Only the text is checked, as there
        // is no theme left for an index to point to.
        a.themes.themes.clear();
        a.set_theme("missing");
    });
    EXPECT_EQ(s.get().status.text, "Theme: One Dark");
}

}  // namespace
}  // namespace app
