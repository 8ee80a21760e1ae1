// The body row: what each `IDLE_STAGE` value builds, the left panel's
// choice, the right panels' order, fitting the panels into a narrower
// window and the panel drags' bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ui/chrome/body_layout.h"
#include "ui/chrome/chrome_support.h"
#include "ui/chrome/env_panel_frame.h"
#include "ui/idle_stage.h"

namespace ui::chrome {
namespace {

using app::model::DragKind;
namespace pui = platform::ui;
using testing::ChromeFixture;

// Opens a window of 1040 by 720 that draws the body row from the fixture's model. The render
// closure keeps `this` and reads `stage` at each draw, so a test changes the model or the stage
// first, then calls `redraw`, then reads bounds.
struct Body : ChromeFixture {
    // Above each stage the tests name, so the whole row is built unless a test lowers it. Declared
    // before `w`, whose closure reads it, so it already has its value when the window opens.
    std::uint8_t stage = 255;
    platform::ui::TestWindow w = open({1040, 720}, [this](ViewContext const& cx) {
        return platform::ui::div().size_full().flex_col().child(render_body_layout(cx, stage)).into_any();
    });
    // The notification marks the model as changed, since tests write to it directly. Two frames
    // are drawn, so anything the first one writes back to the model is already in the bounds read
    // afterwards.
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    // Keeps the ids that were laid out and sorts them by their left edge, so a single comparison
    // checks both which panels exist and their order. With the right panel at 246 and the sidebar
    // at 0, the result is sidebar, then right panel.
    std::vector<std::string> shown(std::vector<std::string> const& ids) {
        std::vector<std::string> out;
        std::vector<std::pair<float, std::string>> at;
        for (auto const& id : ids)
            if (auto b = w.bounds(id.c_str())) at.push_back({b->origin.x, id});
        std::sort(at.begin(), at.end());
        for (auto& [x, id] : at) out.push_back(id);
        return out;
    }
};

// The order here does not matter, because `shown` sorts by position.
std::vector<std::string> const kAll = {"sidebar",    "git-panel",      "right-side-panel", "code-side-panel",
                                       "sync-panel", "env-side-panel", "scripts-panel"};

TEST(body_layout, StagesBuildMoreOfTheRow) {
    struct Case {
        // nullopt stands for a variable that is not set, which is a different case from "four", a
        // value that is set but is no number. Both give the full row.
        std::optional<const char*> env;
        std::vector<std::string> ids;
    };
    Case const cases[] = {
        {"2", {}},
        {"3", {"sidebar"}},
        {"4", {"sidebar", "right-side-panel", "code-side-panel"}},
        {std::nullopt, {"sidebar", "right-side-panel", "code-side-panel"}},
        {"four", {"sidebar", "right-side-panel", "code-side-panel"}},
    };
    for (auto const& c : cases) {
        Body b;
        b.stage = parse_idle_stage(c.env ? std::optional<std::string_view>(*c.env) : std::nullopt);
        // Open in each case, so when the code panel is absent at stages 2 and 3 the stage is the
        // reason.
        b.model().layout.code_panel_open = true;
        b.redraw();
        EXPECT_EQ(b.shown(kAll), c.ids) << c.env.value_or("unset");
        // The row itself is there even at stage 2, when it holds none of the panels.
        EXPECT_TRUE(b.w.bounds("body-layout"));
    }
}

TEST(body_layout, LeftPanelChoiceAndRightPanelOrder) {
    {
        // A collapsed sidebar hides the whole left side, including the git panel that would
        // otherwise stand there.
        Body b;
        b.slots.git_open = true;
        b.model().layout.sidebar_collapsed = true;
        b.redraw();
        EXPECT_EQ(b.shown(kAll), (std::vector<std::string>{"right-side-panel"}));
    }
    {
        // On the left the git panel takes the sidebar's place; the two are not shown side by side.
        Body b;
        b.slots.git_open = true;
        b.redraw();
        EXPECT_EQ(b.shown(kAll), (std::vector<std::string>{"git-panel", "right-side-panel"}));
    }
    {
        // The git panel is set to the right, and stage 3 builds nothing on the right, so it is not
        // shown at all and the sidebar keeps the left side.
        Body b;
        b.slots.git_open = b.slots.git_right = true;
        b.stage = 3;
        b.redraw();
        EXPECT_EQ(b.shown(kAll), (std::vector<std::string>{"sidebar"}));
    }
    {
        Body b;
        b.slots.git_open = b.slots.git_right = true;
        auto& l = b.model().layout;
        l.code_panel_open = l.sync_panel_open = l.env_panel_open = l.scripts_panel_open = true;
        // Stored widths far below what a panel may have, so that all seven take as little of the
        // window as they can.
        l.code_panel_width = l.sync_panel_width = l.env_panel_width = l.sidebar_width = 10;
        b.redraw();
        EXPECT_EQ(b.shown(kAll),
                  (std::vector<std::string>{"sidebar", "right-side-panel", "git-panel", "code-side-panel",
                                            "sync-panel", "env-side-panel", "scripts-panel"}));
    }
}

TEST(body_layout, ShrinkingFitsThePanelsAndStoredSizesAreClamped) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Values a damaged store could hold: not a number, negative, enormous, and merely wider than
    // the window. Each must end up as usable widths.
    for (float stored : {nan, -50.f, 1e30f, 5000.f}) {
        Body b;
        auto& l = b.model().layout;
        l.env_panel_open = true;
        l.sidebar_width = stored;
        l.env_panel_width = stored;
        b.w.resize({720, 460});
        b.redraw();
        auto const& r = b.read().layout;
        // Tested on its own because NaN compares false with everything, so a plain clamp passes it
        // through unchanged.
        EXPECT_FALSE(std::isnan(r.sidebar_width) || std::isnan(r.env_panel_width)) << stored;
        EXPECT_GE(r.sidebar_width, app::model::kMinSidebarWidth) << stored;
        EXPECT_GE(r.env_panel_width, app::model::kMinEnvPanelWidth) << stored;
        // For this window the limit is max(714, 520) = 714. The second term matters only below
        // 526, where the two minimum widths no longer fit.
        EXPECT_LE(r.sidebar_width + r.env_panel_width, std::max(720.f - 6, 240.f + 280.f)) << stored;
        auto env = b.w.bounds("env-side-panel");
        ASSERT_TRUE(env) << stored;
        EXPECT_FALSE(std::isnan(env->size.width));
    }
}

TEST(body_layout, PanelDragsKeepMinimaAndTheGutter) {
    Body b;
    auto& l = b.model().layout;
    l.env_panel_open = true;
    l.env_panel_width = 420;
    b.redraw();
    auto strip = b.w.bounds("env-panel-resize");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->size.width, 8);
    // Halfway across the strip, which is 8 wide.
    platform::ui::Point const at{strip->origin.x + 4, strip->origin.y + 100};
    b.w.mouse_down(at);
    EXPECT_EQ(b.read().layout.drag.kind, DragKind::SidePanel);
    // The width at the press is kept, and later moves are worked out from it.
    EXPECT_EQ(b.read().layout.drag.start_value, 420);
    // Far left: the room the sidebar and the request editor's 360 px
    // leave; far right: the minimum.
    b.model().drag_splitter(-5000, 0);
    // The panel is on the right, so dragging left widens it. With a sidebar of 240 the limit is
    // 1040 - 240 - 360 = 440.
    EXPECT_EQ(b.read().layout.env_panel_width, 1040 - b.read().layout.sidebar_width - 360);
    b.model().drag_splitter(5000, 0);
    EXPECT_EQ(b.read().layout.env_panel_width, app::model::kMinEnvPanelWidth);
    // Back at the point of the press the width is 420 again, although both limits were hit on the
    // way. Each move starts from the stored width and not from the last clamped one; adding up
    // steps would drift.
    b.model().drag_splitter(at.x, 0);
    EXPECT_EQ(b.read().layout.env_panel_width, 420);
}

