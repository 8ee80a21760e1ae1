// The Sync page: the connection line and its buttons, What to Sync, the
// Environment Encryption row, the schedule and its interval chips.
#include <gtest/gtest.h>

#include "app/git_sync/ops/sync_ops.h"
#include "ui/settings/settings_support.h"

namespace pui = platform::ui;

namespace ui::settings {
namespace {

using testing::SettingsFixture;
using Calls = std::vector<std::string>;
constexpr std::size_t kSyncPage = app::settings::kSyncPage;

// With no remote the scope rows are drawn and can be clicked, yet no sync operation may be called
// and the encryption subpage must stay closed.
TEST(sync_settings, WithoutARepoRowsAreFixedAndInert) {
    SettingsFixture f;
    f.open_settings(kSyncPage);
    auto const status = f.w.bounds("settings-git-sync-status");
    ASSERT_TRUE(status);
    // The line goes on after these words, so its beginning is compared and shows() would not do.
    bool found = false;
    for (auto const& t : f.texts()) found |= t.starts_with("No repo connected yet.");
    EXPECT_TRUE(found);
    EXPECT_FALSE(f.has("settings-sync-now"));
    EXPECT_TRUE(f.page_shows("Connect\u2026"));
    EXPECT_TRUE(f.page_shows("What the sync carries for the Work workspace."));
    for (char const* id : {"settings-sync-scope-settings-row", "settings-sync-scope-environments",
                           "settings-sync-scope-history"})
        EXPECT_TRUE(f.click(id)) << id;
    // The clicks above did land, as their results were checked; what counts is that none of them
    // reached the host.
    EXPECT_TRUE(f.sync->calls.empty());
    f.click("settings-sync-encryption-configure");
    EXPECT_EQ(f.read().settings_window.sync_subpage, app::model::kNoSyncSubpage);
}

// The remote asks for environments in both halves. The stored key alone decides whether that row
// reacts, while the Requests row works without one.
TEST(sync_settings, EnvironmentsNeedAStoredKey) {
    SettingsFixture f;
    f.connect(false);
    f.open_settings(kSyncPage);
    EXPECT_TRUE(f.page_shows("Set up Environment Encryption below first."));
    // The row and its box are separate targets, so both are tried.
    f.click("settings-sync-scope-environments-row");
    f.click("settings-sync-scope-environments");
    EXPECT_TRUE(f.sync->calls.empty());
    // The Requests row is the favourites scope; row and box toggle once each.
    f.click("settings-sync-scope-requests-row");
    f.click("settings-sync-scope-requests");
    // Two clicks, two entries: a click on the box must not be counted a second time by the row
    // around it, which would give three.
    EXPECT_EQ(f.sync->calls, (Calls{"toggle_sync_scope 1", "toggle_sync_scope 1"}));

    f.sync->calls.clear();
    // The same remote again, now with a key, so the encryption hint must go and the environments
    // box must answer.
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
    // The results of these clicks are left unchecked, because the point is the empty call list and
    // not whether the targets can be hit.
    f.click("settings-sync-scope-history-row");
    f.click("settings-sync-now");
    EXPECT_TRUE(f.sync->calls.empty());
}

// The schedule is stored as one number of minutes, with 0 for off. Switching it off would lose the
// choice, so the test checks that the interval last chosen comes back: 30, then 0, then 30 again.
TEST(sync_settings, IntervalChipsAndTheRestoredInterval) {
    SettingsFixture f;
    f.model().settings.git_sync_interval_minutes = 0;
    f.open_settings(kSyncPage);
    for (char const* label : {"1 min", "5 min", "10 min", "15 min", "30 min", "60 min"})
        EXPECT_TRUE(f.page_shows(label)) << label;
    EXPECT_FALSE(f.page_shows("1 hour"));
    // Chips count from 0, so index 4 is the fifth label, 30 min. Choosing a chip while the
    // schedule is off also turns it on.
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
    // A fresh fixture is needed, since f has already had an interval chosen that it would restore.
    g.model().settings.git_sync_interval_minutes = 0;
    g.open_settings(kSyncPage);
    ASSERT_TRUE(g.click({"settings-git-sync-schedule-toggle", 1}));
    EXPECT_EQ(g.read().settings.git_sync_interval_minutes, 1u);
    // A stored 2 minutes draws the page with no chip chosen and the switch on.
    g.model().settings.git_sync_interval_minutes = 2;
    g.redraw();
    EXPECT_TRUE(g.has({"settings-git-sync-interval", 0}));
}

// Sync now sets a marker for what is to follow, then makes one call. If that call leaves the step
// unchanged, the marker must be cleared again, or a later pull would carry on with something
// nobody asked for.
TEST(sync_settings, SyncNowMarksHowItBeganAndClearsAMarkerThatStartedNothing) {
    struct Case {
        // Picks the first call: with the settings scope ticked the settings are pulled first,
        // otherwise the pull runs directly, to be followed by a push.
        bool settings_ticked;
        // The step the call moves to. Empty stands for a call that started nothing.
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
        // Set after connect(), which would otherwise replace the scope together with the remote.
        f.model().sync.remote->scope.settings = c.settings_ticked;
        // Both calls get the same outcome; which of them is made depends on the ticked scope.
        f.sync->pull_settings_moves_to = c.starts;
        f.sync->pull_moves_to = c.starts;
        f.open_settings(kSyncPage);
        ASSERT_TRUE(f.click("settings-sync-now"));
        // The suffix proves that the marker was set during the call, the two checks below whether
        // it outlived it. In the first case "chained" is recorded, nothing starts, and
        // pull_after_settings is false again; in the second the step runs and it stays true.
        EXPECT_EQ(f.sync->calls, Calls{c.call});
        EXPECT_EQ(f.sync->pull_after_settings, c.after_settings) << c.call;
        EXPECT_EQ(f.sync->sync_push_after_pull, c.push_after_pull) << c.call;
    }
}

// One button id serves both Connect and Change URL. Either way the prompt opens, and what the URL
// box starts with depends on the remote.
TEST(sync_settings, ChangeUrlAndConnectOpenThePrompt) {
    using Tag = app::model::InputFieldTag;
    SettingsFixture f;
    f.model().boxes.sync_remote_url = "typed before";
    f.open_settings(kSyncPage);
    ASSERT_TRUE(f.click("settings-sync-change-url"));
    EXPECT_TRUE(f.sync->sync_url_prompt);
    EXPECT_FALSE(f.sync->sync_url_push);
    // With no remote the box is emptied, so text left from an earlier visit does not come back.
    EXPECT_EQ(f.read().boxes.sync_remote_url, "");
    EXPECT_EQ(f.read().focus.focused_field, app::model::InputField(Tag::SyncRemoteUrl));

    SettingsFixture g;
    g.connect(true);
    g.open_settings(kSyncPage);
    EXPECT_TRUE(g.page_shows("Change URL"));
    bool found = false;
    for (auto const& t : g.texts()) found |= t.starts_with("Syncing to git@example.com");
    EXPECT_TRUE(found);
    ASSERT_TRUE(g.click("settings-sync-change-url"));
    // With a remote the box starts with the current URL, ready to be edited.
    EXPECT_EQ(g.read().boxes.sync_remote_url, "git@example.com:ana/velmor-sync.git");
}

}  // namespace
}  // namespace ui::settings

