// The theme selector and the workspace or environment delete confirmation.
#include <gtest/gtest.h>

#include "root_support.h"
#include "ui/root/confirmations.h"
#include "ui/root/environment_switcher.h"
#include "ui/root/overlays.h"
#include "ui/root/workspace_switcher.h"

namespace ui::root {
namespace {

using testing::RootFixture;

struct Selector : RootFixture {
    Selector() {
        model().themes = app::theme::ThemeRegistry::load({});
        model().open_theme_selector(std::optional<std::vector<std::string>>{});
        redraw();
    }
    std::string active() { return read().themes.active_name(); }
    std::string row_id(std::string_view name) {
        return "theme-row-" + std::to_string(*read().themes.index_of(name));
    }
};

TEST(RootViewPickers, ThemeRowsPreviewAndApply) {
    Selector f;
    ASSERT_TRUE(f.has("theme-selector-panel"));
    auto panel = f.w.bounds("theme-selector-panel");
    EXPECT_EQ(panel->size.width, 544);
    EXPECT_LE(panel->size.height, 400);
    EXPECT_EQ(panel->origin.y, 120);
    EXPECT_EQ(f.active(), "One Dark");

    // Pointing previews; the panel's padding changes nothing.
    auto row = f.w.center(f.row_id("Ayu Light").c_str());
    ASSERT_TRUE(row);
    f.w.mouse_move(*row);
    EXPECT_EQ(f.active(), "Ayu Light");
    f.w.click({panel->origin.x + panel->size.width / 2, panel->origin.y + panel->size.height - 10});
    EXPECT_TRUE(f.read().theme_selector.open);

    // The backdrop puts the opening theme back.
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().theme_selector.open);
    EXPECT_EQ(f.active(), "One Dark");

    f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
    f.redraw();
    EXPECT_TRUE(f.w.click_on(f.row_id("Gruvbox Dark").c_str()));
    EXPECT_FALSE(f.read().theme_selector.open);
    EXPECT_EQ(f.active(), "Gruvbox Dark");
    EXPECT_EQ(f.read().status.text, "Theme: Gruvbox Dark");
}

TEST(RootViewPickers, ThemeSearchNarrowsTheRows) {
    Selector f;
    f.model().boxes.theme_selector_search = "  zzz ";
    f.redraw();
    EXPECT_FALSE(f.has(f.row_id("One Dark").c_str()));
    f.model().boxes.theme_selector_search = " GRUV";
    f.redraw();
    EXPECT_TRUE(f.has(f.row_id("Gruvbox Dark").c_str()));
    EXPECT_FALSE(f.has(f.row_id("One Dark").c_str()));
}

TEST(RootViewPickers, ThemeSelectorPaintsOverTheAboutModal) {
    Selector f;
    f.model().about_open = true;
    f.redraw();
    EXPECT_EQ(shown_overlays(f.read()), (std::vector<std::string_view>{"about modal", "theme selector"}));
}

TEST(RootViewPickers, PendingDeleteTexts) {
    app::model::DeleteConfirmation d;
    EXPECT_FALSE(pending_delete_texts(d));
    d.pending = app::model::PendingWorkspaceDelete{"w2", "Work 2"};
    auto t = pending_delete_texts(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "Delete workspace?");
    EXPECT_EQ(
        t->body,
        "Delete \"Work 2\"? This will remove its collections, environments and tabs and cannot be undone.");
    d.pending = app::model::PendingEnvironmentDelete{"Staging"};
    t = pending_delete_texts(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "Delete environment?");
    EXPECT_EQ(t->armed_title, "Press Enter again to delete");
    EXPECT_EQ(t->button, "Delete");
}

TEST(RootViewPickers, ConfirmationButtonsAndBackdrop) {
    RootFixture f;
    f.model().pending_delete.pending = app::model::PendingEnvironmentDelete{"Staging"};
    f.redraw();
    ASSERT_TRUE(f.has("pending-delete-confirmation"));
    // Beside the card: nothing changes.
    f.w.click({20, 700});
    EXPECT_TRUE(f.read().pending_delete.present());
    EXPECT_TRUE(f.w.click_on("pending-delete-confirmation-cancel"));
    EXPECT_FALSE(f.read().pending_delete.present());

    // Armed, the title turns into the press-again prompt.
    f.model().pending_delete.pending = app::model::PendingEnvironmentDelete{"Staging"};
    f.model().pending_delete.armed_at = platform::ui::Duration{};
    f.redraw();
    EXPECT_TRUE(f.has("pending-delete-confirmation-title"));
    EXPECT_TRUE(f.w.click_on("pending-delete-confirmation-confirm"));
    EXPECT_FALSE(f.read().pending_delete.present());
    EXPECT_FALSE(f.read().pending_delete.armed_at);
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

TEST(RootViewPickers, WorkspaceSwitcherRows) {
    testing::RootFixture f;
    auto& m = f.model();
    m.profile.workspaces = {{"a", "Work"}, {"b", "Work 2"}};
    m.profile.active_workspace = "a";
    m.open_workspace_switcher();
    f.redraw();
    EXPECT_TRUE(f.has("workspace-switcher-search-icon"));
    EXPECT_EQ(f.w.bounds("workspace-switcher-panel")->size.width, 440);
    EXPECT_TRUE(f.has("workspace-row-0"));
    EXPECT_TRUE(f.has("workspace-row-1"));
    EXPECT_TRUE(f.has("workspace-create-row"));

    // Delete asks first, above the switcher.
    EXPECT_TRUE(f.w.click_on("workspace-delete-1"));
    EXPECT_TRUE(f.read().workspace_switcher.open);
    EXPECT_EQ(f.read().pending_delete.pending,
              app::model::PendingDelete(app::model::PendingWorkspaceDelete{"b", "Work 2"}));
    f.redraw();
    EXPECT_TRUE(f.has("pending-delete-confirmation"));
    EXPECT_TRUE(f.w.click_on("pending-delete-confirmation-cancel"));
    f.redraw();

    // The create row with a blank query asks for the name.
    EXPECT_TRUE(f.w.click_on("workspace-create-row"));
    EXPECT_TRUE(f.read().workspace_switcher.naming);
    f.redraw();
    EXPECT_FALSE(f.has("workspace-row-0"));
    EXPECT_TRUE(f.has("workspace-switcher-panel"));

    // The backdrop closes it.
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().workspace_switcher.open);
    EXPECT_EQ(workspace_detail(1, 2), "1 collection · 2 tabs");
    EXPECT_EQ(workspace_detail(0, 1), "0 collections · 1 tab");
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

TEST(RootViewPickers, EnvironmentSwitcherRows) {
    testing::RootFixture f;
    auto& m = f.model();
    domain::variables::Environment e;
    e.id = "e1";
    e.name = "Staging";
    m.profile.environments.environments.push_back(e);
    EXPECT_EQ(environment_tiers(m, "staging"), "Global");
    EXPECT_EQ(environment_tiers(m, "prod"), "");
    m.open_environment_switcher();
    f.redraw();
    EXPECT_EQ(f.w.bounds("env-switcher-panel")->size.width, 440);
    ASSERT_TRUE(f.has("env-switcher-row-1"));
    EXPECT_TRUE(f.w.click_on("env-switcher-delete-1"));
    EXPECT_EQ(f.read().pending_delete.pending,
              app::model::PendingDelete(app::model::PendingEnvironmentDelete{"Staging"}));
    EXPECT_TRUE(f.read().environment_switcher.open);
    f.model().cancel_pending_delete();
    f.redraw();
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().environment_switcher.open);
}

}  // namespace
}  // namespace ui::root
