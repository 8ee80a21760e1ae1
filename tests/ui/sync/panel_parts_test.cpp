// The sync panel's frame, push button and branch list as drawn: the tab
// counts, the tab and menu presses, the message line against the modal,
// the connected row, the push button by operation, Copy Repo URL without a
// repository, and the branch rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/git_sync/ops/sync_ops.h"
#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"
#include "ui/chrome/chrome_support.h"
#include "ui/sync/scene_queries.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {
namespace {

namespace pui = platform::ui;
using app::model::SyncOp;
using Tag = SyncOp::Tag;
namespace ss = app::settings;

struct PartsFixture : chrome::testing::ChromeFixture {
    PartsFixture() {
        auto& m = model();
        m.profile.workspaces = {{"w1", "Work"}, {"w2", "Home"}};
        m.profile.active_workspace = "w1";
    }
    void connect() { model().sync.remote = domain::sync::SyncRemote{"/nowhere/sync.git", {}}; }
    pui::TestWindow window(std::function<AnyElement(chrome::ViewContext const&)> view = render_sync_panel) {
        auto w = open({420, 900}, std::move(view));
        w.draw();
        return w;
    }
    chrome::Roles roles() { return chrome::Roles::from(read().themes.active_palette()); }
    // Asks for a frame after a change made straight on the model.
    void notify() {
        t.app->update(app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& cx) { cx.notify(); });
    }
};

bool has(pui::TestWindow& w, std::string const& id) { return w.bounds(pui::ElementId(id)).has_value(); }

std::string texts_in(pui::TestWindow& w, pui::ElementId const& id) { return testing::joined_texts(w, id); }
using testing::icons_within;

// The Scope count counts Environments only with a stored key; the Branches
// count counts `settings` and hides while the list is empty.
TEST(sync_panel_tabs, CountsFollowTheTicksTheKeyAndTheBranches) {
    struct Case {
        char const* name;
        bool connected;
        bool environments;
        bool key;
        std::vector<std::string> branches;
        char const* scope;
        char const* branches_tab;
    };
    std::vector<Case> const cases = {
        {"no repo", false, false, false, {}, "Scope|", "Branches|"},
        {"default ticks", true, false, false, {}, "Scope|4|", "Branches|"},
        {"environments without a key", true, true, false, {"settings"}, "Scope|4|", "Branches|1|"},
        {"environments with a key", true, true, true, {"settings", "w1"}, "Scope|5|", "Branches|2|"},
    };
    for (auto const& c : cases) {
        PartsFixture f;
        if (c.connected) f.connect();
        if (c.connected) f.model().sync.remote->scope.environments = c.environments;
        if (c.key) f.model().sync.env_keys["w1"] = {};
        f.model().sync.branches = c.branches;
        auto w = f.window();
        EXPECT_EQ(texts_in(w, pui::ElementId("sync-tab-scope")), c.scope) << c.name;
        EXPECT_EQ(texts_in(w, pui::ElementId("sync-tab-branches")), c.branches_tab) << c.name;
    }
    // Nothing ticked still shows a zero.
    PartsFixture f;
    f.connect();
    f.model().sync.remote->scope = {false, false, false, false, false};
    auto w = f.window();
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-tab-scope")), "Scope|0|");
}

// A tab press closes the open menus and shows its tab; the branch list of
// the last refresh stays as it was, and without a repository both tabs
// show the empty card.
TEST(sync_panel_tabs, ATabPressClosesMenusAndKeepsTheListedBranches) {
    for (bool connected : {true, false}) {
        PartsFixture f;
        if (connected) f.connect();
        f.model().sync.branches = {"settings", "w1"};
        f.model().sync.branch_pending_delete = "w1";
        auto w = f.window();
        f.model().transient.sync_second_picker = true;
        ASSERT_TRUE(w.click_on(pui::ElementId("sync-tab-branches")));
        w.draw();
        EXPECT_EQ(f.read().sync.panel_tab, app::model::SyncPanelTab::branches);
        EXPECT_FALSE(f.read().transient.sync_second_picker);
        EXPECT_EQ(f.read().sync.branches, (std::vector<std::string>{"settings", "w1"}));
        EXPECT_EQ(f.read().sync.branch_pending_delete, "w1");
        EXPECT_EQ(has(w, "sync-branch-1"), connected);
        EXPECT_EQ(has(w, "sync-empty-card"), !connected);
        ASSERT_TRUE(w.click_on(pui::ElementId("sync-tab-scope")));
        EXPECT_EQ(f.read().sync.panel_tab, app::model::SyncPanelTab::scope);
        EXPECT_EQ(has(w, "sync-branch-name"), connected);
    }
}

