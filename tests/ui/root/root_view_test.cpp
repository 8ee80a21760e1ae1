// The root pass: what each `IDLE_STAGE` value builds, the overlays' order,
// the root's pointer listeners and the window frame's sizes and edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "root_support.h"
#include "ui/idle_stage.h"
#include "ui/root/overlays.h"
#include "ui/root/window_frame.h"

namespace ui::root {
namespace {

using testing::RootFixture;

TEST(RootView, StagesBuildMoreOfTheWindow) {
    struct Case {
        char const* env;
        bool title, body, status;
    };
    Case const cases[] = {
        {"0", false, false, false}, {"1", true, false, false}, {"2", true, true, false},
        {"4", true, true, false},   {"5", true, true, true},   {"+7", true, true, true},
        {"abc", true, true, true},  {"300", true, true, true}, {"-1", true, true, true},
        {"", true, true, true},
    };
    for (auto const& c : cases) {
        RootFixture f;
        f.stage = parse_idle_stage(std::string_view(c.env));
        f.redraw();
        EXPECT_EQ(f.has("titlebar"), c.title) << c.env;
        EXPECT_EQ(f.has("body-layout"), c.body) << c.env;
        EXPECT_EQ(f.has("status-bar"), c.status) << c.env;
        // The body column and the frame are always there.
        EXPECT_TRUE(f.has("body-column")) << c.env;
        EXPECT_TRUE(f.has("window-backdrop")) << c.env;
    }
}

TEST(RootView, NothingOpenDrawsNoOverlay) {
    RootFixture f;
    EXPECT_TRUE(shown_overlays(f.read()).empty());
    EXPECT_FALSE(f.has("app-menu"));
    EXPECT_FALSE(f.has("about-modal"));
    auto root = f.w.bounds("root");
    auto frame = f.w.bounds("window-backdrop");
    ASSERT_TRUE(root && frame);
    // Server-side decorations: the content fills the window.
    EXPECT_EQ(root->size.width, 1040);
    EXPECT_EQ(root->size.height, 720);
    EXPECT_EQ(f.window_state().client_inset, 0);
}

TEST(RootView, OverlaysStackInTableOrder) {
    auto const& rows = overlay_stack();
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows.front().name, "app menu");
    EXPECT_EQ(rows[14].name, "about modal");
    EXPECT_EQ(rows[27].name, "theme selector");
    EXPECT_EQ(rows[31].name, "project picker");
    EXPECT_EQ(rows.back().name, "quit-save prompt");
    // The git rows, in their order.
    std::vector<std::string_view> git;
    for (std::size_t i = 18; i < 24; ++i) {
        git.push_back(rows[i].name);
        EXPECT_NE(rows[i].build, nullptr) << rows[i].name;
    }
    EXPECT_EQ(
        git, (std::vector<std::string_view>{"git commit modal", "git picker", "git stash modal",
                                            "git remote log", "git prompt modal", "git confirmation modal"}));

