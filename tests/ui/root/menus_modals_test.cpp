// The app menu and the About modal.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/build_info.h"
#include "app/import/state.h"
#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/root_handlers/app_host.h"
#include "app/shell/settings_ops.h"
#include "root_support.h"
#include "ui/root/about_modal.h"
#include "ui/root/progress_overlays.h"
#include "ui/root/settings_window.h"

namespace ui::root {
namespace {

using testing::RootFixture;

// Rows are pressed by their label, which is also their element's id. A chosen row does its action
// and closes the menu, so the menu has to be opened again before the second row.
TEST(RootViewAppMenu, RowsAndPresses) {
    RootFixture f;
    f.model().transient.app_menu = true;
    f.redraw();
    auto panel = f.w.bounds("app-menu");
    ASSERT_TRUE(panel);
    // This holds for a window that is not in full screen; there the panel starts at x 0.
    EXPECT_EQ(panel->origin.x, 8);
    EXPECT_EQ(panel->origin.y, 36);
    EXPECT_EQ(panel->size.width, 230);

    // A press on the panel's padding keeps the menu open.
    f.w.click({panel->origin.x + 2, panel->origin.y + 2});
    EXPECT_TRUE(f.read().transient.app_menu);

    EXPECT_TRUE(f.w.click_on("About Velmor"));
    EXPECT_FALSE(f.read().transient.app_menu);
    EXPECT_TRUE(f.read().about_open);

    // The first press left the About modal open, so it is put away by hand before the menu is
    // shown again.
    f.model().about_open = false;
    f.model().transient.app_menu = true;
    f.redraw();
    EXPECT_TRUE(f.w.click_on("Open Settings"));
    EXPECT_TRUE(f.read().settings_window.open);
    EXPECT_FALSE(f.read().transient.app_menu);
}

// A row shows its key label at its right end only while the command has a
// binding; About always shows the version.
TEST(RootViewAppMenu, KeyLabelsOnlyForBoundCommands) {
    using keymap::KeymapCommand;
    RootFixture f;
    auto& labels = f.model().keymap.labels;
    // The labels are indexed by the command's enum value. An empty label stands for a command
    // without a binding.
    labels[static_cast<std::size_t>(KeymapCommand::OpenCollection)] = "Ctrl+O";
    labels[static_cast<std::size_t>(KeymapCommand::OpenPreferences)] = "";
    f.model().transient.app_menu = true;
    f.redraw();
    auto text_in = [&](char const* row, std::string const& s) -> platform::ui::TextPrimitive const* {
        auto box = f.w.bounds(row);
        // A text counts only if its origin lies inside the row's bounds, so the same text
        // elsewhere in the window is not taken for the row's. A row that is not drawn gives null,
        // as a missing text does.
        for (auto const* p : f.w.scene().all<platform::ui::TextPrimitive>())
            if (p->text == s && box && box->contains(p->origin)) return p;
        return nullptr;
    };
    auto const* key = text_in("Open Collection", "Ctrl+O");
    ASSERT_NE(key, nullptr);
    // Comparing with the row's centre leaves the check independent of the label's width.
    EXPECT_GT(key->origin.x, f.w.bounds("Open Collection")->center().x) << "the label sits at the right";
    std::size_t texts = 0;
    auto settings = f.w.bounds("Open Settings");
    ASSERT_TRUE(settings);
    // Each text whose origin lies in the row adds one. The row's own label makes 1, and a key
    // label would make it 2.
    for (auto const* p : f.w.scene().all<platform::ui::TextPrimitive>())
        texts += settings->contains(p->origin);
    EXPECT_EQ(texts, 1u) << "an unbound command shows only its label";
    EXPECT_NE(text_in("About Velmor", "v" + std::string(app::build_info::version())), nullptr);
}

TEST(RootViewAppMenu, HangsAtTheLeftEdgeInFullScreen) {
    RootFixture f;
    // The flag is set before the redraw because the panel's place is worked out when it is drawn.
    f.window_state().fullscreen = true;
    f.model().transient.app_menu = true;
    f.redraw();
    auto panel = f.w.bounds("app-menu");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->origin.x, 0);
}

TEST(RootViewAbout, CopyAndClose) {
    auto const text = about_text();
    // The version stands in the text twice, in the first line and again after the blank line.
    auto const expected = "Velmor " + std::string(app::build_info::version()) +
                          "\nCommit: " + std::string(app::build_info::commit_sha()) +
                          "\n\nVersion: " + std::string(app::build_info::version());
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.back(), '\n');

    RootFixture f;
    f.model().about_open = true;
    f.redraw();
    auto ok = f.w.bounds("about-ok");
    ASSERT_TRUE(ok);
    // Inside the card, beside the buttons: stays open.
    f.w.click({ok->origin.x + 2, ok->origin.y - 20});
    EXPECT_TRUE(f.read().about_open);
    EXPECT_TRUE(f.w.click_on("about-copy"));
    // Copying closes the modal too, so it has to be opened anew for each of the ways of closing it
    // below.
    EXPECT_FALSE(f.read().about_open);
    EXPECT_EQ(f.t.platform->clipboard, expected);

