// The segmented switcher: labels in ASCII upper case, compact items, the
// colours of chosen, other and hovered items, presses by button, and the
// probes that report item places relative to the frame.
#include "ui/widgets/segmented_switcher.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using platform::ui::ElementId;
using widgets::SegmentedItem;
using widgets::SegmentedStyle;
using widgets::SegmentedTrack;

// What the caller's part of the model would hold.
struct Track {
    float origin = -1;
    std::array<std::pair<float, float>, 3> bounds{};
    int presses[3] = {};
    int changes = 0;
};

struct SwitchHost : Host {
    std::shared_ptr<Track> track = std::make_shared<Track>();
    SegmentedStyle style{180.f, 3, 22, 11, false};
    std::vector<std::string> labels{"Connect", "Create"};
    std::vector<std::optional<std::string>> icons;
    int chosen = 0;
    float margin = 0;

    SwitchHost()
        : Host([this](VelmorApp const&, app::theme::Theme const& p, ViewCx const& cx) {
              SegmentedTrack t;
              auto s = track;
              t.read_origin = [s](VelmorApp const&) { return s->origin; };
              t.write_origin = [s](VelmorApp&, float x) { s->origin = x; };
              t.record_bounds = [s](VelmorApp&, int i, float left, float width) {
                  auto& b = s->bounds[static_cast<std::size_t>(i)];
                  if (b == std::pair{left, width}) return false;
                  b = {left, width};
                  ++s->changes;
                  return true;
              };
              t.indicator_left = s->bounds[static_cast<std::size_t>(chosen)].first;
              t.indicator_width = s->bounds[static_cast<std::size_t>(chosen)].second;
              t.indicator_opacity = 1;
              std::vector<SegmentedItem> items;
              for (std::size_t i = 0; i < labels.size(); ++i) {
                  SegmentedItem item;
                  item.label = labels[i];
                  item.index = static_cast<int>(i);
                  item.chosen = static_cast<int>(i) == chosen;
                  if (i < icons.size()) item.icon = icons[i];
                  item.action = [s, i](VelmorApp&, platform::ui::Context<VelmorApp>&) { ++s->presses[i]; };
                  items.push_back(std::move(item));
              }
              return platform::ui::div()
                  .flex_row()
                  .pl(margin)
                  .child(widgets::render_segmented_switcher(style, t, std::move(items), p, cx.app))
                  .into_any();
          }) {}
    platform::ui::Hsla color_of(std::string_view label) {
        auto const* t = text_with(label);
        return t && !t->runs.empty() ? t->runs.front().color : platform::ui::Hsla{};
    }
};

TEST(segmented_switcher, LabelsAreAsciiUpperCase) {
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {{"Connect", "CONNECT"}, {"créer 2", "CRéER 2"}, {"", ""}, {"ÄbC", "ÄBC"}};
    for (auto const& c : cases) EXPECT_EQ(widgets::ascii_upper(c.in), c.out) << c.in;

    SwitchHost h;
    h.draw();
    EXPECT_TRUE(h.painted("CONNECT"));
    EXPECT_TRUE(h.painted("CREATE"));
    EXPECT_FALSE(h.painted("Connect"));
}

TEST(segmented_switcher, CompactShowsOnlyTheChosenLabel) {
    SwitchHost h;
    h.style = {std::nullopt, 4, 26, 12, true};
    h.labels = {"Collections", "Environments", ""};
    h.chosen = 1;
    h.draw();
    EXPECT_FALSE(h.painted("COLLECTIONS"));
    EXPECT_TRUE(h.painted("ENVIRONMENTS"));
    // An item without icon and label is still a pill of the item height.
    auto empty = h.bounds(ElementId("segment", 2));
    ASSERT_TRUE(empty);
    EXPECT_FLOAT_EQ(empty->size.height, 26);
}