namespace ui::settings {
namespace {

using Tag = app::model::SyncOp::Tag;

// Whether the text is drawn, perhaps wrapped over several lines.
bool shows_wrapped(SettingsFixture& f, std::string_view text) {
    // Wrapping may break a text at any space, so spaces are removed from both sides. "Connecting
    // with" and "your git" join to "Connectingwithyourgit", which is found wherever the lines
    // broke.
    auto squeeze = [](std::string_view t) {
        std::string out;
        for (char ch : t)
            if (ch != ' ') out += ch;
        return out;
    };
    std::string all;
    // The pieces are joined in scene order, so this relies on the lines of a paragraph being drawn
    // one after the other.
    for (auto const& t : f.texts()) all += squeeze(t);
    return all.find(squeeze(text)) != std::string::npos;
}

// A step that waits for the user or the network shows its card on the page
// itself, framed as the banner; every other step shows none.
TEST(sync_settings, TheBannerShowsTheCardOfAWaitingStep) {
    // No text stands for a step without a banner. The buttons are those that must lie on the card.
    struct Case {
        Tag tag;
        std::vector<char const*> buttons;
        char const* text;
    };
    std::vector<Case> const cases = {
        {Tag::Idle, {}, nullptr},
        {Tag::Connecting, {"sync-cancel"}, "Connecting with your git credentials\u2026"},
        {Tag::BranchHasData,
         {"sync-initial-merge", "sync-initial-remote", "sync-initial-local", "sync-cancel"},
         "velmor/work already has synced data, and this workspace has local data. Choose how the first "
         "sync goes:"},
        {Tag::SettingsDiffer,
         {"sync-settings-merge", "sync-settings-remote", "sync-settings-local", "sync-cancel"},
         "The synced settings differ from this machine's. Choose which wins:"},
        {Tag::Running, {}, nullptr},
        {Tag::GitPrompt, {}, nullptr},
        {Tag::RepoMissing,
         {"sync-create-repo", "sync-cancel"},
         "That repo doesn't exist yet. Velmor can create it with your own credentials \u2014 the gh CLI on "
         "GitHub, or push-to-create on GitLab/Gitea \u2014 and push this workspace to it."},
    };
    for (auto const& c : cases) {
        SettingsFixture f;
        f.connect(true);
        // The operation is set in the model before the page is drawn. Its second argument is the
        // branch name, which the BranchHasData card repeats in its text.
        app::git_sync::ops::set_sync_op(f.model(), app::model::SyncOp::of(c.tag, "velmor/work"));
        f.open_settings(kSyncPage);
        auto const banner = f.w.bounds("settings-sync-banner");
        auto const tag = static_cast<int>(c.tag);
        // Checks both directions: a waiting step without a banner fails, and so does a banner for
        // Idle, Running or GitPrompt.
        ASSERT_EQ(banner.has_value(), c.text != nullptr) << tag;
        if (!banner) continue;
        EXPECT_TRUE(shows_wrapped(f, c.text)) << tag;
        for (char const* id : c.buttons) {
            auto const b = f.w.bounds(id);
            ASSERT_TRUE(b) << tag << " " << id;
            // Having bounds is not enough, as the button could be drawn elsewhere in the window;
            // its middle must lie on the banner.
            EXPECT_TRUE(banner->contains(b->center())) << tag << " " << id;
        }
        // The first-sync choices belong to one card and must not appear on the others.
        EXPECT_EQ(f.has("sync-initial-merge"), c.tag == Tag::BranchHasData) << tag;
    }
}

// Only the chip of the interval in use is drawn chosen, and only while the
// schedule runs; with it off every label is dimmed.
TEST(sync_settings, TheIntervalChipsShowTheChosenIntervalOnlyWhileScheduled) {
    struct Case {
        std::uint32_t minutes;
        int chosen;  // -1: none
    };
    // 30 is the chip at index 4 and 60 the one at 5. 0 is off, and 2 is a running schedule that
    // matches no chip.
    for (auto const& c : {Case{0, -1}, Case{30, 4}, Case{60, 5}, Case{2, -1}}) {
        SettingsFixture f;
        f.model().settings.git_sync_interval_minutes = c.minutes;
        f.open_settings(kSyncPage);
        // Colours are read from the drawn texts, so the row of chips has to be in view.
        f.reveal({"settings-git-sync-interval", 0});
        // Taken from the active palette, so the test compares roles and does not depend on a
        // theme's actual colours.
        auto const roles = chrome::Roles::from(f.read().themes.active_palette());
        char const* labels[] = {"1 min", "5 min", "10 min", "15 min", "30 min", "60 min"};
        for (int i = 0; i < 6; ++i) {
            pui::TextPrimitive const* label = nullptr;
            for (auto const* p : f.w.scene().all<pui::TextPrimitive>())
                if (p->text == labels[i]) label = p;
            ASSERT_TRUE(label && !label->runs.empty()) << c.minutes << " " << labels[i];
            // The chosen chip comes first, then the state of the schedule. For 30 minutes index 4
            // is accented and the rest are muted; for 0 all six are dimmed; for 2 all six are
            // muted.
            auto const want = i == c.chosen    ? roles.text_accent
                              : c.minutes == 0 ? roles.text_placeholder
                                               : roles.text_muted;
            EXPECT_EQ(label->runs[0].color, want) << c.minutes << " " << labels[i];
        }
    }
}

// The ticks of What to Sync: fixed without a repository (all but
// Environments), else the remote's, Environments only with a stored key;
// disabled rows draw their title dimmed.
TEST(sync_settings, TheScopeRowsTicks) {
    // ticked and enabled are separate because a row can be ticked and still inert: without a
    // repository four rows show a tick, but none reacts.
    struct Case {
        char const* name;
        bool connected;
        bool key;
        std::vector<bool> ticked;  // settings, collections, environments, requests, history
        std::vector<bool> enabled;
    };
    std::vector<Case> const cases = {
        {"no repo", false, false, {true, true, false, true, true}, {false, false, false, false, false}},
        {"no key", true, false, {true, true, false, true, true}, {true, true, false, true, true}},
        {"key", true, true, {true, true, true, true, true}, {true, true, true, true, true}},
    };
    char const* keys[] = {"settings", "collections", "environments", "requests", "history"};
    char const* titles[] = {"Settings", "Collections", "Environments", "Requests", "History"};
    for (auto const& c : cases) {
        SettingsFixture f;
        // The remote includes environments in both connected cases, so a missing tick on that row
        // can only come from the missing key.
        if (c.connected) f.connect(c.key, true);
        f.open_settings(kSyncPage);
        auto const roles = chrome::Roles::from(f.read().themes.active_palette());
        for (std::size_t i = 0; i < 5; ++i) {
            std::string const box = std::string("settings-sync-scope-") + keys[i];
            f.reveal(box);
            auto const cell = f.w.bounds(box);
            auto const row = f.w.bounds(box + "-row");
            ASSERT_TRUE(cell && row) << c.name << " " << box;
            // The left and top edges count as inside, the right and bottom ones do not, so a point
            // on the border of two stacked rows belongs to one of them.
            auto within = [](pui::Bounds const& b, pui::Point p) {
                return p.x >= b.origin.x && p.y >= b.origin.y && p.x < b.origin.x + b.size.width &&
                       p.y < b.origin.y + b.size.height;
            };
            // The tick has no id. It is recognised by its icon, centred in the box's cell.
            bool check = false;
            for (auto const* s : f.w.scene().all<pui::SvgPrimitive>())
                check |= within(*cell, s->bounds.center()) && s->path == "icons/zed/check.svg";
            EXPECT_EQ(check, c.ticked[i]) << c.name << " " << box;
            // A title such as "Settings" can be drawn in other places of the window too, so a text
            // counts only if it starts inside this row. The 1 px step keeps a start right on the
            // edge from being missed.
            pui::TextPrimitive const* title = nullptr;
            for (auto const* t : f.w.scene().all<pui::TextPrimitive>())
                if (t->text == titles[i] && within(*row, {t->origin.x + 1, t->origin.y + 1})) title = t;
            ASSERT_TRUE(title && !title->runs.empty()) << c.name << " " << box;
            // The title's colour is how the row shows that it is disabled, independent of its
            // tick.
            EXPECT_EQ(title->runs[0].color, c.enabled[i] ? roles.text : roles.text_placeholder)
                << c.name << " " << box;
        }
    }
}

// The scope box writes the Shift flag the checkbox cells share, whether or
// not the row takes the press; the row itself leaves the flag alone.
TEST(sync_settings, TheScopeBoxRecordsWhetherShiftWasHeld) {
    // flag_after is the Shift flag once the click is done, toggles the number of calls that
    // reached the host.
    struct Case {
        bool connected;
        char const* id;
        bool shift;
        bool flag_after;
        std::size_t toggles;
    };
    // The third and fourth cases hit inert boxes, one with no repository and one with no key: no
    // call is made, yet the flag becomes true. The last presses the row with Shift held: one call,
    // and the flag stays false.
    for (auto const& c : {Case{true, "settings-sync-scope-history", true, true, 1},
                          Case{true, "settings-sync-scope-history", false, false, 1},
                          Case{false, "settings-sync-scope-history", true, true, 0},
                          Case{true, "settings-sync-scope-environments", true, true, 0},
                          Case{true, "settings-sync-scope-history-row", true, false, 1}}) {
        SettingsFixture f;
        if (c.connected) f.connect(false);
        // A known start, so a true afterwards must have been written by the click.
        f.model().git.shift_held = false;
        f.open_settings(kSyncPage);
        f.reveal(c.id);
        auto const at = f.w.bounds(c.id);
        ASSERT_TRUE(at) << c.id;
        pui::Modifiers mods;
        mods.shift = c.shift;
        // Right of the box on the row, inside the box otherwise.
        pui::Point p = at->center();
        // The box sits on the row, so a press has to land clear of it to reach the row itself; 60
        // px from the left edge does that.
        if (std::string_view(c.id).ends_with("-row")) p.x = at->origin.x + 60;
        // The window is clicked directly, because the fixture's click() takes no modifiers. That
        // is also why reveal() is called by hand above.
        f.w.click(p, pui::MouseButton::Left, mods);
        f.redraw();
        EXPECT_EQ(f.read().git.shift_held, c.flag_after) << c.id << " " << c.shift;
        EXPECT_EQ(f.sync->calls.size(), c.toggles) << c.id << " " << c.shift;
    }
}

// The settings chooser on the banner applies the choice: the card goes, the
// message says what happened, and neither choice here pushes.
TEST(sync_settings, TheSettingsChooserOnTheBannerAppliesTheChoice) {
    // Both choices must end with the same setting, so the message is what tells them apart.
    struct Case {
        char const* button;
        char const* message;
    };
    for (auto const& c : {Case{"sync-settings-remote", "This machine now uses the synced settings"},
                          Case{"sync-settings-merge", "Merged settings; the remote won where they differ"}}) {
        SettingsFixture f;
        f.connect(true);
        f.model().settings.compact_sidebar = false;
        // The remote document starts as a copy of the local settings and then differs in one
        // value: compact_sidebar is false here and true there. Taking the remote gives true, and
        // so does a merge in which the remote wins.
        auto remote = app::git_sync::ops::sync_settings_document(f.read());
        remote.as_object().set("compact_sidebar", true);
        // The chooser works on this held document, so it has to be in place along with the
        // operation before the button is clicked.
        f.model().sync.pending_remote_settings = remote;
        app::git_sync::ops::set_sync_op(f.model(), app::model::SyncOp::of(Tag::SettingsDiffer));
        f.open_settings(kSyncPage);
        // Clicked without reveal(), so the banner's buttons must be within reach on the page as it
        // opens.
        ASSERT_TRUE(f.w.click_on(c.button)) << c.button;
        f.redraw();
        EXPECT_TRUE(f.read().sync.op.idle()) << c.button;
        // The held document has to go with the card, or it would outlive the choice it was kept
        // for.
        EXPECT_FALSE(f.read().sync.pending_remote_settings) << c.button;
        EXPECT_TRUE(f.read().settings.compact_sidebar) << c.button;
        EXPECT_EQ(f.read().git_host->sync_message, c.message);
        EXPECT_FALSE(f.has("settings-sync-banner")) << c.button;
    }
}

// "Later" on a chooser drops the held choice: the card goes and the page
// says so.
TEST(sync_settings, LaterOnTheBannerCancelsTheWaitingChoice) {
    // All three waiting cards use the same id for this button, so one loop covers them.
    for (auto tag : {Tag::BranchHasData, Tag::SettingsDiffer, Tag::RepoMissing}) {
        SettingsFixture f;
        f.connect(true);
        app::git_sync::ops::set_sync_op(f.model(), app::model::SyncOp::of(tag, "velmor/work"));
        f.open_settings(kSyncPage);
        ASSERT_TRUE(f.has("settings-sync-banner")) << static_cast<int>(tag);
        ASSERT_TRUE(f.w.click_on("sync-cancel")) << static_cast<int>(tag);
        f.redraw();
        // The recording host leaves the model's operation alone when it cancels, so the idle state
        // has to come from the code behind the button.
        EXPECT_TRUE(f.read().sync.op.idle()) << static_cast<int>(tag);
        EXPECT_FALSE(f.has("settings-sync-banner")) << static_cast<int>(tag);
        EXPECT_TRUE(f.shows("Cancelled")) << static_cast<int>(tag);
    }
}

}  // namespace
}  // namespace ui::settings
