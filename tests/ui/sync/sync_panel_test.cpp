// The sync side panel drawn headless: which parts show in each state, the
// cards of waiting operations, the pending list's limits and folding, and
// the presses that change the model.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "ui/chrome/chrome_support.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {
namespace {

namespace pui = platform::ui;
using app::model::SyncOp;
using Tag = SyncOp::Tag;
using domain::sync::PendingChange;
using domain::sync::PendingChangeKind;

struct PanelFixture : chrome::testing::ChromeFixture {
    PanelFixture() {
        auto& m = model();
        m.profile.workspaces = {{"w1", "Work"}, {"w2", "Home"}};
        m.profile.active_workspace = "w1";
    }
    void connect(std::string url = "https://me:secret@git.example/me/sync.git") {
        model().sync.remote = domain::sync::SyncRemote{std::move(url), {}};
    }
    // Changes the model and asks for a redraw, as an operation would.
    template <class F>
    void change(F&& f) {
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            f(v);
            cx.notify();
        });
    }
    pui::TestWindow window(float height = 900) {
        auto w = open({420, height}, [](chrome::ViewContext const& cx) { return render_sync_panel(cx); });
        w.draw();
        return w;
    }
};

bool panel_has(pui::TestWindow& w, std::string const& id) { return w.bounds(pui::ElementId(id)).has_value(); }

TEST(sync_panel, WithoutARepoItOffersTheConnectForm) {
    PanelFixture f;
    auto w = f.window();
    EXPECT_TRUE(panel_has(w, "sync-side-panel"));
    EXPECT_TRUE(panel_has(w, "sync-empty-connect"));
    EXPECT_TRUE(panel_has(w, "sync-connect-form"));
    EXPECT_FALSE(panel_has(w, "sync-push"));
    EXPECT_FALSE(panel_has(w, "sync-connected-url"));
    EXPECT_FALSE(panel_has(w, "sync-entries"));
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-remote-selector")));
    EXPECT_TRUE(f.read().sync.setup_open);
    ASSERT_TRUE(f.read().focus.focused_field);
    EXPECT_EQ(f.read().focus.focused_field->tag(), app::model::InputFieldTag::SyncRemoteUrl);
    // A stored width below the panel's minimum draws it 300 px wide.
    f.change([](app::VelmorApp& v) { v.layout.sync_panel_width = 120; });
    w.draw();
    EXPECT_FLOAT_EQ(w.bounds(pui::ElementId("sync-side-panel"))->size.width, 300);
}

TEST(sync_panel, ConnectedItShowsScopeFooterAndTheRepoRow) {
    PanelFixture f;
    f.connect();
    auto w = f.window();
    for (auto id : {"sync-branch-name", "sync-view-options", "sync-entries", "sync-push", "sync-push-menu",
                    "sync-connected-url", "sync-connected-remove", "sync-connected-add", "sync-panel-resize"})
        EXPECT_TRUE(panel_has(w, id)) << id;
    EXPECT_FALSE(panel_has(w, "sync-connect-form"));
    // Reopened, the form takes the repo row's place.
    f.change([&](app::VelmorApp& v) { v.sync.setup_open = true; });
    w.draw();
    EXPECT_TRUE(panel_has(w, "sync-connect-form"));
    EXPECT_TRUE(panel_has(w, "sync-form-close"));
    EXPECT_FALSE(panel_has(w, "sync-connected-url"));

    // The options menu and the push menu close each other.
    f.change([](app::VelmorApp& v) { v.sync.setup_open = false; });
    w.draw();
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-view-options")));
    EXPECT_TRUE(panel_has(w, "sync-menu-disconnect"));
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-push-menu")));
    EXPECT_FALSE(panel_has(w, "sync-menu-disconnect"));
    EXPECT_TRUE(panel_has(w, "sync-push-menu-pull-settings"));
}

TEST(sync_panel, CardsShowOnlyForTheWaitingStates) {
    PanelFixture f;
    f.connect();
    auto w = f.window();
    for (std::uint8_t t = 0; t <= 13; ++t) {
        auto const tag = static_cast<Tag>(t);
        f.change([&](app::VelmorApp& v) { app::git_sync::ops::set_sync_op(v, SyncOp::of(tag, "w1")); });
        w.draw();
        bool const carded = tag == Tag::Connecting || tag == Tag::BranchHasData ||
                            tag == Tag::SettingsDiffer || tag == Tag::RepoMissing;
        EXPECT_EQ(panel_has(w, "sync-cancel"), carded) << int(t);
        EXPECT_EQ(panel_has(w, "sync-initial-merge"), tag == Tag::BranchHasData) << int(t);
        EXPECT_EQ(panel_has(w, "sync-settings-local"), tag == Tag::SettingsDiffer) << int(t);
        EXPECT_EQ(panel_has(w, "sync-create-repo"), tag == Tag::RepoMissing) << int(t);
    }
    f.change([&](app::VelmorApp& v) { app::git_sync::ops::set_sync_op(v, SyncOp::of(Tag::Connecting)); });
    w.draw();
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-cancel")));
    EXPECT_EQ(f.read().sync.op.tag, Tag::Idle);
    EXPECT_EQ(f.read().git_host->sync_message, "Cancelled");
}

