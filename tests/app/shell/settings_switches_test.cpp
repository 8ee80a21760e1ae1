// The settings page's switch rows, found as the settings window finds them:
// the pages' tables, every row's toggle flipping its own reading and its own
// setting alone in the saved settings file, the rows whose reading or
// toggling is more than a flag (group_by, the title limit, the branch name,
// the entry click, the schedule) and the git preference step.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>

#include "app/collection_git/avatar_switch.h"
#include "app/model/settings.h"
#include "app/settings/catalogue.h"
#include "app/shell/settings_switches.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "shell_support.h"

namespace app {
namespace {

using namespace app::shell::testing;
using domain::persistence::GitEntryClick;
using domain::persistence::GitGroupBy;

// The rows as the settings window draws them, page by page: each page's
// table, and on the Sync page its three one-row tables.
std::vector<shell::SettingsSwitchRow const*> all_rows() {
    std::vector<shell::SettingsSwitchRow const*> out;
    for (auto const& page : settings::settings_pages()) {
        for (auto const& row : page.toggles) out.push_back(&row);
        // The order of the three tables matters, since the test of every row compares its own list
        // with this one in sequence. The vector holds pointers to the rows, so each table has to
        // be a view of rows that live elsewhere, as a span is; rows owned by the loop variable
        // would be gone after the loop.
        if (!page.sections.sync) continue;
        for (auto table :
             {shell::sync_schedule_switches(), shell::sync_close_switches(), shell::sync_panel_switches()})
            for (auto const& row : table) out.push_back(&row);
    }
    return out;
}

// The row the window draws under the element id.
shell::SettingsSwitchRow const& shown_switch(std::string_view id) {
    for (auto const* row : all_rows())
        if (row->id == id) return *row;
    ADD_FAILURE() << "the settings window draws no switch " << id;
    // ADD_FAILURE records the failure but does not stop, so a row must still be returned. It is
    // static because the function returns a reference, and it reads off and toggles nothing, which
    // lets the caller run on harmlessly.
    static shell::SettingsSwitchRow const none{"", "", "", [](VelmorApp const&) { return false; },
                                               [](VelmorApp&) {}};
    return none;
}

// Stands in for the git host and counts how often a click runs the preference step, without doing
// any of its work. That separates rows that only save from rows that also tell the git panel.
struct CountingGit : shell::GitHost {
    int prefs_applied = 0;
    void apply_panel_prefs(VelmorApp&) override { ++prefs_applied; }
};

// A shell whose git host is the counting one. The pointer is shared between the app and this
// struct, so a test can read the counter after a click. Readings and clicks go through the row's
// own functions, found by id, so a test exercises what the window would call.
struct Switches : Shell {
    std::shared_ptr<CountingGit> git = std::make_shared<CountingGit>();
    Switches() {
        with([&](VelmorApp& a) { a.git_host = git; });
    }
    bool on(std::string_view id) { return shown_switch(id).is_on(get()); }
    void click(std::string_view id) {
        with([&](VelmorApp& a) { shown_switch(id).toggle(a); });
    }
};

TEST(SettingsSwitches, TablesHoldThirtySevenRowsInSectionOrder) {
    // Each page's switches, the Sync page's three with them.
    std::vector<std::pair<std::string_view, std::size_t>> sizes;
    for (auto const& page : settings::settings_pages()) {
        std::size_t n = page.toggles.size();
        if (page.sections.sync)
            n += shell::sync_schedule_switches().size() + shell::sync_close_switches().size() +
                 shell::sync_panel_switches().size();
        sizes.emplace_back(page.title, n);
    }
    // Titles, order and sizes are compared together, so moving a page or a row to another page
    // fails here even when the total stays the same. The sizes add up to 4 + 4 + 3 + 1 + 21 + 3 +
    // 1 = 37.
    EXPECT_EQ(sizes, (std::vector<std::pair<std::string_view, std::size_t>>{{"Appearance", 4},
                                                                            {"Params & Headers", 4},
                                                                            {"Requests", 3},
                                                                            {"Scripts", 0},
                                                                            {"Responses", 1},
                                                                            {"Git", 21},
                                                                            {"Sync", 3},
                                                                            {"Privacy", 1},
                                                                            {"Keymap", 0},
                                                                            {"Import Data", 0},
                                                                            {"Data", 0}}));
    // A set drops duplicates, so reaching 37 also proves that no two rows share an id. A shared id
    // would make shown_switch return the first row for both.
    std::set<std::string_view> ids;
    for (auto const* row : all_rows()) {
        EXPECT_FALSE(row->label.empty()) << row->id;
        EXPECT_FALSE(row->description.empty()) << row->id;
        ids.insert(row->id);
    }
    EXPECT_EQ(ids.size(), 37u);
    EXPECT_EQ(shell::git_switches().front().id, "settings-git-group-toggle");
    EXPECT_EQ(shell::git_switches().back().id, "settings-git-collapse-untracked-toggle");
    EXPECT_EQ(shown_switch("settings-git-initial-branch-toggle").label, "Start New Repositories on \"main\"");
}

// The application over a data root that the real storage writer saves to.
struct SavedSettings {
    // The order of the members matters. The app is built from the data root and the writer, so
    // both must come before it, and as members are destroyed in reverse, the app goes first and
    // the directory last.
    TempDir root;
    platform::ui::TestApp ui;
    std::unique_ptr<storage::coordinator::StorageWriter> writer = startup::testing::real_writer();
    platform::ui::Entity<VelmorApp> app = make_app(ui, {}, environment(root.path(), *writer));

