// The theme selector and the workspace or environment delete confirmation.
#include <gtest/gtest.h>

#include "app/shell/settings_ops.h"
#include "app/theme_gallery/gallery.h"
#include "app/workspaces/workspace_ops.h"
#include "root_support.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/confirmations.h"
#include "ui/root/environment_switcher.h"
#include "ui/root/overlays.h"
#include "ui/root/workspace_switcher.h"

namespace pui = platform::ui;

namespace ui::root {
namespace {

using testing::RootFixture;

// Opens the theme selector on a loaded registry and draws it, so a test can look up rows and click
// at once.
struct Selector : RootFixture {
    Selector() {
        // The registry is loaded before the selector opens, and row_id needs the names in it.
        model().themes = app::theme::ThemeRegistry::load({});
        model().open_theme_selector(std::optional<std::vector<std::string>>{});
        redraw();
    }
    std::string active() { return read().themes.active_name(); }
    // The id is built from the theme's index in the registry, not its place among the rows shown,
    // so it stays the same while a search narrows them. The name must be in the registry, since
    // the lookup is dereferenced unchecked.
    std::string row_id(std::string_view name) {
        return "theme-row-" + std::to_string(*read().themes.index_of(name));
    }
};

// Follows the active theme through pointing, dismissing and choosing: a preview changes it at
// once, the backdrop reverts it, and a click on a row keeps it.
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
    // Moving the pointer without a click is enough to switch the active theme while the selector
    // stays open.
    f.w.mouse_move(*row);
    EXPECT_EQ(f.active(), "Ayu Light");
    // Aims 10 pixels above the panel's bottom edge, halfway across, which is inside the panel but
    // on no row.
    f.w.click({panel->origin.x + panel->size.width / 2, panel->origin.y + panel->size.height - 10});
    EXPECT_TRUE(f.read().theme_selector.open);

    // The backdrop puts the opening theme back.
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().theme_selector.open);
    EXPECT_EQ(f.active(), "One Dark");

    // The backdrop click closed the selector, so it is opened and drawn again before a row can be
    // pressed.
    f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
    f.redraw();
    EXPECT_TRUE(f.w.click_on(f.row_id("Gruvbox Dark").c_str()));
    EXPECT_FALSE(f.read().theme_selector.open);
    EXPECT_EQ(f.active(), "Gruvbox Dark");
    EXPECT_EQ(f.read().status.text, "Theme: Gruvbox Dark");
}

// Both "Install Themes" buttons open the Extensions page as its own tab,
// also when the tab was not open, and close what they were pressed in.
TEST(RootViewPickers, InstallThemesOpensTheExtensionsPage) {
    struct Case {
        char const* button;
        bool from_settings;
    };
    // The same checks run from the theme selector and from the settings window; from_settings
    // picks which of the two is opened first.
    for (auto const& c : {Case{"theme-selector-install", false}, Case{"settings-install-themes", true}}) {
        SCOPED_TRACE(c.button);
        RootFixture f;
        // A listing already there: no fetch from the extension server.
        f.model().extensions.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
        f.model().themes = app::theme::ThemeRegistry::load({});
        if (c.from_settings)
            app::shell::toggle_settings(f.model());
        else
            f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
        f.redraw();
        // Confirms the starting state, so that the tab found open later is the work of the click.
        ASSERT_FALSE(f.read().extensions.tab_open);
        ASSERT_TRUE(f.w.click_on(c.button));
        // The click changes the model; the page's element can be found after the next frame is
        // drawn.
        f.redraw();
        EXPECT_TRUE(f.read().extensions.tab_open);
        EXPECT_TRUE(f.read().extensions.page_active);
        EXPECT_FALSE(f.read().theme_selector.open);
        EXPECT_FALSE(f.read().settings_window.open);
        // Stops here when nothing has focus, because the next line dereferences the field.
        ASSERT_TRUE(f.read().focus.focused_field);
        EXPECT_EQ(f.read().focus.focused_field->tag(), app::model::InputFieldTag::ThemeGallerySearch);
        EXPECT_TRUE(f.has("extensions-page"));
    }
    // The docs button opens one page in the browser and keeps the selector.
    Selector f;
    ASSERT_TRUE(f.w.click_on("theme-selector-docs"));
    // Compares the number of opened pages, not the address.
    EXPECT_EQ(f.t.platform->opened_urls.size(), 1u);
    EXPECT_TRUE(f.read().theme_selector.open);
}

