/*
 * Reads a scroll source's furthest and current distance, turns them into a thumb position, and
 * turns a dragged thumb back into a distance for the same source. The rendered strip asks the
 * source in prepaint, for its mouse listeners, and again in paint. Drag state lives with the owner
 * and is reached through the hooks. Distances are positive downward throughout; scroll handles use
 * the opposite sign and are converted at the edges.
 */
#include "components/scrollbars.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace components {

namespace pui = platform::ui;

namespace {

// The bar sits `kInset` from the right edge, so the 14 px strip leaves 4 px on each side of its 6
// px bar.
constexpr float kWidth = 14;
constexpr float kInset = 4;
constexpr float kBar = 6;
constexpr float kMinThumb = 25;

float at_least_zero(float v) { return v > 0 ? v : 0; }

// Heights of the list's items: measured ones, the others at the mean of
// those measured (nothing measured yet counts as 0).
float list_height_before(pui::ListState const& state, std::size_t end) {
    auto const& heights = state.state().heights;
    float measured = 0;
    std::size_t n = 0;
    for (auto const& h : heights)
        if (h) measured += *h, ++n;
    // Heights of 20, unmeasured and 40 have a mean of 30 and so add up to 90. The estimate shifts
    // as more items are measured.
    float const mean = n ? measured / static_cast<float>(n) : 0;
    float sum = 0;
    for (std::size_t i = 0; i < end && i < heights.size(); ++i) sum += heights[i].value_or(mean);
    return sum;
}

}  // namespace

// For a viewport of 100, a furthest offset of 300 and a distance of 150, the track is 92 and the
// thumb would be 23, so it becomes 25. That leaves 67 to travel, and half of it plus the inset
// puts the thumb at 37.5.
ScrollbarGeometry scrollbar_geometry(float origin, float viewport, float max_offset, float distance) {
    ScrollbarGeometry g;
    // NaN fails every comparison and so reads as no scrollbar.
    if (!(viewport > 0) || !(max_offset > 0)) return g;
    float const track = at_least_zero(viewport - 2 * kInset);
    if (!(track > 0)) return g;
    float thumb = viewport / (viewport + max_offset) * track;
    if (!(thumb > kMinThumb)) thumb = kMinThumb;
    // In a very short viewport the minimum can exceed the track; the thumb then fills it and has
    // no travel.
    thumb = std::min(thumb, track);
    float const travel = at_least_zero(track - thumb);
    // Clamping would let NaN through, so it is replaced by 0 first; overscroll at either end is
    // held to the range.
    float const d = std::clamp(std::isnan(distance) ? 0.f : distance, 0.f, max_offset);
    float const ratio = std::clamp(d / max_offset, 0.f, 1.f);
    g.visible = true;
    g.origin = origin;
    g.viewport = viewport;
    g.max_offset = max_offset;
    g.thumb_offset = kInset + ratio * travel;
    g.thumb_length = thumb;
    return g;
}

// Both functions hold their own copy of the state and measure on each call, so the extent follows
// the list as it changes.
ScrollSource list_scroll_source(pui::ListState state) {
    return {[state] {
                auto const& s = state.state();
                float const content = list_height_before(state, state.item_count());
                float const max = at_least_zero(content - s.bounds.size.height);
                auto top = state.logical_scroll_top();
                return std::pair{max, list_height_before(state, top.item) + top.offset_in_item};
            },
            [state](float distance) { set_list_scroll_offset(state, distance); }};
}

ScrollSource handle_scroll_source(pui::ScrollHandle handle) {
    return {[handle] {
                // The handle's offset is negative when scrolled down, hence the sign change here
                // and in `set_scroll_handle_offset`.
                return std::pair{handle.max_offset().height, -handle.offset().y};
            },
            [handle](float distance) { set_scroll_handle_offset(handle, distance); }};
}

ScrollbarGeometry source_geometry(pui::Bounds b, ScrollSource const& source) {
    auto [max, distance] = source.extent();
    return scrollbar_geometry(b.top(), b.size.height, max, distance);
}

ScrollbarGeometry list_scrollbar_geometry(pui::Bounds b, pui::ListState const& state) {
    return source_geometry(b, list_scroll_source(state));
}

ScrollbarGeometry scrollbar_geometry_for_handle(pui::Bounds b, pui::ScrollHandle const& handle) {
    return source_geometry(b, handle_scroll_source(handle));
}

