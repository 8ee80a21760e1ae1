// The shared widgets: presses stopped by modal parts and menu surfaces, the
// option hover slot, the left-only press listener, icon and checkbox sizes,
// shadow alphas by appearance and ellipsised labels.
#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <optional>
#include <string>

#include "app/theme/palette.h"
#include "ui/chrome/chrome_support.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
using testing::ChromeFixture;

TEST(widgets, OverlayShadowFollowsTheAppearance) {
    auto light = Roles::from(app::theme::Theme::builtin_light());
    auto dark = Roles::from(app::theme::Theme::from_zed_theme(domain::theme::ZedTheme{}));
    auto ls = overlay_shadow(light), ds = overlay_shadow(dark);
    // Stops the test before ls[0] is read from an empty vector.
    ASSERT_EQ(ls.size(), 1u);
    // The alphas are 8-bit channel values over 255: 31 gives about 0.122 and 102 gives 0.4. One
    // channel step is about 0.004, so a tolerance of 0.001 rejects even a neighbouring value.
    EXPECT_NEAR(ls[0].color.a, 31.f / 255, 1e-3);
    EXPECT_NEAR(ds[0].color.a, 102.f / 255, 1e-3);
    EXPECT_EQ(ls[0].offset, (pui::Point{0, 10}));
    EXPECT_EQ(ls[0].blur, 30);
    EXPECT_EQ(ls[0].spread, 0);
    auto md = modal_window_shadow(true), ml = modal_window_shadow(false);
    ASSERT_EQ(md.size(), 4u);
    // The modal window's first layer is twice as strong in the dark as in the light: 0.12 against
    // 0.06.
    EXPECT_FLOAT_EQ(md[0].color.a, 0.12f);
    EXPECT_FLOAT_EQ(ml[0].color.a, 0.06f);
    EXPECT_FLOAT_EQ(ml[3].color.a, 0.04f);
}

TEST(widgets, HoverSlotSurvivesALateLeaveAndPressesAreLeftOnly) {
    ChromeFixture f;
    // Declared before the window because the row listeners hold it by reference.
    int presses = 0;
    auto w = f.open({400, 300}, [&](ViewContext const& cx) {
        // Five rows of 30 px fill 150 px of the 300 px window and 200 px of its 400 px width. That
        // leaves room to park the pointer clear of the list later on.
        auto list = pui::div().flex_col();
        for (std::size_t i = 0; i < 5; ++i)
            list.child(pui::div()
                           .id(pui::ElementId("row", static_cast<std::int64_t>(i)))
                           .w(200)
                           .h(30)
                           .on_hover(option_hover_listener(cx.entity, i))
                           .on_mouse_down(
                               pui::MouseButton::Left,
                               press_action_listener(cx.entity, [&](app::VelmorApp&, auto&) { ++presses; })));
        return std::move(list).into_any();
    });
    w.draw();
    // These listeners are called by hand because a real pointer would not give the order under
    // test: row 4 reports its enter before row 3 reports its leave.
    auto hover = option_hover_listener(f.app.downgrade(), 3);
    auto hover4 = option_hover_listener(f.app.downgrade(), 4);
    hover(true, w.window(), *f.t.app);
    hover4(true, w.window(), *f.t.app);
    // Row 3's late leave finds row 4 in the slot and must not touch it. A listener may clear the
    // slot just when the slot still holds its own index.
    hover(false, w.window(), *f.t.app);
    EXPECT_EQ(f.read().transient.hovered_option, 4u);
    hover4(false, w.window(), *f.t.app);
    EXPECT_FALSE(f.read().transient.hovered_option);
    // Entering and leaving by the pointer.
    w.mouse_move(*w.center(pui::ElementId("row", 1)));
    EXPECT_EQ(f.read().transient.hovered_option, 1u);
    // This point is right of the 200 px rows and below the last of them, so row 1 gets a leave
    // with no other row entered.
    w.mouse_move({390, 290});
    EXPECT_FALSE(f.read().transient.hovered_option);

    auto row = *w.center(pui::ElementId("row", 2));
    // The right and middle presses go first, so a count of 0 shows that neither got through. The
    // left press on the same point then proves that the row was there to be hit.
    w.click(row, pui::MouseButton::Right);
    w.click(row, pui::MouseButton::Middle);
    EXPECT_EQ(presses, 0);
    w.click(row);
    EXPECT_EQ(presses, 1);
}