// A long label takes the room a short one leaves: in a frame too narrow for
// two equal shares both labels still show whole.
TEST(segmented_switcher, ItemsShareTheFrameByTheirLabels) {
    SwitchHost h;
    h.style = {120.f, 3, 22, 11, false};
    h.labels = {"A", "Environments"};
    h.draw();
    EXPECT_TRUE(h.painted("ENVIRONMENTS"));
    auto const* long_label = h.text_with("ENVIRONMENTS");
    ASSERT_TRUE(long_label);
    EXPECT_LE(long_label->origin.x + long_label->line.width, long_label->clip.right() + 0.01f);
    EXPECT_TRUE(h.painted("A"));
}

TEST(segmented_switcher, ChosenHoveredAndOtherColours) {
    SwitchHost h;
    h.draw();
    auto palette = h.model().themes.active_palette();
    auto text = hsla(palette.text), muted = hsla(palette.text_placeholder);
    EXPECT_EQ(h.color_of("CONNECT"), text);
    EXPECT_EQ(h.color_of("CREATE"), muted);
    h.win->mouse_move(*h.win->center(ElementId("segment", 1)));
    h.draw();
    EXPECT_EQ(h.color_of("CREATE"), text);
    h.win->mouse_move(*h.win->center(ElementId("segment", 0)));
    h.draw();
    EXPECT_EQ(h.color_of("CONNECT"), text);
    EXPECT_EQ(h.color_of("CREATE"), muted);
}

TEST(segmented_switcher, OnlyLeftPressesRunTheAction) {
    SwitchHost h;
    h.draw();
    auto at = *h.win->center(ElementId("segment", 1));
    h.win->mouse_down(at, platform::ui::MouseButton::Right);
    h.t.run_until_parked();
    EXPECT_EQ(h.track->presses[1], 0);
    h.win->mouse_down(at);
    h.t.run_until_parked();
    EXPECT_EQ(h.track->presses[1], 1);
    EXPECT_EQ(h.track->presses[0], 0);
}

TEST(segmented_switcher, ProbesReportPlacesRelativeToTheFrame) {
    SwitchHost h;
    h.draw();
    auto first = *h.bounds(ElementId("segment", 0));
    auto second = *h.bounds(ElementId("segment", 1));
    // The origin is the frame's inner edge, where absolute children start.
    EXPECT_FLOAT_EQ(h.track->origin, 1);
    // 180 wide less a 1 px border and 3 px padding each side and the 2 px
    // gap: each item its label (7 and 6 characters of 5.5 px) and an equal
    // share of the rest.
    EXPECT_FLOAT_EQ(first.size.width + second.size.width, 170);
    EXPECT_FLOAT_EQ(first.size.width - second.size.width, 5.5f);
    EXPECT_FLOAT_EQ(h.track->bounds[0].first, first.left() - 1);
    EXPECT_FLOAT_EQ(h.track->bounds[0].second, first.size.width);
    EXPECT_FLOAT_EQ(h.track->bounds[1].first, 3 + first.size.width + 2);
    int settled = h.track->changes;
    h.draw();
    EXPECT_EQ(h.track->changes, settled);

    // Laid out elsewhere, the relative places stay and the origin moves.
    h.margin = 50;
    h.chosen = 1;
    h.draw();
    EXPECT_FLOAT_EQ(h.track->origin, 51);
    EXPECT_FLOAT_EQ(h.track->bounds[1].first, 3 + first.size.width + 2);
    // The indicator sits under the chosen item, inset by the padding.
    auto chosen = *h.bounds(ElementId("segment", 1));
    auto indicator = h.quads_of(second.size.width, 22);
    ASSERT_FALSE(indicator.empty());
    EXPECT_FLOAT_EQ(indicator.front()->bounds.left(), chosen.left());
    EXPECT_FLOAT_EQ(indicator.front()->bounds.top(), chosen.top());
}

}  // namespace
}  // namespace ui::testing