void set_list_scroll_offset(pui::ListState const& state, float distance) {
    auto const& heights = state.state().heights;
    // Unmeasured items count at the mean in the total, so dividing by the full count gives that
    // same mean. The walk below then agrees with `list_height_before`.
    float const mean = heights.empty() ? 0 : list_height_before(state, heights.size()) / heights.size();
    float left = at_least_zero(distance);
    std::size_t i = 0;
    for (; i < heights.size(); ++i) {
        float h = heights[i].value_or(mean);
        // With heights 20, 30 and 40, a distance of 35 uses up the first item and stops 15 px into
        // the second.
        if (left < h) break;
        left -= h;
    }
    // Relies on copies of a list state sharing their scroll position, so that moving the copy
    // moves the list.
    pui::ListState copy = state;
    // A distance at or past the total height goes to the top of the last item; an empty list asks
    // for item 0.
    if (i >= heights.size()) {
        copy.scroll_to({heights.empty() ? 0 : heights.size() - 1, 0});
        return;
    }
    copy.scroll_to({i, left});
}

void set_scroll_handle_offset(pui::ScrollHandle const& handle, float distance) {
    handle.set_offset({0, -at_least_zero(distance)});
}

pui::AnyElement render_scrollbar(std::string id, ScrollSource source, ScrollbarStyle style,
                                 ScrollbarHooks hooks) {
    // The listeners capture the geometry of this pass, so a change must be followed by a refresh
    // before they see the new one.
    auto prepaint = [source, hooks](pui::Bounds b, pui::Window& w, pui::App&) {
        ScrollbarGeometry const g = source_geometry(b, source);
        float const r = b.right();
        float const top = b.top();
        float const travel = at_least_zero(g.viewport - 2 * kInset - g.thumb_length);
        // The move and the release are heard with no thumb too: a list that
        // came to fit in the middle of a drag still ends it at the release.
        w.on_mouse_down(
            0, pui::DispatchPhase::Bubble,
            [hooks, g, r, top](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                if (!g.visible || e.button != pui::MouseButton::Left) return;
                float const x = e.position.x, y = e.position.y;
                float const t = top + g.thumb_offset;
                // Only a press on the thumb itself starts a drag; the track and the strip's
                // margins do not.
                if (!(x >= r - kInset - kBar && x < r - kInset && y >= t && y < t + g.thumb_length)) return;
                // Remembering where in the thumb it was grabbed keeps that point under the
                // pointer, with no jump at the first move.
                hooks.set({1, y - t}, ui);
                w.refresh();
            });
        w.on_mouse_move(
            0, pui::DispatchPhase::Bubble,
            [hooks, source, g, top, travel](pui::MouseMoveEvent const& e, pui::Window& w, pui::App& ui) {
                if (!g.visible || !e.dragging()) return;
                ScrollbarDrag d = hooks.get(ui);
                // The listener hears moves across the window, so the owner's flag tells a drag of
                // this thumb from any other.
                if (!d.dragging) return;
                float const thumb_top =
                    std::clamp(e.position.y - top - d.grab_offset, kInset, kInset + travel);
                // Inverts `scrollbar_geometry`: a thumb top of 37.5 with a travel of 67 gives 0.5,
                // which is 150 of a furthest offset of 300. Without travel the ratio is 0, which
                // avoids dividing by zero.
                float const ratio = travel > 0 ? std::clamp((thumb_top - kInset) / travel, 0.f, 1.f) : 0.f;
                source.scroll_to(ratio * g.max_offset);
                w.refresh();
            });
        w.on_mouse_up(0, pui::DispatchPhase::Bubble,
                      [hooks, b](pui::MouseUpEvent const& e, pui::Window& w, pui::App& ui) {
                          if (!hooks.get(ui).dragging) return;
                          hooks.set({}, ui);
                          // While the pointer is still inside the strip, the hover is left as it
                          // is.
                          if (hooks.hover && !b.contains(e.position)) hooks.hover(false, ui);
                          w.refresh();
                      });
    };
    auto paint = [source, style](pui::Bounds b, pui::Window& w, pui::App&) {
        ScrollbarGeometry const g = source_geometry(b, source);
        if (!g.visible) return;
        float const x = b.right() - kInset - kBar;
        // Half the bar's width, so both ends are fully round.
        pui::Corners<float> const radii{3, 3, 3, 3};
        if (style.track)
            w.paint_quad({pui::bounds(x, b.top() + kInset, kBar, at_least_zero(b.size.height - 2 * kInset)),
                          {},
                          *style.track,
                          {},
                          pui::kTransparent,
                          false,
                          radii});
        w.paint_quad({pui::bounds(x, b.top() + g.thumb_offset, kBar, g.thumb_length),
                      {},
                      style.thumb,
                      {},
                      pui::kTransparent,
                      false,
                      radii});
    };
    // The strip stops left presses that reach it, beside the thumb as well, so they do not go on
    // to the content below.
    return pui::div()
        .id(std::move(id))
        .absolute()
        .top(0)
        .right(0)
        .w(kWidth)
        .h(pui::relative(1))
        .cursor_pointer()
        .opacity(style.opacity)
        .on_mouse_down(pui::MouseButton::Left,
                       [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); })
        .child(pui::canvas(std::move(prepaint), std::move(paint)).size_full())
        .into_any();
}

}  // namespace components