TEST(widgets, ModalPartsAndMenuSurfaceStopPresses) {
    ChromeFixture f;
    // Counts the left presses that reach the root, beneath the menu surface, the backdrop and the
    // modal window.
    int below = 0;
    // The menu holder covers x 10 to 210 and y 400 to 500, and the backdrop is confined to the top
    // 300 px. This leaves the bottom right corner free for the control press at the end. The
    // 300-letter title and the 400-letter message are far too long for the window, so they have to
    // be cut.
    auto w = f.open({800, 600}, [&](ViewContext const& cx) {
        return pui::div()
            .size_full()
            .relative_position()
            .on_mouse_down(pui::MouseButton::Left, [&](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(pui::div()
                       .id("menu-holder")
                       .absolute()
                       .top(400)
                       .left(10)
                       .w(200)
                       .h(100)
                       .child(render_menu_surface(cx.roles).id("surface").child(pui::div().h(60))))
            .child(pui::div().absolute().top(0).left(0).w(800).h(300).child(
                render_modal_backdrop("import-overlay", cx.roles)))
            .child(render_modal_window("import-window", cx.roles)
                       .child(render_modal_header(std::string(300, 'T'), "sub", cx.roles))
                       .child(render_loader_strip(std::string(400, 'm'), 1, false, cx.roles)))
            .into_any();
    });
    w.draw();
    auto window = w.bounds("import-window");
    ASSERT_TRUE(window);
    // 34 * 16 is 544 px, a width that the overlong title and message must not stretch.
    EXPECT_EQ(window->size.width, 34 * 16);
    auto header_title = w.bounds("modal-header");
    ASSERT_TRUE(header_title);
    EXPECT_LE(header_title->size.width, window->size.width);
    auto message = w.bounds("loader-message");
    ASSERT_TRUE(message);
    // Right edges are compared here, not widths, since the message may start some way into the
    // window and still run out of it.
    EXPECT_LE(message->right(), window->right());
    auto surface = w.bounds("surface");
    ASSERT_TRUE(surface);
    // The holder is 200 px wide, so 180 shows that the surface does not simply fill its parent.
    EXPECT_EQ(surface->size.width, 180);
    // The id is streamed into the failure text because the three presses share one line.
    for (auto id : {"import-window", "import-overlay", "surface"}) EXPECT_TRUE(w.click_on(id)) << id;
    EXPECT_EQ(below, 0);
    // The control press: it lands on none of the three parts, so the root's handler must run.
    // Without it, a handler that never fired would also leave the count at 0.
    w.click({700, 550});
    EXPECT_EQ(below, 1);
}

TEST(widgets, CheckboxAndIconSizes) {
    ChromeFixture f;
    // The row is 30 px wide but its children ask for 16 + 200 + 20 = 236 px. Flex layout would
    // squeeze anything allowed to shrink, so the sizes below hold when the icon and the checkbox
    // refuse to.
    auto w = f.open({400, 300}, [&](ViewContext const& cx) {
        return pui::div()
            .w(30)
            .flex_row()
            .child(pui::div().id("icon-box").flex_row().child(icon("icons/zed/check.svg", 16, cx.roles.text)))
            .child(pui::div().w(200).h(10))
            .child(render_checkbox(CheckState::Checked, true, cx.roles))
            .into_any();
    });
    w.draw();
    // The icon is measured through a wrapper with an id, because bounds are looked up by id. The
    // wrapper is as wide as the icon inside it.
    auto icon_box = w.bounds("icon-box");
    ASSERT_TRUE(icon_box);
    EXPECT_EQ(icon_box->size.width, 16);
    // The checkbox takes 20 px in the row, while the box drawn inside it is 16 px.
    EXPECT_EQ(w.bounds("checkbox")->size.width, 20);
    EXPECT_EQ(w.bounds("checkbox-box")->size.width, 16);
}

// Each spinner turns a quarter in a quarter of its period, or stands still
// with animations off; size and colour tell the two apart.
TEST(widgets, SpinnersTurnAtTheirOwnPace) {
    using namespace std::chrono_literals;
    // A quarter of 500 ms means a full turn in 2 s for the loader; 200 ms means 0.8 s for the
    // accent spinner. The still cases advance the clock by the same amount and expect no turn.
    struct Case {
        char const* name;
        bool accent, animate;
        std::chrono::milliseconds quarter;
        float size;
    } const cases[] = {
        {"loader, animated", false, true, 500ms, 14},
        {"loader, still", false, false, 500ms, 14},
        {"accent, animated", true, true, 200ms, 13},
        {"accent, still", true, false, 200ms, 13},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ChromeFixture f;
        // Filled in while the view is built, where the roles are at hand, and so valid once turn()
        // has drawn.
        Hsla expected_colour{};
        auto w = f.open({200, 100}, [&](ViewContext const& cx) {
            expected_colour = c.accent ? cx.roles.text_accent : cx.roles.text_placeholder;
            return pui::div()
                .child(c.accent ? render_accent_spinner(pui::ElementId("spin", 1), c.animate, cx.roles)
                                : render_spinner("spin", 1, c.animate, cx.roles))
                .into_any();
        });
        // Draws a fresh frame, checks its single icon and returns the icon's angle. The refresh
        // comes first because nothing in the model has changed between the two calls.
        auto turn = [&] {
            w.window().refresh();
            w.draw();
            auto icons = w.scene().all<pui::SvgPrimitive>();
            EXPECT_EQ(icons.size(), 1u);
            // An ASSERT cannot be used in a lambda that returns a value, so an empty scene is
            // reported by the EXPECT above and left here, before icons[0] is read.
            if (icons.empty()) return -1.f;
            EXPECT_EQ(icons[0]->path, "icons/loader-circle.svg");
            EXPECT_EQ(icons[0]->bounds.size.width, c.size);
            EXPECT_EQ(icons[0]->color, expected_colour);
            return icons[0]->rotation;
        };
        float const first = turn();
        // The fixture's clock is moved by hand, so the test neither sleeps nor depends on the
        // machine's speed.
        f.t.advance_clock(c.quarter);
        float const later = turn();
        // A quarter turn is pi / 2, about 1.571 radians. Taking the difference leaves the starting
        // angle open.
        EXPECT_NEAR(later - first, c.animate ? std::numbers::pi_v<float> / 2 : 0.f, 1e-3);
    }
}

// The code field box's border follows the focus at once; the field inside
// is 12 px JetBrains Mono whatever its usual style.
TEST(widgets, CodeFieldBoxFollowsTheFocus) {
    ChromeFixture f;
    auto const field = app::model::InputField(app::model::InputFieldTag::GitRemoteUrl);
    auto w = f.open({400, 100}, [&](ViewContext const& cx) {
        return pui::div()
            .w(300)
            .flex_col()
            .child(render_code_field_box(cx, field, "https://x", "url"))
            .into_any();
    });
    auto const roles = Roles::from(f.read().themes.active_palette());
    // Redraws and finds the box by its size, 300 by 28 px, since the quads in the scene are not
    // looked up by id. If no quad fits, the result is empty and compares unequal to any colour.
    auto border = [&] {
        w.window().refresh();
        w.draw();
        std::optional<Hsla> out;
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (q->bounds.size.height == 28 && q->bounds.size.width == 300) out = q->border_color;
        return out;
    };
    EXPECT_EQ(border(), roles.border);
    f.model().focus_field(field);
    // The focus was set straight on the model, so the app is told of the change before the next
    // draw.
    f.t.app->notify(f.app.id());
    EXPECT_EQ(border(), roles.border_focused);
    // The focus moves to another field instead of being dropped. A box that lit up whenever some
    // field had the focus would fail here.
    f.model().focus_field(app::model::InputField(app::model::InputFieldTag::Url));
    f.t.app->notify(f.app.id());
    EXPECT_EQ(border(), roles.border);
    // Points into the scene of the last draw, so it must be used before the window is drawn again.
    pui::TextPrimitive const* text = nullptr;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == "https://x") text = t;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->line.font_size, 12);
    // Calling front() on an empty list is undefined, so the test stops here if there are no runs.
    ASSERT_FALSE(text->runs.empty());
    EXPECT_EQ(text->runs.front().font.family, "JetBrains Mono");
}

