// The title bar: crumbs, the tab area's width limit, full screen, the
// sidebar's edge, the add button and the caption buttons on the fake window.
#include <gtest/gtest.h>

#include "root_support.h"
#include "ui/chrome/page_tabs.h"
#include "ui/root/product_slots.h"
#include "ui/root/title_bar.h"

namespace ui::root {
namespace {

using testing::RootFixture;

// The label functions read the model directly, so changes show at once; only the final check of
// the drawn crumb needs a redraw.
TEST(RootViewTitleBar, CrumbLabels) {
    RootFixture f;
    auto& m = f.model();
    EXPECT_EQ(workspace_crumb_label(m), "Default");
    m.profile.workspaces = {{"a", "Work"}, {"b", "Work 2"}};
    // The active workspace is matched by id, so "b" gives the name "Work 2". An id that is not in
    // the list falls back to "Default".
    m.profile.active_workspace = "b";
    EXPECT_EQ(workspace_crumb_label(m), "Work 2");
    m.profile.active_workspace = "gone";
    EXPECT_EQ(workspace_crumb_label(m), "Default");

    EXPECT_FALSE(project_crumb_label(m));
    m.layout.project_collection_id = "c1";
    // An id alone is not enough: the crumb stays away until a collection with that id exists,
    // which the push below provides.
    EXPECT_FALSE(project_crumb_label(m));
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Payments";
    m.profile.collections_mut().push_back(c);
    EXPECT_EQ(project_crumb_label(m), "Payments");
    f.redraw();
    EXPECT_TRUE(f.has("titlebar-project"));
}

TEST(RootViewTitleBar, GitPageTabsNameTheCommitThePathAndTheRepository) {
    RootFixture f;
    auto& m = f.model();
    // Builds the texts anew on each call, so every check sees the model as it is at that moment.
    auto texts = [&] { return product_slots().git_page_texts(m); };
    EXPECT_EQ(chrome::project_diff_tab_label(texts()), "Uncommitted Changes");
    EXPECT_EQ(chrome::git_graph_tab_label(texts()), "Git Graph");

    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Payments";
    // The trailing slash is deliberate: the label must still be the last folder name,
    // "petstore-api", and neither an empty string nor the collection's name "Payments".
    c.source_folder = "/home/ana/repos/petstore-api/";
    m.profile.collections_mut().push_back(c);
    EXPECT_EQ(chrome::git_graph_tab_label(texts()), "petstore-api");
    EXPECT_EQ(chrome::git_graph_tab_tooltip(texts()),
              (std::vector<std::string>{"Git Graph", "petstore-api"}));

    // With a path set, its last part becomes the label, here "get.yaml", and the tooltip grows
    // from two lines to three, with the repository moved to the end.
    m.git.graph_path = "requests/users/get.yaml";
    EXPECT_EQ(chrome::git_graph_tab_label(texts()), "get.yaml");
    EXPECT_EQ(chrome::git_graph_tab_tooltip(texts()),
              (std::vector<std::string>{"Path History", "requests/users/get.yaml", "petstore-api"}));

    // A diff without a commit still counts as uncommitted changes; the label switches only when
    // the commit is filled in.
    m.git.project_diff.emplace();
    EXPECT_EQ(chrome::project_diff_tab_label(texts()), "Uncommitted Changes");
    m.git.project_diff->commit = "3f2a9c1";
    EXPECT_EQ(chrome::project_diff_tab_label(texts()), "Commit 3f2a9c1");
}

TEST(RootViewTitleBar, TabAreaLimitAndFullScreen) {
    RootFixture f;
    // Wider than the fixture's usual 1040 px, so the tab area has room to pass its limit, as the
    // maximized check below shows.
    f.w.resize({1600, 720});
    f.redraw();
    auto strip = f.w.bounds("titlebar-tabs-scroll");
    auto hairline = f.w.bounds("titlebar-tabs-hairline");
    ASSERT_TRUE(strip && hairline);
    // The hairline counts towards the limit together with the strip; the half pixel allows for
    // rounding.
    EXPECT_LE(strip->size.width + hairline->size.width, kRestoredTabAreaWidth + 0.5f);
    EXPECT_TRUE(f.has("windows-window-controls"));
    EXPECT_TRUE(f.has("maximize"));
    EXPECT_FALSE(f.has("restore"));

    f.window_state().maximized = true;
    f.redraw();
    strip = f.w.bounds("titlebar-tabs-scroll");
    ASSERT_TRUE(strip);
    // The strip alone now exceeds the limit, so the cap applies to the restored window and not to
    // the maximized one.
    EXPECT_GT(strip->size.width, kRestoredTabAreaWidth);
    EXPECT_TRUE(f.has("restore"));

    // Cleared first, so that what follows is due to full screen alone.
    f.window_state().maximized = false;
    f.window_state().fullscreen = true;
    f.redraw();
    EXPECT_FALSE(f.has("windows-window-controls"));
    auto brand = f.w.bounds("titlebar-brand");
    ASSERT_TRUE(brand);
    // The bar's 8 px padding instead of the button's margin.
    EXPECT_EQ(brand->origin.x, 8);
}

TEST(RootViewTitleBar, SidebarWidthPlacesTheTabArea) {
    RootFixture f;
    f.model().layout.sidebar_width = 300;
    f.model().layout.sidebar_collapsed = false;
    f.redraw();
    auto hairline = f.w.bounds("titlebar-tabs-hairline");
    ASSERT_TRUE(hairline);
    // The hairline marks the start of the tab area and lines up with the sidebar's right edge,
    // here at x = 300.
    EXPECT_EQ(hairline->origin.x, 300);

    f.model().layout.sidebar_collapsed = true;
    f.redraw();
    hairline = f.w.bounds("titlebar-tabs-hairline");
    auto crumb = f.w.bounds("titlebar-workspace");
    ASSERT_TRUE(hairline && crumb);
    EXPECT_LT(hairline->origin.x, 300);
    // With the sidebar collapsed its width no longer counts, but the tab area must still start to
    // the right of the workspace crumb and not cover it.
    EXPECT_GE(hairline->origin.x, crumb->origin.x + crumb->size.width);
}

TEST(RootViewTitleBar, ButtonsOfTheBar) {
    RootFixture f;
    // The fixture starts without tabs, so one press must give exactly one.
    EXPECT_TRUE(f.w.click_on("request-tab-add-button"));
    EXPECT_EQ(f.read().tabs.tabs.size(), 1u);

    // The product button toggles the menu; the root's own press does not
    // close it again.
    EXPECT_TRUE(f.w.click_on("titlebar-brand"));
    EXPECT_TRUE(f.read().transient.app_menu);
    // Draws the open menu before the second press, so the toggle is tested with the menu on
    // screen.
    f.redraw();
    EXPECT_TRUE(f.w.click_on("titlebar-brand"));
    EXPECT_FALSE(f.read().transient.app_menu);

    EXPECT_TRUE(f.w.click_on("titlebar-workspace"));
    EXPECT_TRUE(f.read().workspace_switcher.open);
}

TEST(RootViewTitleBar, CaptionButtonsActOnTheWindow) {
    RootFixture f;
    EXPECT_TRUE(f.w.click_on("minimize"));
    EXPECT_TRUE(f.window_state().minimized);
    EXPECT_TRUE(f.w.click_on("maximize"));
    EXPECT_TRUE(f.window_state().maximized);
    // The maximize button becomes "restore" only in the next frame; without this redraw there
    // would be nothing with that id to press.
    f.redraw();
    EXPECT_TRUE(f.w.click_on("restore"));
    EXPECT_FALSE(f.window_state().maximized);
    f.redraw();
    // Close asks the window, whose close request decides.
    int asked = 0;
    // Returning false refuses the close, so the handler must be asked exactly once and the window
    // must stay open.
    f.w.window().on_should_close([&](platform::ui::Window&, platform::ui::App&) {
        ++asked;
        return false;
    });
    EXPECT_TRUE(f.w.click_on("close"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(f.window_state().closed);
}

TEST(RootViewTitleBar, TheBarIsTheDragArea) {
    RootFixture f;
    auto bar = f.w.bounds("titlebar-tab-drop-target");
    ASSERT_TRUE(bar);
    // No tab is open, so a point 4 px in and 16 px down from the corner falls on empty bar.
    auto at = f.w.window().window_control_area_at({bar->origin.x + 4, bar->origin.y + 16});
    EXPECT_EQ(at, platform::ui::WindowControlArea::Drag);
    auto brand = f.w.center("titlebar-brand");
    ASSERT_TRUE(brand);
    // Buttons must be left out of the drag area, or a press on them would move the window instead
    // of reaching them.
    EXPECT_NE(f.w.window().window_control_area_at(*brand), platform::ui::WindowControlArea::Drag);
}

// The bar draws the shared title-bar builders: crumbs that stop at 180 px
// and take their own presses, caption buttons that stay dark and inert for
// a control the window does not offer.
TEST(RootViewTitleBar, CrumbsStopAt180AndUnofferedControlsDoNothing) {
    RootFixture f;
    // Eighty wide letters would run far past 180 px, so the limit is really put to use.
    f.model().profile.workspaces = {{"a", std::string(80, 'W')}};
    f.model().profile.active_workspace = "a";
    f.redraw();
    auto crumb = f.w.bounds("titlebar-workspace");
    ASSERT_TRUE(crumb);
    EXPECT_LE(crumb->size.width, 180);
    EXPECT_EQ(crumb->size.height, 26);
    EXPECT_NE(f.w.window().window_control_area_at(crumb->center()), platform::ui::WindowControlArea::Drag)
        << "a press on the crumb would move the window";

    struct Case {
        char const* id;
        bool minimize, maximize;
    };
    // Each case withholds one control and leaves the other on offer.
    for (auto const& c : {Case{"minimize", false, true}, Case{"maximize", true, false}}) {
        RootFixture g;
        g.window_state().can_minimize = c.minimize;
        g.window_state().can_maximize = c.maximize;
        g.redraw();
        // The button is still drawn and takes the press. Both flags are checked afterwards, so the
        // press must not set off the neighbouring control either.
        EXPECT_TRUE(g.w.click_on(c.id)) << c.id;
        EXPECT_FALSE(g.window_state().minimized) << c.id;
        EXPECT_FALSE(g.window_state().maximized) << c.id;
    }
}

}  // namespace
}  // namespace ui::root
