// A row of equal pill-shaped choices in a rounded frame with a highlight
// under the chosen one (`render_segmented_switcher`). The switcher keeps
// nothing: it reports where its frame and items were laid out through the
// caller's hooks and draws the highlight where the caller's model says.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"

namespace ui::widgets {

struct SegmentedStyle {
    // A fixed frame width; none lets the frame take the free width.
    std::optional<float> width;
    float padding = 4;
    float item_height = 26;
    float font_size = 12;
    // Only the chosen item shows its label.
    bool compact = false;
    // A press on an item goes no further, so that what lies behind the
    // switcher (the root's reset of open menus) does not see it.
    bool stop_press = false;
};

struct SegmentedItem {
    std::string label;
    std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)> action;
    std::optional<std::string> icon;
    int index = 0;
    bool chosen = false;
};

struct SegmentedTrack {
    // Where slot lefts are counted from; none: the frame's own edge.
    std::function<float(app::VelmorApp const&)> read_origin;
    std::function<void(app::VelmorApp&, float)> write_origin;
    // (index, left relative to the origin, width); whether anything changed.
    std::function<bool(app::VelmorApp&, int, float, float)> record_bounds;
    float indicator_left = 0;
    float indicator_width = 0;
    float indicator_opacity = 0;
};

// The highlight where the slide stands at `now`; before the upkeep has aimed
// it, on the chosen slot when that was measured, else hidden.
template <class Slide, class Slot>
void place_indicator(SegmentedTrack& track, Slide const& slide, Slot const* chosen, components::Instant now) {
    if (slide.initialised) {
        auto const at = slide.value_at(now);
        track.indicator_left = at.x;
        track.indicator_width = at.width;
        track.indicator_opacity = at.opacity;
    } else if (chosen && chosen->recorded) {
        track.indicator_left = chosen->x;
        track.indicator_width = chosen->width;
        track.indicator_opacity = 1;
    }
}

platform::ui::Div render_segmented_switcher(SegmentedStyle const& style, SegmentedTrack const& track,
                                            std::vector<SegmentedItem> items,
                                            app::theme::Theme const& palette,
                                            platform::ui::WeakEntity<app::VelmorApp> app);

// The ASCII letters a to z in upper case; every other byte as it is.
std::string ascii_upper(std::string_view text);

}  // namespace ui::widgets