// Each menu button closes whatever menu is open and toggles its own.
TEST(sync_panel_menus, EachButtonClosesTheOtherMenus) {
    enum Menu { none, options, workspace, push };
    struct Case {
        Menu open;
        char const* button;
        Menu after;
    };
    Case const cases[] = {
        {none, "sync-view-options", options},
        {options, "sync-view-options", none},
        {workspace, "sync-view-options", options},
        {options, "sync-workspace-selector", workspace},
        {workspace, "sync-workspace-selector", none},
        {push, "sync-workspace-selector", workspace},
        {options, "sync-push-menu", push},
        {push, "sync-push-menu", none},
    };
    for (auto const& c : cases) {
        PartsFixture f;
        f.connect();
        auto& t = f.model().transient;
        t.sync_first_picker = c.open == options;
        t.sync_second_picker = c.open == workspace;
        t.sync_push_menu = c.open == push;
        auto w = f.window();
        ASSERT_TRUE(w.click_on(pui::ElementId(c.button))) << c.button;
        w.draw();
        auto const& after = f.read().transient;
        EXPECT_EQ(after.sync_first_picker, c.after == options) << c.open << " " << c.button;
        EXPECT_EQ(after.sync_second_picker, c.after == workspace) << c.open << " " << c.button;
        EXPECT_EQ(after.sync_push_menu, c.after == push) << c.open << " " << c.button;
        EXPECT_EQ(has(w, "sync-menu-pull"), c.after == options) << c.open << " " << c.button;
        EXPECT_EQ(has(w, "sync-workspace-option-1"), c.after == workspace) << c.open << " " << c.button;
        EXPECT_EQ(has(w, "sync-push-menu-pull"), c.after == push) << c.open << " " << c.button;
    }
}

// The workspace menu checks the sync workspace; choosing another one only
// chooses it.
TEST(sync_panel_menus, TheWorkspaceMenuChecksAndChooses) {
    PartsFixture f;
    f.connect();
    f.model().transient.sync_second_picker = true;
    auto w = f.window();
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-workspace-option-0")), "Work|");
    ASSERT_EQ(icons_within(w, pui::ElementId("sync-workspace-option-0")).size(), 1u);
    EXPECT_EQ(icons_within(w, pui::ElementId("sync-workspace-option-0"))[0]->path, "icons/check.svg");
    EXPECT_TRUE(icons_within(w, pui::ElementId("sync-workspace-option-1")).empty());
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-workspace-option-1")));
    w.draw();
    EXPECT_EQ(f.read().workspace_switch.sync_workspace, "w2");
    EXPECT_FALSE(f.read().transient.sync_second_picker);
    EXPECT_EQ(f.read().profile.active_workspace, "w1");
    EXPECT_TRUE(f.read().sync.op.idle());
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-workspace-selector")), "Home|");
}

// The message line shows for every state but an encryption step, which
// shows it only while its settings sub-page is on screen (else the modal
// carries the message).
TEST(sync_panel_message, TheLineGivesWayToTheModal) {
    struct Case {
        Tag tag;
        std::optional<std::uint8_t> subpage;  // none: settings window closed
        bool shown;
    };
    Case const cases[] = {
        {Tag::Idle, std::nullopt, true},
        {Tag::Running, std::nullopt, true},
        {Tag::SettingsDiffer, ss::kOverview, true},
        {Tag::EncryptEnvironments, std::nullopt, false},
        {Tag::EncryptEnvironments, ss::kSetUpPage, true},
        {Tag::EncryptEnvironments, ss::kOverview, false},
        {Tag::ShowRecoveryKey, ss::kOverview, true},
        {Tag::StopSyncingEnvironments, ss::kOverview, true},
        {Tag::ChangePassword, ss::kOverview, false},
        {Tag::Busy, ss::kChangePasswordPage, true},
        {Tag::Busy, ss::kOverview, false},
        {Tag::ResetEncryption, ss::kResetPage, true},
        {Tag::ResetEncryption, ss::kSetUpPage, false},
    };
    for (auto const& c : cases) {
        PartsFixture f;
        f.connect();
        app::git_sync::ops::set_sync_op(f.model(), SyncOp::of(c.tag, "k"));
        f.model().git_host->sync_message = "Use a password of at least 8 characters";
        if (c.subpage) {
            app::shell::toggle_settings(f.model());
            f.model().settings_window.category = ss::kSyncPage;
            f.model().settings_window.sync_subpage = *c.subpage;
        }
        auto w = f.window();
        EXPECT_EQ(has(w, "sync-message"), c.shown)
            << int(c.tag) << " sub-page " << (c.subpage ? int(*c.subpage) : -1);
    }
    // No message, no line.
    PartsFixture f;
    f.connect();
    auto w = f.window();
    EXPECT_FALSE(has(w, "sync-message"));
}

