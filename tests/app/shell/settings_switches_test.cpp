// The settings page's switch rows: the tables, and the rows whose reading or
// toggling is more than a flag (group_by, the title limit, the branch name,
// the entry click, the schedule) and the git preference step.
#include <gtest/gtest.h>

#include <set>

#include "app/collection_git/avatar_switch.h"
#include "app/shell/settings_switches.h"
#include "shell_support.h"

namespace app {
namespace {

using namespace app::shell::testing;
using domain::persistence::GitEntryClick;
using domain::persistence::GitGroupBy;
using shell::find_settings_switch;

struct CountingGit : shell::GitHost {
    int prefs_applied = 0;
    void apply_panel_prefs(VelmorApp&) override { ++prefs_applied; }
};

struct Switches : Shell {
    std::shared_ptr<CountingGit> git = std::make_shared<CountingGit>();
    Switches() {
        with([&](VelmorApp& a) { a.git_host = git; });
    }
    bool on(std::string_view id) { return find_settings_switch(id)->is_on(get()); }
    void click(std::string_view id) {
        with([&](VelmorApp& a) { find_settings_switch(id)->toggle(a); });
    }
};

TEST(SettingsSwitches, TablesHoldThirtyFourRowsInSectionOrder) {
    std::vector<std::size_t> sizes;
    std::set<std::string_view> ids;
    for (auto table :
         {shell::appearance_switches(), shell::params_and_headers_switches(), shell::request_switches(),
          shell::response_switches(), shell::git_switches(), shell::telemetry_switches(),
          shell::sync_panel_switches(), shell::sync_schedule_switches(), shell::sync_close_switches()}) {
        sizes.push_back(table.size());
        for (auto const& row : table) {
            EXPECT_FALSE(row.label.empty()) << row.id;
            EXPECT_FALSE(row.description.empty()) << row.id;
            ids.insert(row.id);
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 3, 1, 21, 1, 1, 1, 1}));
    EXPECT_EQ(ids.size(), 37u);
    EXPECT_EQ(shell::git_switches().front().id, "settings-git-group-toggle");
    EXPECT_EQ(shell::git_switches().back().id, "settings-git-collapse-untracked-toggle");
    EXPECT_EQ(find_settings_switch("settings-git-initial-branch-toggle")->label,
              "Start New Repositories on \"main\"");
    EXPECT_EQ(find_settings_switch("nope"), nullptr);
}

TEST(SettingsSwitches, ChoicesShownAsFlags) {
    Switches s;
    // group_by: "staging" reads off for the status row; clicks set status, then none.
    s.with([](VelmorApp& a) { a.settings.git_panel.group_by = GitGroupBy::staging; });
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
    EXPECT_EQ(s.get().settings.git_panel.commit_title_max_length, 0u);
    s.click("settings-git-title-limit-toggle");
    EXPECT_EQ(s.get().settings.git_panel.commit_title_max_length, 72u);
    EXPECT_EQ(s.git->prefs_applied, 2);

    // "trunk" reads off; then "main", then "master".
    s.with([](VelmorApp& a) { a.settings.git_panel.fallback_branch_name = "trunk"; });
    EXPECT_FALSE(s.on("settings-git-initial-branch-toggle"));
    s.click("settings-git-initial-branch-toggle");
    EXPECT_EQ(s.get().settings.git_panel.fallback_branch_name, "main");
    s.click("settings-git-initial-branch-toggle");
    EXPECT_EQ(s.get().settings.git_panel.fallback_branch_name, "master");

    // Three clicks bring the entry click back to the project diff.
    std::vector<GitEntryClick> seen;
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
    s.with([](VelmorApp& a) {
        a.settings.git_sync_interval_minutes = 0;
        a.settings_window.remembered_sync_interval.reset();
    });
    EXPECT_FALSE(s.on("settings-git-sync-schedule-toggle"));
    s.click("settings-git-sync-schedule-toggle");
    EXPECT_TRUE(s.on("settings-git-sync-schedule-toggle"));
    EXPECT_EQ(s.get().settings.git_sync_interval_minutes, 1u);
    EXPECT_EQ(s.get().status.text, "Sync every 1 minutes when something changed");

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
    EXPECT_EQ(s.git->prefs_applied, 0);
    s.click("settings-git-word-diff-toggle");
    EXPECT_EQ(s.git->prefs_applied, 1);
}

// The product's git host: the avatars switch stops look-ups at once.
TEST(SettingsSwitches, TheAvatarsSwitchTurnsLookupsOffAtOnce) {
    Shell s;
    s.with([](VelmorApp& a) { a.settings.git_panel.show_avatars = true; });
    collection_git::avatar::set_avatars_enabled(true);
    s.with([](VelmorApp& a) { find_settings_switch("settings-git-avatars-toggle")->toggle(a); });
    EXPECT_FALSE(s.get().settings.git_panel.show_avatars);
    EXPECT_FALSE(collection_git::avatar::avatars_enabled());
    s.with([](VelmorApp& a) { find_settings_switch("settings-git-avatars-toggle")->toggle(a); });
    EXPECT_TRUE(collection_git::avatar::avatars_enabled());
}

}  // namespace
}  // namespace app