// Each state's mark and colours, and the hover that only an enabled box shows.
TEST(widgets, CheckboxStatesAndTheirHover) {
    struct Case {
        CheckState state;
        bool disabled;
        char const* icon;  // none for an unchecked box
    } const cases[] = {
        {CheckState::Unchecked, false, nullptr},
        {CheckState::Mixed, false, "icons/zed/dash.svg"},
        {CheckState::Checked, false, "icons/zed/check.svg"},
        {CheckState::Checked, true, "icons/zed/check.svg"},
        {CheckState::Mixed, true, "icons/zed/dash.svg"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + (c.disabled ? " disabled" : ""));
        ChromeFixture f;
        auto w = f.open({200, 100}, [&](ViewContext const& cx) {
            return pui::div().child(render_checkbox(c.state, c.disabled, cx.roles)).into_any();
        });
        w.draw();
        auto const roles = Roles::from(f.read().themes.active_palette());
        auto const box = *w.bounds("checkbox-box");
        // Finds the quad whose bounds equal the box's and returns a copy, which does not depend on
        // the scene it came from.
        auto quad = [&]() -> std::optional<pui::QuadPrimitive> {
            for (auto const* q : w.scene().all<pui::QuadPrimitive>())
                if (q->bounds == box) return *q;
            return std::nullopt;
        };
        auto before = quad();
        ASSERT_TRUE(before);
        // A disabled box is filled with the element background at 0.6 opacity, an enabled one with
        // the editor background.
        EXPECT_EQ(before->background,
                  c.disabled ? roles.element_background.opacity(0.6f) : roles.editor_background);
        EXPECT_EQ(before->border_color, c.disabled ? roles.border_variant : roles.border);
        auto const icons = w.scene().all<pui::SvgPrimitive>();
        if (!c.icon) {
            EXPECT_TRUE(icons.empty());
        } else {
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0]->path, c.icon);
            EXPECT_EQ(icons[0]->color, c.disabled ? roles.text_disabled : roles.text_accent);
        }
        // The scene holds the last drawn frame, so the hover border can be read after another draw
        // and not before.
        w.mouse_move(w.bounds("checkbox")->center());
        w.draw();
        auto after = quad();
        ASSERT_TRUE(after);
        // On an enabled box the hover fades the border to 0.7 opacity. A disabled box must keep
        // the border it had before the pointer came.
        EXPECT_EQ(after->border_color, c.disabled ? roles.border_variant : roles.border.opacity(0.7f));
    }
}

}  // namespace
}  // namespace ui::chrome
