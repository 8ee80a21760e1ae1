// The Sync page: the connection line and its buttons, What to Sync, the
// Environment Encryption row, the schedule and its interval chips.
#include <gtest/gtest.h>

#include "ui/settings/settings_support.h"

namespace ui::settings {
namespace {

using testing::SettingsFixture;
using Calls = std::vector<std::string>;
constexpr std::size_t kSync = app::settings::kSyncPage;

TEST(sync_settings, WithoutARepoRowsAreFixedAndInert) {
    SettingsFixture f;
    f.open_settings(kSync);
    auto const status = f.w.bounds("settings-git-sync-status");
    ASSERT_TRUE(status);
    bool found = false;
    for (auto const& t : f.texts()) found |= t.starts_with("No repo connected yet.");
    EXPECT_TRUE(found);
    EXPECT_FALSE(f.has("settings-sync-now"));
    EXPECT_TRUE(f.page_shows("Connect\u2026"));
    EXPECT_TRUE(f.page_shows("What the sync carries for the Work workspace."));
    for (char const* id : {"settings-sync-scope-settings-row", "settings-sync-scope-environments",
                           "settings-sync-scope-history"})
        EXPECT_TRUE(f.click(id)) << id;
    EXPECT_TRUE(f.sync->calls.empty());
    f.click("settings-sync-encryption-configure");
    EXPECT_EQ(f.read().settings_window.sync_subpage, app::model::kNoSyncSubpage);
}

TEST(sync_settings, EnvironmentsNeedAStoredKey) {
    SettingsFixture f;
    f.connect(false);
    f.open_settings(kSync);
    EXPECT_TRUE(f.page_shows("Set up Environment Encryption below first."));
    f.click("settings-sync-scope-environments-row");
    f.click("settings-sync-scope-environments");
    EXPECT_TRUE(f.sync->calls.empty());
    // The Requests row is the favourites scope; row and box toggle once each.
    f.click("settings-sync-scope-requests-row");
    f.click("settings-sync-scope-requests");
    EXPECT_EQ(f.sync->calls, (Calls{"toggle_sync_scope 1", "toggle_sync_scope 1"}));

    f.sync->calls.clear();
    f.connect(true);
    f.redraw();
    EXPECT_FALSE(f.page_shows("Set up Environment Encryption below first."));
    bool encrypted = false;
    for (auto const& t : f.page_texts())
        encrypted |= t.starts_with("Environments leave this machine encrypted.");
    EXPECT_TRUE(encrypted);
    f.click("settings-sync-scope-environments");
    EXPECT_EQ(f.sync->calls, (Calls{"toggle_sync_scope 3"}));
    // A running step makes the rows inert.
    f.sync->calls.clear();
    f.step(app::settings::kStepRunning);
    f.redraw();
    EXPECT_TRUE(f.page_shows("Syncing\u2026"));
    f.click("settings-sync-scope-history-row");
    f.click("settings-sync-now");
    EXPECT_TRUE(f.sync->calls.empty());
}

TEST(sync_settings, IntervalChipsAndTheRestoredInterval) {
    SettingsFixture f;
    f.model().settings.git_sync_interval_minutes = 0;
    f.open_settings(kSync);
    EXPECT_TRUE(f.page_shows("1 hour"));
    EXPECT_TRUE(f.page_shows("5 min"));
    ASSERT_TRUE(f.click({"settings-git-sync-interval", 4}));
    EXPECT_EQ(f.read().settings.git_sync_interval_minutes, 30u);
    EXPECT_EQ(f.read().status.text, "Sync every 30 minutes when something changed");
    ASSERT_TRUE(f.click({"settings-git-sync-schedule-toggle", 1}));
    EXPECT_EQ(f.read().settings.git_sync_interval_minutes, 0u);
    EXPECT_EQ(f.read().status.text, "Scheduled sync off");
    ASSERT_TRUE(f.click({"settings-git-sync-schedule-toggle", 1}));
    EXPECT_EQ(f.read().settings.git_sync_interval_minutes, 30u);
    // The first time on without a chosen interval: 1 minute.
    SettingsFixture g;
    g.model().settings.git_sync_interval_minutes = 0;
    g.open_settings(kSync);
    ASSERT_TRUE(g.click({"settings-git-sync-schedule-toggle", 1}));
    EXPECT_EQ(g.read().settings.git_sync_interval_minutes, 1u);
    // A stored 2 minutes draws the page with no chip chosen and the switch on.
    g.model().settings.git_sync_interval_minutes = 2;
    g.redraw();
    EXPECT_TRUE(g.has({"settings-git-sync-interval", 0}));
}

TEST(sync_settings, SyncNowMarksHowItBeganAndClearsAMarkerThatStartedNothing) {
    struct Case {
        bool settings_ticked;
        std::optional<std::uint8_t> starts;
        char const* call;
        bool after_settings;
        bool push_after_pull;
    } const cases[] = {
        {true, std::nullopt, "pull_sync_settings chained", false, false},
        {true, app::settings::kStepRunning, "pull_sync_settings chained", true, false},
        {false, std::nullopt, "sync_pull then push", false, false},
        {false, app::settings::kStepRunning, "sync_pull then push", false, true},
    };
    for (auto const& c : cases) {
        SettingsFixture f;
        f.connect(true);
        f.model().sync.remote->scope.settings = c.settings_ticked;
        f.sync->pull_settings_moves_to = c.starts;
        f.sync->pull_moves_to = c.starts;
        f.open_settings(kSync);
        ASSERT_TRUE(f.click("settings-sync-now"));
        EXPECT_EQ(f.sync->calls, Calls{c.call});
        EXPECT_EQ(f.sync->pull_after_settings, c.after_settings) << c.call;
        EXPECT_EQ(f.sync->sync_push_after_pull, c.push_after_pull) << c.call;
    }
}

TEST(sync_settings, ChangeUrlAndConnectOpenThePrompt) {
    using Tag = app::model::InputFieldTag;
    SettingsFixture f;
    f.model().boxes.sync_remote_url = "typed before";
    f.open_settings(kSync);
    ASSERT_TRUE(f.click("settings-sync-change-url"));
    EXPECT_TRUE(f.sync->sync_url_prompt);
    EXPECT_FALSE(f.sync->sync_url_push);
    EXPECT_EQ(f.read().boxes.sync_remote_url, "");
    EXPECT_EQ(f.read().focus.focused_field, app::model::InputField(Tag::SyncRemoteUrl));

    SettingsFixture g;
    g.connect(true);
    g.open_settings(kSync);
    EXPECT_TRUE(g.page_shows("Change URL"));
    bool found = false;
    for (auto const& t : g.texts()) found |= t.starts_with("Syncing to git@example.com");
    EXPECT_TRUE(found);
    ASSERT_TRUE(g.click("settings-sync-change-url"));
    EXPECT_EQ(g.read().boxes.sync_remote_url, "git@example.com:ana/velmor-sync.git");
}

}  // namespace
}  // namespace ui::settings
