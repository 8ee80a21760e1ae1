// The shell's animations over virtual time: the bezier that `QuickTween`
// solves by bisection, the back-ease overshoot of `BackTween`, named
// animations, hover pruning, row switches, the request tab underline and
// the settling that turns animations off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "app/kv_layout/editor_ops.h"
#include "components/indicator.h"
#include "shell_support.h"

namespace app::shell::testing {
namespace {

using namespace std::chrono_literals;
using domain::persistence::RequestPanel;
using platform::ui::Duration;

// y at the x of the curve, solved far past float precision.
double reference_quick_ease(double t) {
    auto x = [](double s) { return 0.6 * s * (1 - s) * (1 - s) + 0.6 * s * s * (1 - s) + s * s * s; };
    double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
        double mid = (lo + hi) / 2;
        (x(mid) < t ? lo : hi) = mid;
    }
    double s = (lo + hi) / 2;
    return 3 * s * s * (1 - s) + s * s * s;
}

TEST(ShellAnimations, QuickTweenFollowsTheBezierOverItsDuration) {
    for (double t : {0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(quick_ease(static_cast<float>(t)), reference_quick_ease(t), 2e-6);
    }
    QuickTween q{Duration(0), 10, 20};
    struct Step {
        Duration at;
        double value;
    } const steps[] = {{Duration(0), 10}, {70ms, 10 + 10 * reference_quick_ease(0.5)}, {140ms, 20}, {1s, 20}};
    for (auto const& st : steps) EXPECT_NEAR(q.value_at(st.at), st.value, 1e-4);
    EXPECT_TRUE(q.running(139ms));
    EXPECT_FALSE(q.running(140ms));
    EXPECT_EQ(QuickTween({std::nullopt, 3, 7}).value_at(0ms), 7);
}

TEST(ShellAnimations, BackTweenOvershootsNearOnePointZeroSeven) {
    EXPECT_EQ(back_ease(0), 0);
    EXPECT_NEAR(back_ease(1), 1, 1e-6);
    float peak = 0;
    for (int i = 0; i < 1000; ++i) peak = std::max(peak, back_ease(i / 1000.0f));
    EXPECT_NEAR(peak, 1.0706f, 5e-4);
}

TEST(ShellAnimations, ANamedAnimationRunsOnceFromTheOtherEnd) {
    Shell s;
    // Read with the state the switch is in, which it was started toward.
    bool on = false;
    auto progress = [&](Duration at) { return s.get().named_animation_progress("toggle", on, at); };
    // An unknown name answers the state and creates nothing.
    EXPECT_EQ(s.get().named_animation_progress("toggle", true, 0ms), 1);
    EXPECT_EQ(progress(0ms), 0);
    EXPECT_TRUE(s.get().animations.named.empty());
    on = true;

    s.with([](VelmorApp& app) { app.start_named_animation("toggle", true, 1s); });
    EXPECT_EQ(progress(1s), 0);
    float peak = 0;
    for (auto at = 1s + 0ms; at <= 1s + 280ms; at += 5ms) peak = std::max(peak, progress(at));
    EXPECT_NEAR(peak, 1.07f, 0.005);
    EXPECT_EQ(progress(1s + 280ms), 1);
    EXPECT_TRUE(s.get().named_animation_running(1s + 279ms));
    EXPECT_FALSE(s.get().named_animation_running(1s + 280ms));

    // The same target again does not restart it.
    s.with([](VelmorApp& app) { app.start_named_animation("toggle", true, 2s); });
    EXPECT_EQ(progress(2s), 1);
    EXPECT_FALSE(s.get().named_animation_running(2s));
    // Turning off midway from 1 runs back down.
    on = false;
    s.with([](VelmorApp& app) { app.start_named_animation("toggle", false, 3s); });
    EXPECT_EQ(progress(3s), 1);
    EXPECT_EQ(progress(3s + 300ms), 0);
}

// A switch whose setting changed without a press (an undo, a reload,
// another request in the tab) shows the setting, not where its knob last
// ran to; a press from there animates again.
TEST(ShellAnimations, ASwitchLeftHeadingTheOtherWayShowsItsState) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.headers = {{"h", "v", "", true}};
        app.start_named_animation("knob", false, 0ms);
        app.toggle_header_row(0, 0ms);
    });
    struct Read {
        char const* what;
        std::function<float(bool, Duration)> at;
    };
    auto const& app = s.get();
    Read const reads[] = {
        {"named", [&](bool on, Duration t) { return app.named_animation_progress("knob", on, t); }},
        {"row", [&](bool on, Duration t) { return app.row_animation_progress("header", 0, on, t); }},
    };
    for (auto const& r : reads) {
        SCOPED_TRACE(r.what);
        // Both ran to off; read as off they follow the run, read as on they
        // show on, mid-run as at rest.
        EXPECT_EQ(r.at(false, 1s), 0);
        EXPECT_EQ(r.at(true, 1s), 1);
        EXPECT_EQ(r.at(true, 10ms), 1);
        EXPECT_LT(r.at(false, 10ms), 1);
    }
}

