// The animation state of the window (`Animations`): named one-shot
// animations, hover highlights, row switches, the tab underlines with the
// bounds they slide to, and the panel and scrollbar fades. Read by the views
// at the frame's instant; never saved.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/tweens.h"
#include "components/tween.h"

namespace app::model {

inline constexpr std::size_t kRequestSectionCount = 8;
inline constexpr std::size_t kResponseTabCount = 5;

struct StripBounds {
    float x = 0;
    float width = 0;
    bool recorded = false;
};

struct Animations {
    std::map<std::string, shell::BackTween, std::less<>> named;
    std::map<std::string, shell::QuickTween, std::less<>> hover;
    std::optional<std::string> hovered;
    shell::QuickTween window_hover;
    // "<tab id>:param:<row>" and "<tab id>:header:<row>".
    std::map<std::string, shell::QuickTween, std::less<>> rows;

    // The request tabs; the editor keeps their hover highlight and underline.
    std::array<StripBounds, kRequestSectionCount> section_bounds{};
    std::array<StripBounds, kResponseTabCount> response_tab_bounds{};
    components::IndicatorTween response_tab_indicator;
    // The sync form's modes (connect, create), filled while it is laid out,
    // left edges relative to the switch's own (`two_strip_origin`).
    std::array<StripBounds, 2> two_strip{};
    float two_strip_origin = 0;
    shell::SlideIndicator sync_form_indicator;
    // The sidebar views (history, collections, project).
    std::array<StripBounds, 3> three_strip{};
    shell::SlideIndicator sidebar_view_indicator;

    std::array<components::ScalarTween, 4> panel_fades{};
    std::vector<components::ScalarTween> scrollbar_fades;
};

// Stores the bounds of strip entry i; true unless it was recorded with the
// same x and width already. An index past the strip changes nothing.
template <std::size_t N>
bool record_strip_bounds(std::array<StripBounds, N>& strip, std::size_t i, float x, float width) {
    if (i >= N) return false;
    auto& b = strip[i];
    if (b.recorded && b.x == x && b.width == width) return false;
    b = {x, width, true};
    return true;
}

// Moves the indicator toward slot i when the slot was measured; a missing
// slot leaves it as it is.
template <std::size_t N, class Indicator>
void retarget_to_slot(std::array<StripBounds, N> const& strip, Indicator& indicator, std::size_t i,
                      components::Instant now) {
    if (i >= N || !strip[i].recorded) return;
    indicator.retarget({strip[i].x, strip[i].width, 1}, now);
}

}  // namespace app::model
