// The lines of the sidebar's drag preview card (`drag_preview_lines`): one
// text element per label of the dragged item, in the preview's text size
// and colour, in order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/element.h"

namespace components {

std::vector<platform::ui::AnyElement> drag_preview_lines(std::span<std::string const> labels, float text_size,
                                                         platform::ui::Rgba color);

}  // namespace components