// The connected row copies the address as given, disconnects at once and
// starts a branch refresh.
TEST(sync_panel_rows, TheConnectedRowsButtons) {
    PartsFixture f;
    f.connect();
    f.model().sync.branches = {"settings"};
    auto w = f.window();
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-connected-url")));
    EXPECT_EQ(f.t.platform->clipboard, "/nowhere/sync.git");
    EXPECT_EQ(f.read().status.text, "Copied repo URL");
    EXPECT_FALSE(f.read().status.is_error);
    // A refresh first forgets the old list.
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-connected-add")));
    EXPECT_TRUE(f.read().sync.branches.empty());
    f.t.run_until_parked();
    w.draw();
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-connected-remove")));
    w.draw();
    EXPECT_FALSE(f.read().sync.remote);
    EXPECT_EQ(f.read().git_host->sync_message, "Disconnected");
    EXPECT_TRUE(has(w, "sync-connect-form"));
    EXPECT_FALSE(has(w, "sync-connected-url"));
}

// The split button by operation: idle pushes with an arrow, connecting and
// branch transfers spin "Syncing…", other busy states dim "Push"; a press
// while busy changes nothing.
TEST(sync_push_button, LooksByOperationAndRefusesWhileBusy) {
    struct Case {
        Tag tag;
        char const* label;
        bool spinner;
        bool dimmed;
    };
    Case const cases[] = {
        {Tag::Idle, "Push|", false, false},           {Tag::Connecting, "Syncing\u2026|", true, true},
        {Tag::Running, "Syncing\u2026|", true, true}, {Tag::EncryptEnvironments, "Push|", false, true},
        {Tag::RepoMissing, "Push|", false, true},
    };
    for (auto const& c : cases) {
        PartsFixture f;
        f.connect();
        app::git_sync::ops::set_sync_op(f.model(), SyncOp::of(c.tag, "w1"));
        auto w = f.window();
        auto const id = pui::ElementId("sync-push");
        EXPECT_EQ(texts_in(w, id), c.label) << int(c.tag);
        auto icons = icons_within(w, id);
        ASSERT_EQ(icons.size(), 1u) << int(c.tag);
        auto const r = f.roles();
        if (c.spinner) {
            EXPECT_EQ(icons[0]->color, r.text_accent) << int(c.tag);
            EXPECT_EQ(icons[0]->bounds.size, (pui::Size{13, 13})) << int(c.tag);
        } else {
            EXPECT_EQ(icons[0]->path, "icons/arrow-up.svg") << int(c.tag);
            EXPECT_EQ(icons[0]->color, c.dimmed ? r.text_placeholder : r.text) << int(c.tag);
        }
        if (c.tag == Tag::Idle) continue;
        auto const generation = f.read().sync.generation;
        ASSERT_TRUE(w.click_on(id));
        EXPECT_EQ(f.read().sync.op.tag, c.tag) << int(c.tag);
        EXPECT_EQ(f.read().sync.generation, generation) << int(c.tag);
    }
}

// Copy Repo URL without a repository copies an empty text and still says so.
TEST(sync_push_button, CopyRepoUrlWithoutARepository) {
    PartsFixture f;
    f.t.platform->clipboard = "before";
    auto w = f.window([](chrome::ViewContext const& cx) {
        return pui::div().relative_position().size_full().child(render_sync_options_menu(cx)).into_any();
    });
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-menu-open-url")));
    EXPECT_EQ(f.t.platform->clipboard, "");
    EXPECT_EQ(f.read().status.text, "Copied repo URL");
}