TEST(ShellAnimations, HoverEntriesFadeAndFinishedOnesArePruned) {
    Shell s;
    s.with([](VelmorApp& app) {
        app.set_hover("row-a", true, 0ms);
        app.set_hover("row-a", false, 200ms);
        app.set_hover("row-b", true, 250ms);
    });
    {
        auto const& app = s.get();
        // row-a is still fading out at 250 ms.
        EXPECT_TRUE(app.animations.hover.contains("row-a"));
        EXPECT_GT(app.hover_progress("row-a", 260ms), 0);
        EXPECT_NEAR(app.hover_progress("row-b", 250ms + 140ms), 1, 1e-6);
        EXPECT_EQ(app.hover_progress("unknown", 0ms), 0);
        EXPECT_TRUE(app.hover_animation_running(300ms));
        EXPECT_FALSE(app.hover_animation_running(500ms));
        EXPECT_EQ(app.animations.hovered, "row-b");
        EXPECT_EQ(app.animations.window_hover.to, 1);
    }
    s.with([](VelmorApp& app) { app.set_hover("row-b", false, 1s); });
    EXPECT_FALSE(s.get().animations.hover.contains("row-a"));
    EXPECT_EQ(s.get().animations.window_hover.to, 0);
}

TEST(ShellAnimations, TheSectionUnderlineJumpsFirstAndSlidesAfter) {
    Shell s;
    auto select = [](VelmorApp& app, RequestPanel panel, Duration now) {
        app.layout.request_panel = panel;
        kv_layout::retarget_tab_underline(app, now);
    };
    s.with([&](VelmorApp& app) {
        auto& bounds = app.animations.section_bounds;
        EXPECT_TRUE(model::record_strip_bounds(bounds, 1, 100, 40));
        EXPECT_FALSE(model::record_strip_bounds(bounds, 1, 100, 40));
        EXPECT_FALSE(model::record_strip_bounds(bounds, 8, 0, 1));
        model::record_strip_bounds(bounds, 2, 160, 60);
        // A tab not laid out yet leaves the underline where it is.
        select(app, RequestPanel::vars, 0ms);
        EXPECT_FALSE(app.request_editor.tab_selection.initialised);
        select(app, RequestPanel::headers, 0ms);
        auto const& line = app.request_editor.tab_selection;
        EXPECT_FALSE(line.start);
        EXPECT_EQ(line.value_at(0ms), (BackValue{100, 40, 1}));
        select(app, RequestPanel::auth, 1s);
    });
    auto const& line = s.get().request_editor.tab_selection;
    EXPECT_EQ(line.value_at(1s).x, 100);
    EXPECT_EQ(line.value_at(1s + 280ms), (BackValue{160, 60, 1}));
    float mid = line.value_at(1s + 70ms).x;
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 160);
}