TEST(body_layout, CodeStripOpensTheCodePanel) {
    Body b;
    b.model().layout.code_panel_open = true;
    b.redraw();
    auto strip = b.w.bounds("code-panel-resize");
    ASSERT_TRUE(strip);
    // Closed in the model but not redrawn, so the last frame still has the strip to press.
    b.model().layout.code_panel_open = false;
    // Pressing the strip of a panel drawn open but closed since opens it.
    b.w.mouse_down({strip->origin.x + 4, strip->origin.y + 50});
    EXPECT_TRUE(b.read().layout.code_panel_open);
    EXPECT_EQ(b.read().layout.drag.kind, DragKind::CodePanel);
}

}  // namespace
}  // namespace ui::chrome

namespace ui::chrome {
namespace {

TEST(body_layout, EnvironmentFrameSwitcherTabsAndDots) {
    Body b;
    b.model().layout.env_panel_open = true;
    b.redraw();
    auto button = b.w.bounds("env-switcher-button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size.height, 32);
    auto tab0 = b.w.bounds(platform::ui::ElementId("env-tab", 0));
    auto tab2 = b.w.bounds(platform::ui::ElementId("env-tab", 2));
    ASSERT_TRUE(tab0 && tab2);
    // The tabs share the width equally; half a unit is allowed for rounding.
    EXPECT_NEAR(tab0->size.width, tab2->size.width, 0.5f);
    EXPECT_GT(tab0->size.width, 100);
    EXPECT_FALSE(scope_tab_has_dot(b.read(), app::ScopeKind::Workspace));
    EXPECT_FALSE(scope_tab_has_dot(b.read(), app::ScopeKind::Collection));
    EXPECT_FALSE(scope_tab_has_dot(b.read(), app::ScopeKind::Folder));
    domain::variables::EnvVar off;
    off.key = "a";
    // A scope whose variables are all disabled has nothing in effect, so it gets no dot. Enabling
    // the same variable below is enough to bring it up.
    off.enabled = false;
    b.model().profile.environments.globals.variables = {off};
    EXPECT_FALSE(scope_tab_has_dot(b.read(), app::ScopeKind::Workspace));
    b.model().profile.environments.globals.variables[0].enabled = true;
    EXPECT_TRUE(scope_tab_has_dot(b.read(), app::ScopeKind::Workspace));

    // The writer folds saves that wait together, so each is counted before
    // the next press.
    int const saves = b.writer.count();
    EXPECT_TRUE(b.w.click_on(platform::ui::ElementId("env-tab", 2)));
    EXPECT_EQ(b.read().layout.env_panel_tab, domain::persistence::EnvPanelTab::global);
    int const after_first = b.writer.count();
    // At least one more save, not exactly one, as the press may lead to others.
    EXPECT_GE(after_first, saves + 1);
    // Pressing the selected tab again still saves.
    EXPECT_TRUE(b.w.click_on(platform::ui::ElementId("env-tab", 2)));
    EXPECT_GE(b.writer.count(), after_first + 1);
    EXPECT_TRUE(b.w.click_on("env-switcher-button"));
    EXPECT_TRUE(b.read().environment_switcher.open);
}

// The switcher's name, icon and chevron as drawn, the dot of a scope with
// something in effect, and a tab press that leaves a scope drops the focus
// of its variable editing while a press on the selected tab keeps it.
TEST(body_layout, EnvironmentFrameNamesDotsAndFocus) {
    using Tag = app::model::InputFieldTag;
    struct Case {
        char const* name;
        std::optional<std::string> environment;
        char const* shown;  // a prefix of the drawn name
        bool cut;
    } const cases[] = {
        {"nothing in effect", std::nullopt, "No Environment", false},
        {"a short name", "Staging", "Staging", false},
        {"a long name", std::string(120, 'L'), "LLLL", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Body b;
        b.model().layout.env_panel_open = true;
        if (c.environment) {
            // Both settings are needed: the environment in the list, and its id as the active one.
            b.model().profile.environments.environments = {{"g1", *c.environment}};
            b.model().profile.environments.active_environment_id = "g1";
        }
        b.redraw();
        auto const roles = Roles::from(b.read().themes.active_palette());
        auto const button = b.w.bounds("env-switcher-button");
        ASSERT_TRUE(button);
        pui::TextPrimitive const* name = nullptr;
        for (auto const* t : b.w.scene().all<pui::TextPrimitive>())
            if (t->text.starts_with(c.shown) && button->contains(t->origin)) name = t;
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text.ends_with("…"), c.cut);
        auto const expected = c.environment ? roles.text : roles.text_placeholder;
        ASSERT_FALSE(name->runs.empty());
        EXPECT_EQ(name->runs.front().color, expected);
        // Stays empty when no such icon is centred in the button, and the comparison below then
        // fails.
        std::optional<pui::Hsla> icon_colour;
        bool chevron_inside = false;
        for (auto const* s : b.w.scene().all<pui::SvgPrimitive>()) {
            if (s->path == "icons/variable.svg" && button->contains(s->bounds.center()))
                icon_colour = s->color;
            if (s->path == "icons/chevron-down.svg")
                chevron_inside = s->bounds.right() <= button->right() && s->bounds.left() >= button->left();
        }
        EXPECT_EQ(icon_colour, c.environment ? roles.text_accent : roles.text_placeholder);
        EXPECT_TRUE(chevron_inside) << "the chevron stays in the button";
        // The Global tab's dot follows the environment in effect.
        auto const global = b.w.bounds(pui::ElementId("env-tab", 2));
        ASSERT_TRUE(global);
        bool dot = false;
        for (auto const* q : b.w.scene().all<pui::QuadPrimitive>())
            dot = dot || (q->bounds.size.width == 5 && q->bounds.size.height == 5 &&
                          global->contains(q->bounds.center()));
        EXPECT_EQ(dot, c.environment.has_value());
    }

    Body b;
    b.model().layout.env_panel_open = true;
    b.redraw();
    auto const key = app::model::InputField(Tag::EnvVarKey, 0);
    b.model().focus_field(key);
    // The panel starts on another scope, so this press really changes the tab. The next press on
    // the same tab does not, and must keep the focus.
    ASSERT_TRUE(b.w.click_on(pui::ElementId("env-tab", 2)));
    EXPECT_FALSE(b.read().focus.focused_field) << "leaving the scope drops the key's focus";
    b.model().focus_field(key);
    ASSERT_TRUE(b.w.click_on(pui::ElementId("env-tab", 2)));
    EXPECT_EQ(b.read().focus.focused_field, key) << "the selected tab again keeps it";
}

// A strip's grip lights under the pointer without starting a drag, and stays
// lit while its own drag runs wherever the pointer goes.
TEST(body_layout, ResizeGripsLightOnHoverAndDuringTheirDrag) {
    struct Case {
        char const* strip;
        char const* other;
        DragKind kind;
    } const cases[] = {
        {"env-panel-resize", "code-panel-resize", DragKind::SidePanel},
        {"code-panel-resize", "env-panel-resize", DragKind::CodePanel},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.strip);
        Body b;
        // Both panels are open, so both strips exist and the check that the other one stays dark
        // means something.
        b.model().layout.env_panel_open = b.model().layout.code_panel_open = true;
        b.redraw();
        auto const roles = Roles::from(b.read().themes.active_palette());
        // Looks in the last drawn frame for a quad 2 wide, in the translucent accent, centred in
        // the strip. A strip that was not laid out counts as not lit.
        auto lit = [&](char const* id) {
            auto strip = b.w.bounds(id);
            if (!strip) return false;
            for (auto const* q : b.w.scene().all<pui::QuadPrimitive>())
                if (q->bounds.size.width == 2 && strip->contains(q->bounds.center()) &&
                    q->background == roles.accent_translucent)
                    return true;
            return false;
        };
        EXPECT_FALSE(lit(c.strip));
        auto const strip = *b.w.bounds(c.strip);
        pui::Point const on{strip.origin.x + 4, strip.origin.y + 100};
        b.w.mouse_move(on);
        // Hovering shows only in a new frame, so one is drawn before the grip is looked at.
        b.w.draw();
        EXPECT_TRUE(lit(c.strip));
        EXPECT_FALSE(lit(c.other));
        EXPECT_EQ(b.read().layout.drag.kind, DragKind::None) << "hovering starts no drag";
        b.w.mouse_down(on);
        EXPECT_EQ(b.read().layout.drag.kind, c.kind);
        // The pointer is taken off the strip, so from here only the running drag can keep the grip
        // lit.
        b.w.mouse_move({300, 300});
        b.redraw();
        EXPECT_TRUE(lit(c.strip)) << "lit while its drag runs";
        EXPECT_FALSE(lit(c.other));
    }
}

}  // namespace
}  // namespace ui::chrome