    RootFixture f;
    f.model().transient.app_menu = true;
    f.model().about_open = true;
    f.redraw();
    EXPECT_EQ(shown_overlays(f.read()), (std::vector<std::string_view>{"app menu", "about modal"}));
    // The modal lies over the menu: a press on the menu's place reaches the
    // backdrop, which closes the modal and leaves the menu alone.
    auto menu = f.w.center("Open Collection");
    ASSERT_TRUE(menu);
    f.w.click(*menu);
    f.redraw();
    EXPECT_FALSE(f.read().about_open);
    EXPECT_TRUE(f.read().transient.app_menu);
}

TEST(RootView, LeftPressOnTheRootClosesMenus) {
    RootFixture f;
    f.model().transient.method_menu = true;
    f.redraw();
    auto status = f.w.center("status-bar");
    ASSERT_TRUE(status);
    f.w.click(*status);
    EXPECT_FALSE(f.read().transient.method_menu);
}

TEST(RootView, ReleasingASplitDragStoresTheLayoutOnce) {
    RootFixture f;
    f.open_tab();
    f.redraw();
    f.model().layout.drag.kind = app::model::DragKind::Sidebar;
    f.w.mouse_move({400, 300});
    auto const writes = f.writer.count();
    f.w.mouse_up({400, 300});
    EXPECT_EQ(f.read().layout.drag.kind, app::model::DragKind::None);
    EXPECT_EQ(f.writer.count(), writes + 1);
    f.w.mouse_up({400, 300});
    EXPECT_EQ(f.writer.count(), writes + 1);
}

TEST(RootView, FrameSizesFollowTheScale) {
    struct Case {
        float scale, margin, border;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Case const cases[] = {{1, 10, 1},   {1.5f, 10, 1 / 1.5f}, {2, 10, 1},         {0, 10, 1},
                          {nan, 10, 1}, {-2, 10, 1},          {1.25f, 9.6f, 0.8f}};
    for (auto const& c : cases) {
        auto m = frame_metrics(c.scale);
        EXPECT_NEAR(m.margin, c.margin, 1e-4) << c.scale;
        EXPECT_NEAR(m.border, c.border, 1e-4) << c.scale;
    }
}

TEST(RootView, ClientDecorationsKeepMarginsOnUntiledEdges) {
    RootFixture f;
    f.window_state().decorations = platform::ui::WindowDecorations::Client;
    f.redraw();
    EXPECT_EQ(f.window_state().client_inset, 10);
    auto root = f.w.bounds("root");
    ASSERT_TRUE(root);
    // The margin, then the content's 1 px border.
    EXPECT_EQ(root->origin.x, 11);
    EXPECT_EQ(root->origin.y, 11);
    EXPECT_EQ(root->size.width, 1018);

    // Snapped to the left half: only the right edge keeps its margin.
    f.window_state().tiling = {true, false, true, true};
    f.redraw();
    root = f.w.bounds("root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->origin.x, 0);
    EXPECT_EQ(root->origin.y, 0);
    EXPECT_EQ(root->size.width, 1029);
    EXPECT_EQ(root->size.height, 720);

    // A press in the margin starts a resize; one inside the content never.
    f.window_state().tiling = {};
    f.redraw();
    auto resizes = [&] {
        return std::ranges::count(f.t.platform->calls, std::string("start_window_resize 2"));
    };
    f.w.mouse_down({1025, 360});
    f.w.mouse_up({1025, 360});
    f.w.mouse_down({1035, 360});
    f.w.mouse_up({1035, 360});
    EXPECT_EQ(resizes(), 1);
    f.w.mouse_move({1035, 360});
    f.w.draw();
    EXPECT_EQ(f.read().chrome.last_resize_edge, platform::ui::ResizeEdge::Right);
}

// The window system resizes from the hit test's answer, so the root's band
// must reach it: tiled sides have none, corners win over sides.
TEST(RootView, TheWindowSystemAsksTheFramesOwnBand) {
    using platform::ui::ResizeEdge;
    RootFixture f;
    f.redraw();
    EXPECT_FALSE(f.window_state().resize_hit_test);
    f.window_state().decorations = platform::ui::WindowDecorations::Client;
    platform::ui::Tiling left_tiled;
    left_tiled.left = true;
    platform::ui::Tiling top_tiled;
    top_tiled.top = true;
    struct Case {
        platform::ui::Tiling tiling;
        platform::ui::Point at;
        std::optional<ResizeEdge> edge;
    } const cases[] = {
        {{}, {3, 3}, ResizeEdge::TopLeft},
        // The corner square still resizes diagonally beside a tiled side.
        {left_tiled, {3, 3}, ResizeEdge::TopLeft},
        {left_tiled, {4, 360}, std::nullopt},
        {{}, {520, 4}, ResizeEdge::Top},
        {top_tiled, {520, 4}, std::nullopt},
        {{}, {1036, 360}, ResizeEdge::Right},
        {{}, {12, 708}, ResizeEdge::BottomLeft},
        {{}, {520, 360}, std::nullopt},
    };
    for (auto const& c : cases) {
        f.window_state().tiling = c.tiling;
        f.redraw();
        ASSERT_TRUE(f.window_state().resize_hit_test);
        EXPECT_EQ(f.window_state().resize_hit_test(c.at), c.edge) << c.at.x << "," << c.at.y;
    }
    // Back to a system frame: the window's own frame answers again.
    f.window_state().decorations = platform::ui::WindowDecorations::Server;
    f.redraw();
    EXPECT_FALSE(f.window_state().resize_hit_test);
}

}  // namespace
}  // namespace ui::root