TEST(ShellAnimations, PanelFadesRunForFourTenthsOfASecond) {
    Shell s;
    s.with([](VelmorApp& app) { app.animations.panel_fades[2].set_target(1, 1s); });
    EXPECT_TRUE(s.get().panel_fade_running(1s + 399ms));
    EXPECT_FALSE(s.get().panel_fade_running(1s + 401ms));
}

TEST(ShellAnimations, SettlingPutsEveryTweenAtItsTarget) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.headers = {{"h", "v", "", true}};
        app.start_named_animation("n", true, 0ms);
        app.set_hover("row", true, 0ms);
        app.toggle_header_row(0, 0ms);
        app.animations.panel_fades[0].set_target(1, 0ms);
        app.animations.scrollbar_fades.push_back({});
        app.animations.scrollbar_fades.back().set_target(1, 0ms);
        // The request tab bar's marks glide from the first tab to the second.
        model::record_strip_bounds(app.animations.section_bounds, 0, 0, 50);
        model::record_strip_bounds(app.animations.section_bounds, 1, 60, 70);
        kv_layout::retarget_tab_underline(app, 0ms);
        kv_layout::hover_request_tab(app, 0, 0ms);
        app.layout.request_panel = RequestPanel::headers;
        kv_layout::retarget_tab_underline(app, 0ms);
        kv_layout::hover_request_tab(app, 1, 0ms);
        // Two rows on one line, then a line each: both cells slide.
        auto const tab = app.tabs.active_id;
        for (auto* grid : {&app.request_editor.params_layout, &app.request_editor.headers_layout}) {
            grid->update({300, 300}, 900, 900, tab, true, 0ms);
            grid->update({300, 300}, 0, 900, tab, true, 0ms);
        }
    });
    using Probe = std::function<bool(kv_layout::RequestEditorState const&, Duration)>;
    struct Moving {
        char const* what;
        Probe running;
    } const moving[] = {
        {"tab underline", [](auto const& e, Duration t) { return e.tab_selection.running(t); }},
        {"tab hover",
         [](auto const& e, Duration t) { return components::indicator_running(e.tab_hover, t); }},
        {"params grid", [](auto const& e, Duration t) { return e.params_layout.animating(t); }},
        {"headers grid", [](auto const& e, Duration t) { return e.headers_layout.animating(t); }},
    };
    for (auto const& m : moving)
        EXPECT_TRUE(m.running(s.get().request_editor, 10ms)) << m.what << " did not start";
    s.with([](VelmorApp& app) { app.settle_animations(); });
    auto const& app = s.get();
    EXPECT_FALSE(app.named_animation_running(10ms) || app.hover_animation_running(10ms) ||
                 app.panel_fade_running(10ms));
    EXPECT_EQ(app.named_animation_progress("n", true, 10ms), 1);
    EXPECT_EQ(app.row_animation_progress("header", 0, false, 10ms), 0);
    EXPECT_EQ(app.animations.scrollbar_fades[0].value_at(10ms), 1);
    for (auto const& m : moving) EXPECT_FALSE(m.running(app.request_editor, 10ms)) << m.what;
    EXPECT_EQ(app.request_editor.tab_selection.value_at(10ms), (BackValue{60, 70, 1}));
    EXPECT_EQ(app.request_editor.tab_hover.value_at(10ms), (components::IndicatorValue{60, 70, 1}));
    for (auto const* grid : {&app.request_editor.params_layout, &app.request_editor.headers_layout})
        for (std::size_t k = 0; k < 2; ++k) {
            auto const d = grid->tween_offset(k, 10ms);
            EXPECT_TRUE(d.x == 0 && d.y == 0 && d.width == 0) << k;
        }
}

}  // namespace
}  // namespace app::shell::testing
