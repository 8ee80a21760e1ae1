// The segmented selector of the first-run pages: a clipped frame whose n
// segments each take 1/n of its width, and the segment button itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/theme/palette.h"
#include "platform/ui/div.h"

namespace ui::onboarding {

// One segment; the caller attaches its click handler.
platform::ui::Div render_segment_button(platform::ui::ElementId id, std::string_view label,
                                        std::optional<std::string_view> icon, bool selected, bool first,
                                        bool last, app::theme::Theme const& p);

// The i-th of n cells (counted from 1) around a segment.
platform::ui::AnyElement segment_cell(std::size_t i, std::size_t n, platform::ui::AnyElement segment,
                                      app::theme::Theme const& p);

// The frame around the segments, each wrapped in its cell.
platform::ui::Div segmented_selector(platform::ui::ElementId id,
                                     std::vector<platform::ui::AnyElement> segments,
                                     app::theme::Theme const& p);

}  // namespace ui::onboarding