    template <class F>
    void with(F&& f) {
        update_app(ui, app, std::forward<F>(f));
    }
    VelmorApp const& get() { return app.read(*ui.app); }

    // Every value of the saved settings file by its key ("git_panel.dock"
    // for one inside the git panel block), once the writer is done.
    std::map<std::string, std::string> saved_file() {
        // Saving goes through the writer, so without the flush the file could still hold the state
        // before the last click.
        writer->flush();
        std::ifstream in(storage::root::settings_file(root.path()));
        std::stringstream text;
        text << in.rdbuf();
        auto value = platform::json::parse(text.str());
        EXPECT_TRUE(value && value->is_object()) << "the settings file does not read: " << text.str();
        std::map<std::string, std::string> out;
        // The EXPECT above does not stop the function, and ASSERT cannot be used in one that
        // returns a value. An empty map is returned instead, which the callers' checks for a key
        // then catch.
        if (!value || !value->is_object()) return out;
        // A lambda cannot name itself, so it receives itself as the first argument, and the return
        // type is spelled out because it cannot be deduced in the middle of the recursion. Objects
        // are flattened into dotted keys; other values, arrays included, are kept as compact JSON,
        // so a string keeps its quotes.
        auto walk = [&](auto& self, platform::json::Object const& o, std::string const& prefix) -> void {
            for (auto const& m : o) {
                if (m.value.is_object())
                    self(self, m.value.as_object(), prefix + m.key + ".");
                else
                    out[prefix + m.key] = platform::json::write_compact(m.value);
            }
        };
        walk(walk, value->as_object(), "");
        return out;
    }
    // The settings as the next start reads them from the data root.
    model::Settings next_start() {
        // Goes through the real loading path, so it catches a setting that is written correctly
        // but lost or changed on reading, which saved_file() alone would not show.
        writer->flush();
        return model::settings_from_snapshot(startup::testing::load_state(root.path()).profile);
    }
};

// Toggling a row flips that row's own reading and, in the settings file
// the next start reads, changes the setting the row names and no other.
TEST(SettingsSwitches, EachRowFlipsItsOwnSettingAloneAndSavesIt) {
    struct Case {
        std::string_view id;
        std::string_view key;
    };
    // group_by is also written as the older flag git_group_by_status, the
    // same setting in the form earlier files hold it.
    Case const cases[] = {
        {"settings-animations-toggle", "animations"},
        {"settings-compact-sidebar-toggle", "compact_sidebar"},
        {"settings-label-by-endpoint-toggle", "label_requests_by_endpoint"},
        {"settings-sidebar-age-toggle", "show_sidebar_age"},
        {"settings-url-params-toggle", "show_full_url_params"},
        {"settings-kv-grid-toggle", "kv_grid_layout"},
        {"settings-full-kv-values-toggle", "always_show_full_kv"},
        {"settings-kv-notes-toggle", "show_kv_notes"},
        {"settings-autosave-toggle", "autosave_requests"},
        {"settings-cookies-toggle", "cookies_enabled"},
        {"settings-auto-date-parsing-toggle", "auto_date_parsing"},
        {"settings-stream-toggle", "stream_responses"},
        {"settings-git-group-toggle", "git_panel.group_by"},
        {"settings-git-group-staging-toggle", "git_panel.group_by"},
        {"settings-git-tree-view-toggle", "git_panel.tree_view"},
        {"settings-git-sort-name-toggle", "git_panel.sort_by"},
        {"settings-git-status-label-toggle", "git_panel.status_style"},
        {"settings-git-file-icons-toggle", "git_panel.file_icons"},
        {"settings-git-folder-icons-toggle", "git_panel.folder_icons"},
        {"settings-git-diff-stats-toggle", "git_panel.diff_stats"},
        {"settings-git-avatars-toggle", "git_panel.show_avatars"},
        {"settings-git-title-limit-toggle", "git_panel.commit_title_max_length"},
        {"settings-git-count-badge-toggle", "git_panel.show_count_badge"},
        {"settings-git-starts-open-toggle", "git_panel.starts_open"},
        {"settings-git-dock-right-toggle", "git_panel.dock"},
        {"settings-git-path-first-toggle", "git_panel.path_style"},
        {"settings-git-status-bar-button-toggle", "git_panel.status_bar_button"},
        {"settings-git-initial-branch-toggle", "git_panel.fallback_branch_name"},
        {"settings-git-diff-split-toggle", "git_panel.diff_split"},
        {"settings-git-word-diff-toggle", "git_panel.word_diff"},
        {"settings-git-entry-click-toggle", "git_panel.entry_click"},
        {"settings-git-confirm-discard-toggle", "git_confirm_discard"},
        {"settings-git-collapse-untracked-toggle", "git_collapse_untracked"},
        {"settings-git-sync-schedule-toggle", "git_sync_interval_minutes"},
        {"settings-git-sync-close-toggle", "git_sync_on_close"},
        {"settings-sync-advanced-panel-toggle", "show_advanced_sync_panel"},
        {"settings-telemetry-diagnostics-toggle", "telemetry_diagnostics"},
    };
    std::vector<std::string_view> table_ids, case_ids;
    for (auto const* row : all_rows()) table_ids.push_back(row->id);
    for (auto const& c : cases) case_ids.push_back(c.id);
    // Comparing the whole sequence means a row added to a table cannot go untested: it fails here
    // until it has a case, placed in page order.
    ASSERT_EQ(case_ids, table_ids) << "a row of the tables is missing here, or out of page order";

    // This flag lives outside the app object and would outlast the test, and the avatars row
    // changes it. It is put back after the loop.
    bool const avatars = collection_git::avatar::avatars_enabled();
    SavedSettings s;
    // Saves once before any click, so that the first row has a complete file to be compared with.
    s.with([](VelmorApp& a) { a.save(); });
    auto before = s.saved_file();
    ASSERT_TRUE(before.contains("show_kv_notes")) << "no settings file was saved";
    // Clicks are not undone. Each row starts from the state the previous one left, and "before"
    // moves along with it, so the difference between two files is the work of a single click.
    for (auto const& c : cases) {
        auto const& row = shown_switch(c.id);
        bool const was_on = row.is_on(s.get());
        s.with([&](VelmorApp& a) { row.toggle(a); });
        bool const now_on = row.is_on(s.get());
        EXPECT_NE(now_on, was_on) << c.id << " did not flip its own reading";

        auto const after = s.saved_file();
        std::string const key(c.key);
        // Checked first because at() throws on a missing key, which would hide the message naming
        // it.
        ASSERT_TRUE(after.contains(key)) << "the settings file has no " << key;
        // Indexing "before" gives an empty string for a key the earlier file lacked. Written JSON
        // is never empty, so a key that newly appears counts as changed, here for the row's own
        // key and in the loop below for a foreign one.
        EXPECT_NE(after.at(key), before[key]) << c.id << " did not save " << key;
        // The loop's key hides the outer one and runs over the whole file. The row's own key is
        // skipped, and for group_by its older twin as well, since both change with the same click.
        for (auto const& [key, value] : after) {
            if (key == c.key || (c.key == "git_panel.group_by" && key == "git_group_by_status")) continue;
            EXPECT_EQ(value, before[key]) << c.id << " also changed " << key;
        }
        model::Settings const read_back = s.next_start();
        // A row reads from the app, not from a settings object, so the reloaded settings are
        // swapped in for the reading. The live ones go back afterwards, which keeps the next row
        // on the running state.
        s.with([&](VelmorApp& a) {
            auto const live = a.settings;
            a.settings = read_back;
            EXPECT_EQ(row.is_on(a), now_on) << c.id << " reads otherwise after a restart";
            a.settings = live;
        });
        before = after;
    }
    collection_git::avatar::set_avatars_enabled(avatars);
}

TEST(SettingsSwitches, ChoicesShownAsFlags) {
    Switches s;
    // group_by: "staging" reads off for the status row; clicks set status, then none.
    s.with([](VelmorApp& a) { a.settings.git_panel.group_by = GitGroupBy::staging; });
    // Two rows share this one setting, so at most one of them can read on; with "staging" the
    // status row must be off although grouping is in use.
    EXPECT_FALSE(s.on("settings-git-group-toggle"));
    EXPECT_TRUE(s.on("settings-git-group-staging-toggle"));
    auto const saves = s.saves();
    s.click("settings-git-group-toggle");
    EXPECT_EQ(s.get().settings.git_panel.group_by, GitGroupBy::status);
    s.click("settings-git-group-toggle");
    EXPECT_EQ(s.get().settings.git_panel.group_by, GitGroupBy::none);
    EXPECT_GT(s.saves(), saves);
    EXPECT_EQ(s.git->prefs_applied, 0);  // saved without the preference step

    // A limit of 100 from the settings file reads on; off gives 0, on gives 72.
    s.with([](VelmorApp& a) { a.settings.git_panel.commit_title_max_length = 100; });
    EXPECT_TRUE(s.on("settings-git-title-limit-toggle"));
    s.click("settings-git-title-limit-toggle");
    // Off is stored as 0, not as a separate flag, so the earlier limit of 100 is not remembered
    // and switching on again gives the default 72.
    EXPECT_EQ(s.get().settings.git_panel.commit_title_max_length, 0u);
    s.click("settings-git-title-limit-toggle");
    EXPECT_EQ(s.get().settings.git_panel.commit_title_max_length, 72u);
    // Both clicks on the title limit ran the preference step and the two on grouping did not: 0 +
    // 2.
    EXPECT_EQ(s.git->prefs_applied, 2);

    // "trunk" reads off; then "main", then "master".
    s.with([](VelmorApp& a) { a.settings.git_panel.fallback_branch_name = "trunk"; });
    EXPECT_FALSE(s.on("settings-git-initial-branch-toggle"));
    s.click("settings-git-initial-branch-toggle");
    // A name other than "main" reads off, so the first click switches on and replaces "trunk".
    // Switching off then gives "master"; the custom name does not come back.
    EXPECT_EQ(s.get().settings.git_panel.fallback_branch_name, "main");
    s.click("settings-git-initial-branch-toggle");
    EXPECT_EQ(s.get().settings.git_panel.fallback_branch_name, "master");

    // Three clicks bring the entry click back to the project diff.
    std::vector<GitEntryClick> seen;
    // The row steps through three values although it is drawn as a switch, so two clicks do not
    // restore it. Recording the value after each click checks the order as well as the return to
    // the start, where the row reads off.
    for (int i = 0; i < 3; ++i) {
        s.click("settings-git-entry-click-toggle");
        seen.push_back(s.get().settings.git_panel.entry_click);
    }
    EXPECT_EQ(seen,
              (std::vector{GitEntryClick::file_diff, GitEntryClick::view_file, GitEntryClick::project_diff}));
    EXPECT_FALSE(s.on("settings-git-entry-click-toggle"));

    bool const docked_right = s.on("settings-git-dock-right-toggle");
    s.click("settings-git-dock-right-toggle");
    EXPECT_NE(s.on("settings-git-dock-right-toggle"), docked_right);
}

TEST(SettingsSwitches, FlagRowsGoThroughTheShellsToggles) {
    Switches s;
    // An interval of 0 means the schedule is off. The remembered interval is cleared too, so that
    // switching on has nothing to bring back and falls to 1 minute.
    s.with([](VelmorApp& a) {
        a.settings.git_sync_interval_minutes = 0;
        a.settings_window.remembered_sync_interval.reset();
    });
    EXPECT_FALSE(s.on("settings-git-sync-schedule-toggle"));
    s.click("settings-git-sync-schedule-toggle");
    EXPECT_TRUE(s.on("settings-git-sync-schedule-toggle"));
    EXPECT_EQ(s.get().settings.git_sync_interval_minutes, 1u);
    EXPECT_EQ(s.get().status.text, "Sync every 1 minutes when something changed");

    // The starting state is read instead of assumed, and the expected setting and status text
    // follow from it, so a changed default does not break the test.
    bool const cookies = s.on("settings-cookies-toggle");
    s.click("settings-cookies-toggle");
    EXPECT_EQ(s.get().settings.cookies_enabled, !cookies);
    EXPECT_EQ(s.get().status.text, cookies ? "Cookies disabled" : "Cookies enabled");

    bool const animations = s.on("settings-animations-toggle");
    s.click("settings-animations-toggle");
    EXPECT_EQ(s.get().status.text, animations ? "Animations off" : "Animations on");

    bool const discard = s.on("settings-git-confirm-discard-toggle");
    s.click("settings-git-confirm-discard-toggle");
    EXPECT_EQ(s.get().settings.git_confirm_discard, !discard);
    // Confirming a discard is saved outside the git panel block and needs no preference step, so
    // the count is still 0. Word diff belongs to the panel and raises it to 1.
    EXPECT_EQ(s.git->prefs_applied, 0);
    s.click("settings-git-word-diff-toggle");
    EXPECT_EQ(s.git->prefs_applied, 1);
}

// The product's git host: the avatars switch stops look-ups at once.
TEST(SettingsSwitches, TheAvatarsSwitchTurnsLookupsOffAtOnce) {
    // A plain Shell is used on purpose: Switches would install the counting host, whose preference
    // step does nothing, and the look-up flag would never change.
    Shell s;
    s.with([](VelmorApp& a) { a.settings.git_panel.show_avatars = true; });
    // The setting and the process-wide flag are both forced on, so the first toggle is certain to
    // switch off and a flag that was already off cannot make the check pass.
    collection_git::avatar::set_avatars_enabled(true);
    s.with([](VelmorApp& a) { shown_switch("settings-git-avatars-toggle").toggle(a); });
    EXPECT_FALSE(s.get().settings.git_panel.show_avatars);
    EXPECT_FALSE(collection_git::avatar::avatars_enabled());
    // The second toggle shows that the step works in both directions, and it leaves look-ups on.
    s.with([](VelmorApp& a) { shown_switch("settings-git-avatars-toggle").toggle(a); });
    EXPECT_TRUE(collection_git::avatar::avatars_enabled());
}

}  // namespace
}  // namespace app