TEST(RootViewPickers, ThemeSearchNarrowsTheRows) {
    Selector f;
    // This query matches no theme name, so even the active theme's row disappears.
    f.model().boxes.theme_selector_search = "  zzz ";
    f.redraw();
    EXPECT_FALSE(f.has(f.row_id("One Dark").c_str()));
    // Blanks around the query and letter case are ignored: " GRUV" finds "Gruvbox Dark" and leaves
    // "One Dark" out.
    f.model().boxes.theme_selector_search = " GRUV";
    f.redraw();
    EXPECT_TRUE(f.has(f.row_id("Gruvbox Dark").c_str()));
    EXPECT_FALSE(f.has(f.row_id("One Dark").c_str()));
}

TEST(RootViewPickers, ThemeSelectorPaintsOverTheAboutModal) {
    Selector f;
    f.model().about_open = true;
    f.redraw();
    // The list runs from back to front, so the later entry is painted on top.
    EXPECT_EQ(shown_overlays(f.read()), (std::vector<std::string_view>{"about modal", "theme selector"}));
}

// Checks the texts as a plain function of the confirmation state, with no window involved.
TEST(RootViewPickers, PendingDeleteTexts) {
    app::model::DeleteConfirmation d;
    // With nothing pending there are no texts, and the result is empty.
    EXPECT_FALSE(pending_delete_texts(d));
    // The body quotes the name, "Work 2"; the id "w2" does not appear in it.
    d.pending = app::model::PendingWorkspaceDelete{"w2", "Work 2"};
    auto t = pending_delete_texts(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "Delete workspace?");
    EXPECT_EQ(
        t->body,
        "Delete \"Work 2\"? This will remove its collections, environments and tabs and cannot be undone.");
    // Assigning the other kind of deletion replaces the workspace one, and the texts follow.
    d.pending = app::model::PendingEnvironmentDelete{"Staging"};
    t = pending_delete_texts(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "Delete environment?");
    // The armed title is supplied although armed_at was not set here; choosing between the two
    // titles is left to whoever draws them.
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
    // A default duration is still a set value, so the confirmation counts as armed from here on.
    f.model().pending_delete.armed_at = platform::ui::Duration{};
    f.redraw();
    EXPECT_TRUE(f.has("pending-delete-confirmation-title"));
    // One press on the button answers the confirmation, and both the pending deletion and the
    // armed time are cleared.
    EXPECT_TRUE(f.w.click_on("pending-delete-confirmation-confirm"));
    EXPECT_FALSE(f.read().pending_delete.present());
    EXPECT_FALSE(f.read().pending_delete.armed_at);
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// Walks one open switcher through its states in order: rows, delete prompt, typed query, naming
// and closing. Each part relies on the state the previous one left, so the steps cannot be
// reordered freely.
TEST(RootViewPickers, WorkspaceSwitcherRows) {
    testing::RootFixture f;
    auto& m = f.model();
    m.profile.workspaces = {{"a", "Work"}, {"b", "Work 2"}};
    // Workspace "a" is in use, which is why its row carries the check and lacks a delete button,
    // while "b" can be deleted.
    m.profile.active_workspace = "a";
    app::workspaces::open_workspace_switcher(m);
    f.redraw();
    EXPECT_TRUE(f.has("workspace-switcher-search-icon"));
    EXPECT_EQ(f.w.bounds("workspace-switcher-panel")->size.width, 440);
    EXPECT_TRUE(f.has("workspace-row-a"));
    EXPECT_TRUE(f.has("workspace-row-b"));
    EXPECT_TRUE(f.has("workspace-create-row"));
    // The workspace in use cannot be deleted from here.
    EXPECT_FALSE(f.has("workspace-delete-a"));
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    std::size_t checks = 0;
    auto const panel = *f.w.bounds("workspace-switcher-panel");
    // The scene covers the whole window, so icons are filtered by path and by whether their centre
    // lies in the panel.
    for (auto const* p : f.w.scene().all<pui::SvgPrimitive>())
        if (p->path == "icons/check.svg" && panel.contains(p->bounds.center())) {
            ++checks;
            EXPECT_EQ(p->color, roles.text_accent);
            EXPECT_TRUE(f.w.bounds("workspace-row-a")->contains(p->bounds.center()));
        }
    // Guards the loop above too: with no matching icon its expectations would not run at all.
    EXPECT_EQ(checks, 1u);

    // Delete asks first, above the switcher.
    EXPECT_TRUE(f.w.click_on("workspace-delete-b"));
    EXPECT_TRUE(f.read().workspace_switcher.open);
    // The click on delete records the id and name and removes nothing yet.
    EXPECT_EQ(f.read().pending_delete.pending,
              app::model::PendingDelete(app::model::PendingWorkspaceDelete{"b", "Work 2"}));
    f.redraw();
    EXPECT_TRUE(f.has("pending-delete-confirmation"));
    // The prompt has to go before the switcher beneath it is used again.
    EXPECT_TRUE(f.w.click_on("pending-delete-confirmation-cancel"));
    f.redraw();

    // A typed name that is new: the create row carries the hint, 44 high.
    f.model().boxes.workspace_search = "Wor";
    f.redraw();
    ASSERT_TRUE(f.has("workspace-create-row"));
    EXPECT_EQ(f.w.bounds("workspace-create-row")->size.height, 44);
    f.model().boxes.workspace_search.clear();
    f.redraw();
    EXPECT_EQ(f.w.bounds("workspace-create-row")->size.height, 34);

    // The create row with a blank query asks for the name.
    EXPECT_TRUE(f.w.click_on("workspace-create-row"));
    EXPECT_TRUE(f.read().workspace_switcher.naming);
    f.redraw();
    // While a name is being asked for, the workspace rows are gone but the panel remains.
    EXPECT_FALSE(f.has("workspace-row-a"));
    EXPECT_TRUE(f.has("workspace-switcher-panel"));

    // The backdrop closes it.
    f.w.click({20, 700});
    // The backdrop closes the switcher even in the middle of naming.
    EXPECT_FALSE(f.read().workspace_switcher.open);
    // Just the number 1 takes the singular; 0 is worded as a plural.
    EXPECT_EQ(dialogs::workspace_detail(1, 2), "1 collection · 2 tabs");
    EXPECT_EQ(dialogs::workspace_detail(0, 1), "0 collections · 1 tab");
}

// With one workspace there is nothing to delete, active or not.
TEST(RootViewPickers, ALoneWorkspaceHasNoDeleteButton) {
    // Covers the lone workspace both as the active one and with no active workspace, so the
    // missing button cannot be explained by the row being in use.
    for (std::optional<std::string> active :
         {std::optional<std::string>("a"), std::optional<std::string>()}) {
        testing::RootFixture f;
        f.model().profile.workspaces = {{"a", "Work"}};
        f.model().profile.active_workspace = active;
        app::workspaces::open_workspace_switcher(f.model());
        f.redraw();
        ASSERT_TRUE(f.has("workspace-row-a"));
        EXPECT_FALSE(f.has("workspace-delete-a")) << active.value_or("none");
    }
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// Follows a delete request from an environment row to the pending state, then cancels it and
// closes the switcher.
TEST(RootViewPickers, EnvironmentSwitcherRows) {
    testing::RootFixture f;
    auto& m = f.model();
    domain::variables::Environment e;
    e.id = "e1";
    e.name = "Staging";
    m.profile.environments.environments.push_back(e);
    // The lookup ignores case, so "staging" finds "Staging"; a name with no environment gives an
    // empty text.
    EXPECT_EQ(dialogs::environment_tiers(m, "staging"), "Global");
    EXPECT_EQ(dialogs::environment_tiers(m, "prod"), "");
    m.open_environment_switcher();
    f.redraw();
    EXPECT_EQ(f.w.bounds("env-switcher-panel")->size.width, 440);
    // Position 0 belongs to "No environment", so the first environment is row 1.
    ASSERT_TRUE(f.has("env-switcher-row-1"));
    EXPECT_TRUE(f.w.click_on("env-switcher-delete-1"));
    // An environment's pending deletion holds its name alone, where a workspace's also holds the
    // id.
    EXPECT_EQ(f.read().pending_delete.pending,
              app::model::PendingDelete(app::model::PendingEnvironmentDelete{"Staging"}));
    EXPECT_TRUE(f.read().environment_switcher.open);
    // The confirmation lies over the switcher and ignores clicks beside it, so it must be
    // cancelled before the backdrop click can reach the switcher.
    app::workspaces::cancel_pending_delete(f.model());
    f.redraw();
    f.w.click({20, 700});
    EXPECT_FALSE(f.read().environment_switcher.open);
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// Opens the environment switcher on two environments with "Staging" in effect. The rows are then 0
// for no environment, 1 for Staging, 2 for Prod and 3 for create. Both lookups search the last
// drawn frame, so a test must redraw after changing the model.
struct SwitcherFixture : testing::RootFixture {
    SwitcherFixture() {
        auto& m = model();
        m.profile.environments.environments = {{"g1", "Staging"}, {"g2", "Prod"}};
        m.profile.environments.active_environment_id = "g1";
        m.open_environment_switcher();
        redraw();
    }
    // The switcher's line of that text.
    pui::TextPrimitive const* text(std::string_view s) {
        auto const panel = w.bounds("env-switcher-panel");
        for (auto const* p : w.scene().all<pui::TextPrimitive>())
            if (p->text == s && panel && panel->contains(p->origin)) return p;
        return nullptr;
    }
    // The switcher's icons of that path.
    std::vector<pui::SvgPrimitive const*> icons(std::string_view path) {
        std::vector<pui::SvgPrimitive const*> out;
        auto const panel = w.bounds("env-switcher-panel");
        for (auto const* p : w.scene().all<pui::SvgPrimitive>())
            if (p->path == path && panel && panel->contains(p->bounds.center())) out.push_back(p);
        return out;
    }
};

// The window draws the switcher's own rows: the environment in effect wears
// the accent check and cannot be deleted, the tiers sit beside the name.
TEST(RootViewPickers, EnvironmentSwitcherDrawsTheSharedRows) {
    SwitcherFixture f;
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    struct Row {
        char const* id;
        char const* remove;
        bool removable;
    };
    // Rows 0 and 1 have no delete button for different reasons: row 0 is no environment at all,
    // and row 1 is the one in effect. Prod in row 2 is neither, so it can be deleted.
    for (auto const& c : {Row{"env-switcher-row-0", "env-switcher-delete-0", false},
                          Row{"env-switcher-row-1", "env-switcher-delete-1", false},
                          Row{"env-switcher-row-2", "env-switcher-delete-2", true}}) {
        ASSERT_TRUE(f.has(c.id)) << c.id;
        EXPECT_EQ(f.w.bounds(c.id)->size.height, 34) << c.id;
        EXPECT_EQ(f.has(c.remove), c.removable) << c.remove;
    }
    auto const checks = f.icons("icons/check.svg");
    // Stops unless there is exactly one check, since the lines below read the first element.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0]->color, roles.text_accent);
    auto const row1 = *f.w.bounds("env-switcher-row-1");
    EXPECT_TRUE(row1.contains(checks[0]->bounds.center())) << "the check marks the environment in effect";

    auto const* name = f.text("Staging");
    auto const* tier = f.text("Global");
    // Both pointers are dereferenced below, so a missing text ends the test here.
    ASSERT_TRUE(name && tier);
    // Beside the name, on its line, not under it.
    EXPECT_LT(tier->origin.y, name->origin.y + name->line_height);
    EXPECT_GT(tier->origin.y + tier->line_height, name->origin.y);
    EXPECT_GT(tier->origin.x, name->origin.x);

    // A create_height of 0 stands for a query that offers no create row.
    struct Typed {
        char const* query;
        float create_height;
        bool hint;
    };
    // "qa" is a new name, so the create row has the hint and is 44 high. The blank query keeps the
    // row at 34 without the hint. "STAGING" equals an existing name apart from case, so there is
    // nothing to create.
    for (auto const& c : {Typed{"qa", 44, true}, Typed{"", 34, false}, Typed{"STAGING", 0, false}}) {
        f.model().boxes.environment_search = c.query;
        f.redraw();
        auto const rows = f.read().environment_switcher_rows();
        // The create row comes last when present, so checking the end is enough; the empty test
        // has to come first, as back() needs an element.
        bool const has_create = !rows.empty() && rows.back().kind == app::model::EnvironmentRow::Kind::Create;
        EXPECT_EQ(has_create, c.create_height > 0) << c.query;
        if (has_create) {
            // The position depends on how many rows the query leaves, so it is taken from the
            // current row count.
            auto const id = "env-switcher-row-" + std::to_string(rows.size() - 1);
            ASSERT_TRUE(f.w.bounds(id.c_str())) << c.query;
            EXPECT_EQ(f.w.bounds(id.c_str())->size.height, c.create_height) << c.query;
        }
        EXPECT_EQ(f.text("Create New Environment") != nullptr, c.hint) << c.query;
    }
}

// A press chooses the pressed row, wherever the keyboard highlight is.
TEST(RootViewPickers, PressingAnEnvironmentRowChoosesThatRow) {
    struct Case {
        char const* row;
        // Empty means that no environment is in effect after the press.
        std::optional<std::string> in_effect;
        char const* status;
    };
    // Staging is in effect at the start, so the three cases switch to another environment, clear
    // it, and choose the current one again.
    for (auto const& c : {Case{"env-switcher-row-2", "Prod", "Environment: Prod"},
                          Case{"env-switcher-row-0", std::nullopt, "No environment"},
                          Case{"env-switcher-row-1", "Staging", "Environment: Staging"}}) {
        SwitcherFixture f;
        f.model().environment_switcher.highlight = 1;
        // Keeps the highlight off the pressed row: it is 1 for rows 0 and 2, and 2 for row 1. Code
        // that chose the highlighted row instead of the pressed one would then fail in every case.
        if (std::string_view(c.row) == "env-switcher-row-1") f.model().environment_switcher.highlight = 2;
        f.redraw();
        ASSERT_TRUE(f.w.click_on(c.row)) << c.row;
        EXPECT_FALSE(f.read().environment_switcher.open) << c.row;
        EXPECT_EQ(f.read().active_environment_name(), c.in_effect) << c.row;
        EXPECT_EQ(f.read().status.text, c.status) << c.row;
    }
    // The create row with a blank query asks for a name and stays open.
    SwitcherFixture f;
    // Row 3 is the create row, after "No environment" and the two environments.
    ASSERT_TRUE(f.w.click_on("env-switcher-row-3"));
    EXPECT_TRUE(f.read().environment_switcher.open);
    // With no typed name to use, the press turns on naming, and the status line tells the user
    // what to type.
    EXPECT_TRUE(f.read().environment_switcher.naming);
    EXPECT_EQ(f.read().status.text, "Type a name for the new environment");
}

}  // namespace
}  // namespace ui::root