PendingChange settings_change(std::size_t fields) {
    PendingChange c;
    c.category = "Settings";
    c.kind = PendingChangeKind::modified;
    for (std::size_t i = 0; i < fields; ++i) c.settings.push_back({"key" + std::to_string(i), "a", "b"});
    return c;
}

// `n` added history entries, h0 to h(n-1).
std::vector<PendingChange> history_changes(int n) {
    std::vector<PendingChange> rows;
    for (int i = 0; i < n; ++i) {
        PendingChange c;
        c.category = "History";
        c.kind = PendingChangeKind::added;
        c.label = "h" + std::to_string(i);
        rows.push_back(c);
    }
    return rows;
}

TEST(sync_panel, ThePendingListStopsAtAHundredRowsButNeverInsideAChange) {
    PanelFixture f;
    f.connect();
    // Separate changes stop at 100.
    f.model().sync.preview = history_changes(150);
    auto w = f.window(6000);
    EXPECT_TRUE(panel_has(w, "sync-pending-99"));
    EXPECT_FALSE(panel_has(w, "sync-pending-100"));
    // One change's 150 settings all show.
    f.change([&](app::VelmorApp& v) { v.sync.preview = std::vector{settings_change(150)}; });
    w.draw();
    EXPECT_TRUE(panel_has(w, "sync-pending-149"));
    EXPECT_FALSE(panel_has(w, "sync-pending-150"));
}

TEST(sync_panel, CategoriesFoldAndCountWhileCounting) {
    PanelFixture f;
    f.connect();
    auto w = f.window();
    // No preview yet: headers show, no rows.
    EXPECT_TRUE(panel_has(w, "sync-entry-0"));
    EXPECT_FALSE(panel_has(w, "sync-pending-0"));
    f.change([&](app::VelmorApp& v) { v.sync.preview = std::vector{settings_change(2)}; });
    w.draw();
    EXPECT_TRUE(panel_has(w, "sync-pending-1"));
    // Settings is the third category.
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-entry-2")));
    EXPECT_FALSE(panel_has(w, "sync-pending-0"));
    EXPECT_EQ(f.read().sync.collapsed_categories, std::vector<std::string>{"Settings"});
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-entry-2")));
    EXPECT_TRUE(panel_has(w, "sync-pending-0"));
    // The tick box toggles the scope without folding.
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-entry-checkbox-2")));
    EXPECT_FALSE(f.read().sync.remote->scope.settings);
    EXPECT_TRUE(f.read().sync.collapsed_categories.empty());
    EXPECT_FALSE(panel_has(w, "sync-pending-0"));
}

