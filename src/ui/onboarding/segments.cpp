/*
 * Draws a row of joined buttons in a single rounded frame. The caller builds each button with
 * `render_segment_button`, attaches its click handler and passes them all to `segmented_selector`,
 * which wraps each in a cell of equal width. The button knows its state and outer corners, the
 * cell its width and divider, so the caller's first and last flags must agree with the order of
 * the vector.
 */
#include "ui/onboarding/segments.h"

#include "platform/ui/elements.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/labels.h"

namespace ui::onboarding {

namespace pui = platform::ui;

namespace {

Hsla divider(app::theme::Theme const& p) { return with_opacity(p.border, 0.6f); }

}  // namespace

pui::Div render_segment_button(pui::ElementId id, std::string_view label,
                               std::optional<std::string_view> icon, bool selected, bool first, bool last,
                               app::theme::Theme const& p) {
    // Only the outer ends are rounded, so neighbours meet flush: the first segment of several gets
    // 4 px on the left and 0 on the right, a middle one 0 on both.
    float const left = first ? 4.f : 0.f, right = last ? 4.f : 0.f;
    Hsla const ink = colour(selected ? p.accent : p.text);
    Hsla const icon_ink = colour(selected ? p.accent : p.text_muted);
    Hsla const fill = highlight_fill(p);
    // A selected segment stays tinted under the pointer, just nudged toward the text colour.
    Hsla const hover = selected ? hover_toward_text(fill, p) : colour(p.element_hover);
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .items_center()
        .justify_center()
        .gap(4)
        .h(28)
        .w_full()
        .px(8)
        // A label wider than its share ends in an ellipsis on one line.
        .min_w(0)
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .cursor_pointer()
        .rounded_corners({left, right, right, left})
        .when(selected, [&](pui::Div& d) { d.bg(fill); })
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .when(icon.has_value(),
              [&](pui::Div& d) { d.child(pui::svg().path(std::string(*icon)).size(12).color(icon_ink)); })
        .child(render_small_label(label, ink));
}

// With n = 4 each cell takes 25 % of the frame, and cells 1 to 3 draw a divider on their right;
// the fourth has none, since the frame's border is there.
pui::AnyElement segment_cell(std::size_t i, std::size_t n, pui::AnyElement segment,
                             app::theme::Theme const& p) {
    return pui::div()
        .flex_row()
        .w(pui::relative(1.f / static_cast<float>(n)))
        .flex_none()
        .when(i < n, [&](pui::Div& d) { d.border_r(1).border_color(divider(p)); })
        .child(std::move(segment))
        .into_any();
}

pui::Div segmented_selector(pui::ElementId id, std::vector<pui::AnyElement> segments,
                            app::theme::Theme const& p) {
    auto frame = pui::div()
                     .id(std::move(id))
                     .flex_row()
                     .rounded(6)
                     .border(1)
                     .border_color(divider(p))
                     .overflow_hidden();
    std::size_t const n = segments.size();
    // Cells count from 1, hence i + 1. An empty vector skips the loop, so the division by n never
    // sees zero, and gives a bare frame.
    for (std::size_t i = 0; i < n; ++i) frame.child(segment_cell(i + 1, n, std::move(segments[i]), p));
    return frame;
}

}  // namespace ui::onboarding
