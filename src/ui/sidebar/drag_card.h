// The card drawn under the pointer while a sidebar item is dragged: the
// item's label in the interface font on the theme's overlay surface. The
// theme is copied in, so the card keeps its colours for the whole drag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/theme/palette.h"
#include "platform/ui/element.h"

namespace ui::sidebar {

// What a dragged sidebar row carries: the item's id.
struct DraggedSidebarItem {
    std::string id;
};

inline constexpr char kDragCardId[] = "sidebar-drag-card";

std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> drag_card(
    app::theme::Theme theme, std::vector<std::string> labels);

}  // namespace ui::sidebar