// Each branch row: whose it is, where it lives, the check on the sync
// workspace's branch (a spinner while an operation runs on it), and what a
// press starts.
TEST(sync_branch_list, RowsNameTheirWorkspaceAndWhereItLives) {
    PartsFixture f;
    f.connect();
    f.model().sync.branches = {"w9", "settings", "w1", "w2"};
    f.model().sync.branch_names = {{"w9", "Laptop"}};
    f.model().sync.panel_tab = app::model::SyncPanelTab::branches;
    auto w = f.window();
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-branch-0")), "Laptop|on remote only|");
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-branch-1")), "settings|settings|");
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-branch-2")), "Work|this machine|");
    EXPECT_EQ(texts_in(w, pui::ElementId("sync-branch-3")), "Home|this machine|");
    auto check = [&](std::size_t n) {
        auto icons = icons_within(w, pui::ElementId("sync-branch-" + std::to_string(n)));
        return std::ranges::any_of(icons, [](auto const* s) { return s->path == "icons/check.svg"; });
    };
    EXPECT_TRUE(check(2));
    EXPECT_FALSE(check(3));
    bool selected = false;
    auto row = *w.bounds(pui::ElementId("sync-branch-2"));
    for (auto const* q : w.scene().all<pui::QuadPrimitive>())
        selected |= q->bounds == row && q->background == f.roles().element_selected;
    EXPECT_TRUE(selected);
    // While its branch is pushed the check gives way to the spinner.
    app::git_sync::ops::set_sync_op(f.model(), SyncOp::of(Tag::Running, "w1"));
    f.notify();
    w.draw();
    EXPECT_FALSE(check(2));
    auto const spinning = icons_within(w, pui::ElementId("sync-branch-2"));
    EXPECT_TRUE(std::ranges::any_of(spinning, [&](auto const* s) {
        return s->path != "icons/x.svg" && s->color == f.roles().text_accent;
    }));
    // A press on a row while an operation runs opens nothing.
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-branch-3")));
    EXPECT_FALSE(f.read().workspace_switch.sync_workspace);
    // Idle, the settings row pulls the settings.
    app::git_sync::ops::set_sync_op(f.model(), SyncOp::of(Tag::Idle));
    f.notify();
    w.draw();
    // (The harness runs the started pull to its end at once.)
    auto const generation = f.read().sync.generation;
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-branch-1")));
    EXPECT_GT(f.read().sync.generation, generation);
    EXPECT_FALSE(f.read().workspace_switch.sync_workspace);
}

// An unarmed row's delete button shows only under the pointer; an armed
// one always, with the other tooltip's meaning.
TEST(sync_branch_list, TheDeleteButtonShowsOnHoverOrWhileArmed) {
    PartsFixture f;
    f.connect();
    f.model().sync.branches = {"settings", "w1"};
    f.model().sync.panel_tab = app::model::SyncPanelTab::branches;
    auto w = f.window();
    // Hidden, the cross is drawn fully transparent.
    auto cross = [&](std::size_t n) {
        auto icons = icons_within(w, pui::ElementId("sync-branch-delete-" + std::to_string(n)));
        return std::ranges::any_of(icons, [](auto const* s) { return s->color.a > 0; });
    };
    w.mouse_move({1, 1});
    w.draw();
    EXPECT_FALSE(cross(0));
    EXPECT_FALSE(cross(1));
    w.mouse_move(w.bounds(pui::ElementId("sync-branch-1"))->center());
    w.draw();
    EXPECT_FALSE(cross(0));
    EXPECT_TRUE(cross(1));
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-branch-delete-1")));
    EXPECT_EQ(f.read().sync.branch_pending_delete, "w1");
    // The press armed the row only: nothing was opened or started.
    EXPECT_FALSE(f.read().workspace_switch.sync_workspace);
    EXPECT_TRUE(f.read().sync.op.idle());
    w.mouse_move({1, 1});
    w.draw();
    EXPECT_TRUE(cross(1));
}

}  // namespace
}  // namespace ui::sync