std::vector<std::string> texts_of(pui::TestWindow& w) {
    std::vector<std::string> out;
    for (auto const* t : w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
    return out;
}

// The notes the list ends or fills with, by what the count found.
TEST(sync_panel, ThePendingListsNotes) {
    auto const many = history_changes(150);
    struct Case {
        char const* name;
        bool nothing_ticked;
        std::optional<std::vector<PendingChange>> preview;
        std::optional<std::string> error;
        std::vector<char const*> shown;
        std::vector<char const*> hidden;
    };
    std::vector<Case> const cases = {
        {"counting", false, std::nullopt, std::nullopt, {"Counting\u2026"}, {"No changes"}},
        {"first count failed",
         false,
         std::nullopt,
         "git fetch failed",
         {"Counting\u2026", "git fetch failed"},
         {}},
        {"counted nothing",
         false,
         std::vector<PendingChange>{},
         "git fetch failed",
         {"No changes"},
         {"Counting\u2026", "git fetch failed"}},
        {"over a hundred", false, many, std::nullopt, {"Showing the first 100 changes."}, {}},
        {"nothing ticked",
         true,
         std::vector<PendingChange>{},
         std::nullopt,
         {"Nothing selected \u2014 this branch has nothing to push."},
         {"No changes"}},
    };
    for (auto const& c : cases) {
        PanelFixture f;
        f.connect();
        if (c.nothing_ticked) f.model().sync.remote->scope = {false, false, false, false, false};
        f.model().sync.preview = c.preview;
        f.model().sync.preview_error = c.error;
        auto w = f.window(6000);
        auto const all = texts_of(w);
        auto drawn = [&](char const* t) { return std::find(all.begin(), all.end(), t) != all.end(); };
        for (auto const* t : c.shown) EXPECT_TRUE(drawn(t)) << c.name << ": " << t;
        for (auto const* t : c.hidden) EXPECT_FALSE(drawn(t)) << c.name << ": " << t;
    }
}

// The Environments category links to the encryption page of the settings,
// and so does ticking it while no key is stored.
TEST(sync_panel, TheEnvironmentsLinkOpensTheEncryptionPage) {
    PanelFixture f;
    f.connect();
    f.model().sync.remote->scope.environments = true;
    f.model().sync.preview = std::vector<PendingChange>{};
    f.model().boxes.settings_search = "theme";
    auto w = f.window();
    ASSERT_TRUE(panel_has(w, "sync-env-settings-link"));
    auto const all = texts_of(w);
    EXPECT_NE(std::find(all.begin(), all.end(), "Environment Settings\u2026"), all.end());
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-env-settings-link")));
    EXPECT_TRUE(f.read().settings_window.open);
    EXPECT_EQ(f.read().settings_window.category, app::settings::kSyncPage);
    EXPECT_EQ(f.read().settings_window.sync_subpage, app::settings::kOverview);
    EXPECT_EQ(f.read().boxes.settings_search, "");
    // Without a key the Environments box leads to the same page and keeps
    // its tick, ticked or not.
    for (bool ticked : {false, true}) {
        PanelFixture g;
        g.connect();
        g.model().sync.remote->scope.environments = ticked;
        g.model().boxes.settings_search = "theme";
        auto gw = g.window();
        ASSERT_TRUE(gw.click_on(pui::ElementId("sync-entry-checkbox-4")));
        EXPECT_EQ(g.read().sync.remote->scope.environments, ticked);
        EXPECT_TRUE(g.read().settings_window.open) << "ticked " << ticked;
        EXPECT_EQ(g.read().settings_window.category, app::settings::kSyncPage);
        EXPECT_EQ(g.read().settings_window.sync_subpage, app::settings::kOverview);
        EXPECT_EQ(g.read().boxes.settings_search, "");
    }
    // Folded, the category shows neither the note nor the link.
    f.change([](app::VelmorApp& v) { v.sync.collapsed_categories = {"Environments"}; });
    w.draw();
    EXPECT_FALSE(panel_has(w, "sync-env-settings-link"));
}

// The branch name in the Scope header copies the sync workspace's branch;
// without a workspace the header reads "Default" and copies nothing, and
// the copy is reported all the same.
TEST(sync_panel, TheBranchNameCopiesTheWorkspacesBranch) {
    for (bool with_workspace : {true, false}) {
        PanelFixture f;
        f.connect();
        if (!with_workspace) {
            f.model().profile.workspaces.clear();
            f.model().profile.active_workspace.reset();
        }
        auto w = f.window();
        auto const all = texts_of(w);
        auto const label = with_workspace ? "Work" : "Default";
        EXPECT_NE(std::find(all.begin(), all.end(), label), all.end()) << label;
        auto const branch = app::git_sync::ops::active_branch(f.read());
        EXPECT_EQ(branch.has_value(), with_workspace);
        ASSERT_TRUE(w.click_on(pui::ElementId("sync-branch-name")));
        EXPECT_EQ(f.read().status.text, "Copied branch name") << label;
        auto const& calls = f.t.platform->calls;
        EXPECT_NE(std::ranges::find(calls, "write_to_clipboard " + branch.value_or("")), calls.end())
            << label;
    }
}

TEST(sync_panel, DeletingABranchTakesTwoPressesOnTheSameRow) {
    PanelFixture f;
    f.connect("/nowhere/sync.git");
    f.model().sync.branches = {"settings", "a", "b"};
    f.model().sync.panel_tab = app::model::SyncPanelTab::branches;
    auto w = f.window();
    auto press = [&](std::string id) {
        ASSERT_TRUE(w.click_on(pui::ElementId(id))) << id;
        f.t.run_until_parked();
        w.draw();
    };
    // A, B: the second press arms B instead.
    press("sync-branch-delete-1");
    EXPECT_EQ(f.read().sync.branch_pending_delete, "a");
    EXPECT_EQ(f.read().git_host->sync_message,
              "Press again to delete a from the remote \u2014 other machines lose it too");
    press("sync-branch-delete-2");
    EXPECT_EQ(f.read().sync.branch_pending_delete, "b");
    // A, tab, A: switching tabs keeps the armed branch; the second press deletes.
    press("sync-branch-delete-1");
    f.change([&](app::VelmorApp& v) { v.sync.panel_tab = app::model::SyncPanelTab::scope; });
    w.draw();
    f.change([&](app::VelmorApp& v) { v.sync.panel_tab = app::model::SyncPanelTab::branches; });
    w.draw();
    EXPECT_EQ(f.read().sync.branch_pending_delete, "a");
    auto const generation = f.read().sync.generation;
    press("sync-branch-delete-1");
    EXPECT_FALSE(f.read().sync.branch_pending_delete);
    EXPECT_GT(f.read().sync.generation, generation);
}

TEST(sync_panel, RepoNameAndAPasswordFreeAddress) {
    PanelFixture f;
    f.connect("https://me:secret@git.example/me/sync.git/");
    auto w = f.window();
    std::string drawn;
    for (auto const* p : w.scene().all<pui::TextPrimitive>()) drawn += p->text + "\n";
    EXPECT_NE(drawn.find("https://me:***@git.example/me/sync.git/"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("secret"), std::string::npos);
    EXPECT_NE(drawn.find("sync\n"), std::string::npos);
}

}  // namespace
}  // namespace ui::sync
