// The overlay scrollbar of long lists and the code viewer: its geometry
// (`scrollbar_geometry`: an 8 px shorter track, a thumb of at least 25 px),
// the scroll sources it reads and moves (a list state, a plain scroll
// handle, or any pair of functions), and `render_scrollbar`, the 14 px strip
// that paints track and thumb and lets the thumb be dragged; window-wide
// listeners end a drag wherever the button comes up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/element.h"
#include "platform/ui/list.h"
#include "platform/ui/window.h"

namespace components {

struct ScrollbarGeometry {
    bool visible = false;
    float origin = 0;
    float viewport = 0;
    float max_offset = 0;
    float thumb_offset = 0;  // from the scrollbar's top
    float thumb_length = 0;
};

// One per scrollbar, kept by its owner.
struct ScrollbarDrag {
    std::uint32_t dragging = 0;
    float grab_offset = 0;  // pointer y minus the thumb's top when the drag began
    bool operator==(ScrollbarDrag const&) const = default;
};

// `distance` is how far the content is scrolled, positive downward.
ScrollbarGeometry scrollbar_geometry(float origin, float viewport, float max_offset, float distance);

// How far a scrolled area can go and has gone, and how to move it.
struct ScrollSource {
    // The furthest distance and the current one.
    std::function<std::pair<float, float>()> extent;
    std::function<void(float distance)> scroll_to;
};

ScrollSource list_scroll_source(platform::ui::ListState state);
ScrollSource handle_scroll_source(platform::ui::ScrollHandle handle);

ScrollbarGeometry source_geometry(platform::ui::Bounds bounds, ScrollSource const& source);
// The geometry of a list state and of a plain scroll handle in `bounds`.
ScrollbarGeometry list_scrollbar_geometry(platform::ui::Bounds bounds, platform::ui::ListState const& state);
ScrollbarGeometry scrollbar_geometry_for_handle(platform::ui::Bounds bounds,
                                                platform::ui::ScrollHandle const& handle);
// Moves the list's top so that it is `distance` px scrolled.
void set_list_scroll_offset(platform::ui::ListState const& state, float distance);
void set_scroll_handle_offset(platform::ui::ScrollHandle const& handle, float distance);

struct ScrollbarHooks {
    std::function<ScrollbarDrag(platform::ui::App&)> get;
    std::function<void(ScrollbarDrag, platform::ui::App&)> set;
    // Called with false when a drag ends outside the scrollbar; may be empty.
    std::function<void(bool, platform::ui::App&)> hover;
};

struct ScrollbarStyle {
    std::optional<platform::ui::Hsla> track;  // no track without it
    platform::ui::Hsla thumb;
    float opacity = 1;
};

// Absolutely placed at the top right of its positioned parent, 14 px wide
// and as high as it. The owner redraws after each hook call.
platform::ui::AnyElement render_scrollbar(std::string id, ScrollSource source, ScrollbarStyle style,
                                          ScrollbarHooks hooks);

}  // namespace components
