// The text labels of the first-run pages: a 14 px heading and a 12 px small
// label, each in a given colour.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/elements.h"

namespace ui::onboarding {

platform::ui::Text render_heading_label(std::string_view text, platform::ui::Hsla colour);
platform::ui::Text render_small_label(std::string_view text, platform::ui::Hsla colour);
platform::ui::Text render_small_label_owned(std::string text, platform::ui::Hsla colour);

}  // namespace ui::onboarding