    f.model().about_open = true;
    f.redraw();
    // A point on the dimmed area, well away from the card.
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().about_open);

    f.model().about_open = true;
    f.redraw();
    EXPECT_TRUE(f.w.click_on("about-ok"));
    EXPECT_FALSE(f.read().about_open);
}

// The import card names what is imported and its path, follows the phase,
// and its cancel row stops the import without reaching the window below.
TEST(RootViewProgress, ImportOverlayNamesTheFileItsPathAndPhase) {
    using app::import::ImportPhase;
    struct Case {
        ImportPhase phase;
        char const* label;
    } const cases[] = {
        {ImportPhase::ReadingFile, "Reading file"},
        {ImportPhase::ParsingOpenApi, "Parsing OpenAPI specification"},
        {ImportPhase::ReadingBrunoFiles, "Reading Bruno collection files"},
    };
    // One fixture serves all the phases: only the phase changes between frames, so the rounds show
    // an open card being updated and not one opened afresh.
    testing::RootFixture f;
    auto host = std::make_shared<app::root_handlers::AppRootHost>();
    f.model().root_host = host;
    app::import::ImportFlow flow;
    flow.label = "orders.json";
    flow.path = "/home/u/exports/orders.json";
    // The flow is copied into the app's state, but the copy shares this flag. That is how the
    // local flow can tell at the end that the cancel row raised it.
    flow.cancel = std::make_shared<std::atomic<bool>>(false);
    app::library::library_state(f.model()).imports.import_flow = flow;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        app::library::library_state(f.model()).imports.import_flow->phase = c.phase;
        f.redraw();
        ASSERT_TRUE(f.has("import-window"));
        std::vector<std::string> shown;
        for (auto const* p : f.w.scene().all<platform::ui::TextPrimitive>()) shown.push_back(p->text);
        // The table's label has no ellipsis; the card adds one to the phase, so "Reading file" is
        // looked up with it.
        for (std::string want : {std::string("Importing orders.json"),
                                 std::string("/home/u/exports/orders.json"), std::string(c.label) + "\u2026"})
            EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
    }
    // The open method menu serves as a probe: a press that reached the window below would close
    // it.
    f.model().transient.method_menu = true;
    EXPECT_TRUE(f.w.click_on("import-cancel"));
    f.redraw();
    EXPECT_TRUE(f.read().transient.method_menu);
    EXPECT_TRUE(flow.cancel->load());
    EXPECT_FALSE(f.has("import-overlay"));
}

// The loader of the wait before closing names the workspace only while the
// push the close started runs; other sync runs it waits for stay unnamed.
TEST(RootViewProgress, CloseSyncOverlayNamesThePushedWorkspace) {
    using Tag = app::model::SyncOp::Tag;
    using app::model::SyncTrigger;
    // The name shows only if the sync is running and its trigger is the close. The second row
    // breaks the trigger, the third the running state, and both fall back to the general text.
    struct Case {
        char const* name;
        Tag op;
        SyncTrigger trigger;
        char const* step;
    } const cases[] = {
        {"the close's push", Tag::Running, SyncTrigger::before_closing, "Pushing Work 2"},
        {"a manual run", Tag::Running, SyncTrigger::manual, "Pushing your workspace"},
        {"nothing running yet", Tag::Idle, SyncTrigger::before_closing, "Pushing your workspace"},
    };
    testing::RootFixture f;
    // The second workspace is the active one, so "Work 2" can come only from looking up id "b",
    // not from taking the first entry.
    f.model().profile.workspaces = {{"a", "Work"}, {"b", "Work 2"}};
    f.model().profile.active_workspace = "b";
    f.model().root_host->closing_after_sync = true;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation names workspace "b" in all three rows, so a text without the name is not
        // down to a missing id.
        f.model().sync.op = app::model::SyncOp::of(c.op, "b");
        f.model().sync.trigger = c.trigger;
        f.redraw();
        ASSERT_TRUE(f.has("close-sync-window"));
        std::vector<std::string> shown;
        for (auto const* p : f.w.scene().all<platform::ui::TextPrimitive>()) shown.push_back(p->text);
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(c.step) + "\u2026"), shown.end());
    }
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

