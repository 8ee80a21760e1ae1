// The request editor's small widgets: note cell widths and the notes switch,
// the toggle row's knob and colours over its animation, the setting rows'
// sizes, and the OAuth 2.0 extra-parameter pills.
#include "ui/widgets/small_widgets.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/fields/fields_support.h"
#include "ui/fields/row_cells.h"

namespace ui::testing {
namespace {

using platform::ui::ElementId;
using namespace std::chrono_literals;

// Widths come from (characters × 7.2 + 22) / 0.95, held between 120 and 280. Twenty characters
// give 166 / 0.95 = 174.74; 33 give 273.26; 34 would give 280.84 and stop at 280; the empty note
// would give about 23 and is raised to 120.
TEST(fields_small_widgets, NoteWidthsFollowCharacters) {
    std::string three_byte;
    // 25 characters in 75 bytes. Counted as characters they give 202 / 0.95 = 212.63; counted as
    // bytes they would hit the 280 limit, so this case tells the two apart.
    for (int i = 0; i < 25; ++i) three_byte += "\xE2\x82\xAC";
    struct Case {
        std::string text;
        float width;
    } const cases[] = {
        {"", 120},
        {std::string(20, 'n'), 174.74f},
        {std::string(33, 'n'), 273.26f},
        {std::string(34, 'n'), 280},
        {std::string(90, 'n'), 280},
        {three_byte, (25 * 7.2f + 22) / 0.95f},
    };
    for (auto const& c : cases) EXPECT_NEAR(widgets::note_cell_width(c.text), c.width, 0.01f) << c.text;
}

// One host is drawn with the setting off and then on, so the cell has to follow the setting at
// each draw.
TEST(fields_small_widgets, NoteCellOnlyWhileNotesAreShown) {
    Host h([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
        return platform::ui::div()
            .flex_row()
            .child(widgets::render_kv_note_cell(a, InputField(Tag::ParamDesc, 0), "the user's id", p, cx))
            .into_any();
    });
    h.with([](VelmorApp& v) { v.settings.show_kv_notes = false; });
    h.draw();
    // With notes off the field is absent altogether, not merely drawn empty or narrow.
    EXPECT_FALSE(h.bounds(ElementId("field", 11000)));
    EXPECT_FALSE(h.painted("the user's id"));

    h.with([](VelmorApp& v) { v.settings.show_kv_notes = true; });
    h.draw();
    auto b = h.bounds(ElementId("field", 11000));
    ASSERT_TRUE(b);
    // The note has 13 characters, so (93.6 + 22) / 0.95 = 121.68, just above the minimum. A
    // shorter text would fail the check against 120 below.
    EXPECT_NEAR(b->size.width, widgets::note_cell_width("the user's id"), 0.01f);
    EXPECT_GT(b->size.width, 120);
    EXPECT_GE(b->size.height, 26);
    EXPECT_TRUE(h.painted("the user's id"));
}

// Draws a toggle row above a numeric row. The lambda captures this before the setting member is
// constructed, so it may run only once the host is complete, and the host must stay at its
// address.
struct ToggleHost : Host {
    std::shared_ptr<bool> setting = std::make_shared<bool>(false);
    ToggleHost()
        : Host([this](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              // The row's callbacks hold their own share of the flag, so they do not reach through
              // the host.
              auto s = setting;
              return platform::ui::div()
                  .flex_col()
                  .child(widgets::render_toggle_switch_row(
                      "request-follow-redirects", "follow-knob", "Follow redirects", *s, a, p, cx,
                      [s](VelmorApp&) { *s = !*s; }, [s](VelmorApp const&) { return *s; }))
                  .child(widgets::render_numeric_setting_row("Timeout", Tag::SettingsTimeout, "30", a, p, cx))
                  .into_any();
          }) {}
    // The knob's offset from its start position.
    float knob() {
        auto track = *bounds(ElementId("request-follow-redirects", 0));
        // The knob is found by its size alone, 12 by 12, and the first match counts. With no match
        // the result is -1, which no expected offset comes near.
        for (auto const* q : quads_of(12, 12)) return q->bounds.left() - (track.left() + 1 + 2);
        return -1;
    }
    platform::ui::QuadPrimitive const* track_quad() {
        auto const q = quads_of(32, 20);
        return q.empty() ? nullptr : q.front();
    }
};

// Travel is the 32 px track less 3 px at each end and the 12 px knob: 32 - 6 - 12 = 14.
TEST(fields_small_widgets, ToggleKnobOvershootsAndColoursClamp) {
    ToggleHost h;
    h.draw();
    // Never animated: the end state at once.
    EXPECT_NEAR(h.knob(), 0, 0.01f);
    auto const palette = h.model().themes.active_palette();
    ASSERT_NE(h.track_quad(), nullptr);
    EXPECT_EQ(h.track_quad()->background, hsla(palette.element_hover));

    // A right press does nothing.
    auto at = *h.win->center(ElementId("request-follow-redirects", 0));
    h.win->mouse_down(at, platform::ui::MouseButton::Right);
    h.t.run_until_parked();
    EXPECT_FALSE(*h.setting);

    h.win->mouse_down(at);
    h.t.run_until_parked();
    EXPECT_TRUE(*h.setting);
    float peak = 0;
    // Steps of 4 ms through 320 ms, fine enough for the sampled peak to land within 0.02 px of the
    // true one.
    for (int ms = 0; ms <= 320; ms += 4) {
        // One frame at this instant; parking would let the clock run on.
        h.win->window().refresh();
        h.win->draw();
        peak = std::max(peak, h.knob());
        // Only frames past the resting offset are checked here, where an unclamped blend would run
        // beyond the accent colour.
        if (h.knob() > 14) {
            auto accent = palette.accent;
            accent.a = 0.45f;
            // Past the end the colours stay at their end values.
            auto got = h.track_quad()->background.to_rgba();
            EXPECT_NEAR(got.r, accent.r, 1e-4);
            EXPECT_NEAR(got.a, accent.a, 1e-4);
        }
        h.t.advance_clock(4ms);
    }
    // The peak is 14 × 1.07 = 14.98, an overshoot of 7 percent.
    EXPECT_NEAR(peak, 14.98f, 0.02f);
    h.draw();
    EXPECT_NEAR(h.knob(), 14, 0.01f);
}

TEST(fields_small_widgets, SettingRowSizes) {
    ToggleHost h;
    h.draw();
    auto field = h.bounds(ElementId("field", 16));
    ASSERT_TRUE(field);
    EXPECT_FLOAT_EQ(field->size.width, 72);
    EXPECT_FLOAT_EQ(field->size.height, 32);
    auto track = *h.bounds(ElementId("request-follow-redirects", 0));
    // The 140 px label cell and a 12 px gap.
    EXPECT_FLOAT_EQ(track.left() - field->left(), 0);
    EXPECT_FLOAT_EQ(field->left(), 152);
    EXPECT_TRUE(h.painted("Follow redirects"));
}

// The press functions are called directly on the model, so the host draws only an empty box.
TEST(fields_small_widgets, OAuthParamPills) {
    Host h([](VelmorApp const&, app::theme::Theme const&, ViewCx const&) {
        return platform::ui::div().into_any();
    });
    h.with([](VelmorApp& v) {
        auto& params = v.tabs.tabs.front().request.auth.oauth2->params;
        params.assign(3, {});
        // A stage set beforehand shows that changing the placement of a row keeps its other
        // values.
        params[2].stage = domain::auth::OAuth2ParamStage::refresh;
        v.code_copied = true;
    });
    auto weak = h.app.downgrade();
    platform::ui::MouseDownEvent left, right;
    right.button = platform::ui::MouseButton::Right;
    // This refers to the live list, so each check below sees the model after the press without
    // fetching it again.
    auto const& params = h.model().tabs.tabs.front().request.auth.oauth2->params;

    widgets::oauth2_placement_press(weak, 2, 0, right, *h.t.app);
    EXPECT_EQ(params[2].placement, domain::auth::OAuth2ParamPlacement::body);
    // The right press leaves the copied flag set; the left press below clears it along with
    // changing the placement.
    EXPECT_TRUE(h.model().code_copied);

    widgets::oauth2_placement_press(weak, 2, 1, left, *h.t.app);
    EXPECT_EQ(params[2].placement, domain::auth::OAuth2ParamPlacement::query);
    EXPECT_EQ(params[2].stage, domain::auth::OAuth2ParamStage::refresh);
    EXPECT_TRUE(params[2].enabled);
    EXPECT_FALSE(h.model().code_copied);

    // Two presses in a row, since the pill flips the value: off first, then on again.
    widgets::oauth2_enabled_press(weak, 1, left, *h.t.app);
    EXPECT_FALSE(params[1].enabled);
    widgets::oauth2_enabled_press(weak, 1, left, *h.t.app);
    EXPECT_TRUE(params[1].enabled);

    // A row past the end changes nothing.
    widgets::oauth2_placement_press(weak, 7, 0, left, *h.t.app);
    EXPECT_EQ(params.size(), 3u);
}

}  // namespace
}  // namespace ui::testing
