// What runs on the model before each frame: the theme selector's preview,
// the switchers' clamps, the environment panel's scope, and no parking
// work with a single tab.
#include <gtest/gtest.h>

#include "root_support.h"
#include "ui/root/frame_upkeep.h"

namespace ui::root {
namespace {

using testing::RootFixture;
namespace pui = platform::ui;

struct Upkeep : RootFixture {
    void run() {
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            run_frame_upkeep(v, w.window(), cx);
        });
    }
    std::size_t theme_index(std::string_view name) {
        auto const& list = read().themes.themes;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return i;
        return list.size();
    }
};

TEST(frame_upkeep, ANarrowedThemeQueryPreviewsItsFirstMatchInTheSameFrame) {
    Upkeep f;
    f.model().themes = app::theme::ThemeRegistry::load({});
    ASSERT_GE(f.read().themes.themes.size(), 2u);
    f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
    auto const first = f.read().themes.themes.front().name;
    auto const last = f.read().themes.themes.back().name;
    ASSERT_NE(first, last);
    f.model().theme_selector.selected = f.theme_index(first);
    f.model().boxes.theme_selector_search = last;
    f.run();
    auto const matches = f.read().filtered_theme_indices();
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(f.read().theme_selector.selected, matches.front());
    EXPECT_EQ(f.read().themes.active, matches.front()) << "the window shows it this frame";
    EXPECT_EQ(f.read().theme_selector.seen_query, last);

    // A query nothing matches leaves the highlight alone.
    auto const before = f.read().theme_selector.selected;
    f.model().boxes.theme_selector_search = "no theme is called this";
    f.run();
    EXPECT_EQ(f.read().theme_selector.selected, before);
}

TEST(frame_upkeep, SwitcherHighlightsStayInsideTheirLists) {
    Upkeep f;
    f.model().workspace_switcher.open = true;
    f.model().workspace_switcher.highlight = 99;
    f.model().environment_switcher.open = true;
    f.model().environment_switcher.highlight = 99;
    f.run();
    auto const ws = f.read().workspace_picker_entries().size();
    auto const envs = f.read().environment_switcher_rows().size();
    EXPECT_EQ(f.read().workspace_switcher.highlight, ws == 0 ? 0 : ws - 1);
    EXPECT_EQ(f.read().environment_switcher.highlight, envs == 0 ? 0 : envs - 1);

    // Closed switchers are left as they are.
    f.model().workspace_switcher.open = false;
    f.model().workspace_switcher.highlight = 99;
    f.run();
    EXPECT_EQ(f.read().workspace_switcher.highlight, 99u);
}

TEST(frame_upkeep, OneTabWithNothingParkedRunsNoParkingWork) {
    Upkeep f;
    f.open_tab();
    auto& r = f.model().active_tab_mut().response.emplace();
    r.body.assign(40000, 'x');
    f.run();
    EXPECT_TRUE(f.read().parking.parked.empty());
    EXPECT_TRUE(f.read().parking.jobs.empty());
}

}  // namespace
}  // namespace ui::root