TEST(RootViewSettings, NavigationFollowsTheSearch) {
    // An empty search keeps all eleven pages.
    EXPECT_EQ(settings_nav_hits("").size(), 11u);
    // Spaces around the search and its letter case do not matter: "  SYNC " finds page 6.
    EXPECT_EQ(settings_nav_hits("  SYNC "), (std::vector<std::size_t>{6}));
    EXPECT_TRUE(settings_nav_hits("zzz").empty());
    // The open page stays highlighted while it is among the hits. Otherwise the first hit is
    // taken, so 3 with hits {2, 6} gives 2, and no hits give nothing.
    EXPECT_EQ(highlighted_settings_page(6, {0, 6}), 6u);
    EXPECT_EQ(highlighted_settings_page(3, {2, 6}), 2u);
    EXPECT_FALSE(highlighted_settings_page(3, {}));

    testing::RootFixture f;
    // The settings start closed, so this toggle opens them.
    app::shell::toggle_settings(f.model());
    f.redraw();
    EXPECT_EQ(f.w.bounds("settings-window")->size.width, 860);
    EXPECT_EQ(f.w.bounds("settings-window")->size.height, 540);
    // The navigation row's id carries the page's index, and that index becomes the chosen
    // category.
    EXPECT_TRUE(f.w.click_on(platform::ui::ElementId("settings-nav-page", 8)));
    EXPECT_EQ(f.read().settings_window.category, 8u);
    EXPECT_TRUE(f.read().settings_window.open);
    // The dimmed area closes it.
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().settings_window.open);
}

TEST(RootViewSettings, NarrowWindowsShrinkTheCard) {
    testing::RootFixture f;
    f.w.resize({900, 560});
    app::shell::toggle_settings(f.model());
    f.redraw();
    auto card = f.w.bounds("settings-window");
    ASSERT_TRUE(card);
    // The usual card is 860 by 540. Here 92 % of the window is less, 828 by 515.2, and that
    // becomes the card's size.
    EXPECT_NEAR(card->size.width, 900 * 0.92f, 0.5f);
    EXPECT_NEAR(card->size.height, 560 * 0.92f, 0.5f);
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// The open-collection card names its phase as the flow moves on.
TEST(RootViewProgress, OpenCollectionOverlayPhases) {
    using app::library::OpenFlowPhase;
    struct Case {
        OpenFlowPhase phase;
        char const* label;
    } const cases[] = {
        {OpenFlowPhase::Scanning, "Scanning for collections"},
        {OpenFlowPhase::Reading, "Reading collection folder"},
        {OpenFlowPhase::Adding, "Adding collection"},
    };
    testing::RootFixture f;
    f.model().root_host = std::make_shared<app::root_handlers::AppRootHost>();
    app::library::OpenCollectionFlow flow;
    flow.name = "apis";
    // The state gets a copy of the flow, so the phase has to be changed there and not in the local
    // variable.
    app::library::library_state(f.model()).open_flow = flow;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        app::library::library_state(f.model()).open_flow->phase = c.phase;
        f.redraw();
        ASSERT_TRUE(f.has("open-collection-window"));
        std::vector<std::string> shown;
        for (auto const* p : f.w.scene().all<platform::ui::TextPrimitive>()) shown.push_back(p->text);
        // The loader strip adds an ellipsis.
        auto const line = [](char const* label) { return std::string(label) + "\u2026"; };
        EXPECT_NE(std::find(shown.begin(), shown.end(), line(c.label)), shown.end());
        for (auto const& other : cases) {
            // This compares pointers, not characters. That is enough because each row of the table
            // has a literal of its own.
            if (other.label != c.label) {
                EXPECT_EQ(std::find(shown.begin(), shown.end(), line(other.label)), shown.end());
            }
        }
    }
    EXPECT_TRUE(f.w.click_on("open-collection-cancel"));
    // Cancel drops the flow at once, so the model can be checked without another redraw. The
    // status line is left telling of the cancellation.
    EXPECT_FALSE(app::library::open_collection_flow(f.read()));
    EXPECT_EQ(f.read().status.text, app::library::kOpenCancelled);
}

TEST(RootViewProgress, WorkspaceSwitchOverlay) {
    EXPECT_EQ(workspace_switch_title("Work 2"), "Switching to Work 2");
    // Without a name the title falls back to a general text.
    EXPECT_EQ(workspace_switch_title(std::nullopt), "Switching workspace");
    testing::RootFixture f;
    f.model().workspace_switch.loading = true;
    f.redraw();
    ASSERT_TRUE(f.has("workspace-switch-window"));
    // The card hangs 80 px from the top and takes the presses.
    EXPECT_EQ(f.w.bounds("workspace-switch-window")->origin.y, 80);
    // The method menu is the probe again: it stays open only if the overlay keeps the press beside
    // its card from the window below.
    f.model().transient.method_menu = true;
    f.w.click({20, 700});
    EXPECT_TRUE(f.read().transient.method_menu);
    // The loading flag alone decides whether the overlay is drawn.
    f.model().workspace_switch.loading = false;
    f.redraw();
    EXPECT_FALSE(f.has("workspace-switch-overlay"));
}

}  // namespace
}  // namespace ui::root
