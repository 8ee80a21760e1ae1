/*
 * Builds the framed row of pills and leaves lasting state to the caller's model. While it is
 * painted, invisible canvases measure it: a marker stores the frame's left edge, then a probe in
 * each pill passes its offset and width to `record_bounds`. When that hook reports a change the
 * app is notified, and a later render can place the highlight from the new numbers. Presses run
 * the item's action through the weak app handle.
 */
#include "ui/widgets/segmented_switcher.h"

#include <memory>

#include "platform/ui/elements.h"

namespace ui::widgets {

using app::VelmorApp;
using platform::ui::App;
using platform::ui::Bounds;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::Window;

// The range test uses no locale and leaves the bytes of multi-byte UTF-8 characters alone, so
// "Körper" becomes "KöRPER".
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Div render_segmented_switcher(SegmentedStyle const& style, SegmentedTrack const& track,
                              std::vector<SegmentedItem> items, app::theme::Theme const& palette,
                              platform::ui::WeakEntity<VelmorApp> app) {
    auto border = palette.border;
    // Scales the theme's own alpha instead of replacing it: 0.5 becomes 0.3.
    border.a *= 0.6f;
    auto frame = platform::ui::div()
                     .relative_position()
                     .flex_row()
                     .items_center()
                     .gap(2)
                     .p(style.padding)
                     .rounded(6)
                     .border(1)
                     .border_color(from_rgba(border))
                     .bg(from_rgba(palette.element_background));
    if (style.width)
        frame.w(*style.width);
    else
        frame.flex_grow();

    // The frame's own edge, measured as it is painted (before the items):
    // the slots are recorded relative to it unless the caller keeps one.
    auto measured = std::make_shared<float>(0.f);
    // `measured` is shared because the callbacks run during painting, after this function has
    // returned. It is set even without a `write_origin` hook, as the probes then count from it.
    auto marker = platform::ui::canvas(
        [app, measured, write = track.write_origin](Bounds b, Window&, App& ui) {
            *measured = b.left();
            if (!write) return;
            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>&) { write(a, b.left()); });
        },
        {});
    // Taken out of the flex flow with no height, so the marker adds neither a slot nor a gap to
    // the row.
    marker.absolute();
    marker.layout.inset.top = marker.layout.inset.left = platform::ui::px(0);
    marker.layout.height = platform::ui::px(0);
    marker.layout.width = platform::ui::relative(1);
    // Must stay ahead of the pills: a probe that ran first would subtract the initial 0 and record
    // a window position instead of an offset.
    frame.child(std::move(marker));

    // Added before the pills so that their labels are painted over it.
    frame.child(platform::ui::div()
                    .id("segment-indicator")
                    .absolute()
                    .top(style.padding)
                    .bottom(style.padding)
                    .left(track.indicator_left)
                    .w(track.indicator_width)
                    .rounded(4)
                    .bg(from_rgba(palette.element_selected))
                    .opacity(track.indicator_opacity));

    auto const text = from_rgba(palette.text), muted = from_rgba(palette.text_placeholder);
    for (auto& item : items) {
        // The id and the recorded slot both go by `item.index`, not by the place in `items`, so
        // two items of one switcher must not share an index.
        auto pill = platform::ui::div()
                        .id({"segment", item.index})
                        .relative_position()
                        .flex_row()
                        .items_center()
                        .justify_center()
                        .gap(6)
                        .h(style.item_height)
                        // Each item as wide as its label, the room left shared
                        // out; only a frame too narrow for every label cuts
                        // one, with an ellipsis inside its item.
                        .flex_grow()
                        .flex_shrink()
                        .min_w(0)
                        .overflow_hidden()
                        .whitespace_nowrap()
                        .text_ellipsis()
                        .rounded(4)
                        .text_size(style.font_size)
                        .font_weight(platform::ui::FontWeight::Semibold)
                        .cursor_pointer()
                        .text_color(item.chosen ? text : muted);
        if (!item.chosen) pill.hover([text](platform::ui::StyleRefinement& s) { s.text_color(text); });

        auto probe = platform::ui::canvas(
            [app, index = item.index, measured, read = track.read_origin, record = track.record_bounds](
                Bounds b, Window&, App& ui) {
                if (!record) return;
                (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
                    // Offsets survive a move of the whole switcher: a pill at 390 in a frame at
                    // 300 records 90, and still does when both shift by 50.
                    float origin = read ? read(a) : *measured;
                    // Notifying only on a change lets painting settle; a hook that returned true
                    // for equal values would ask for a new frame after every paint.
                    if (record(a, index, b.left() - origin, b.size.width)) cx.notify();
                });
            },
            {});
        // Covers the whole pill without taking part in its centring, so the measured width is the
        // pill's and not the label's.
        probe.absolute().size_full();
        probe.layout.inset.top = probe.layout.inset.left = platform::ui::px(0);
        pill.child(std::move(probe));

        if (item.icon) {
            auto icon = platform::ui::svg().path(*item.icon).size(14);
            // A narrow pill cuts its label and leaves the icon whole.
            icon.layout.grow = 0;
            icon.layout.shrink = 0;
            pill.child(std::move(icon));
        }
        if (item.chosen || !style.compact) pill.child(platform::ui::text(ascii_upper(item.label)));
        pill.on_mouse_down(platform::ui::MouseButton::Left,
                           [app, action = std::move(item.action), stop = style.stop_press](
                               platform::ui::MouseDownEvent const&, Window& w, App& ui) {
                               // Done outside the update, so the press stops here even if the app
                               // entity is gone.
                               if (stop) w.stop_propagation();
                               (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
                                   if (action) action(a, cx);
                                   cx.notify();
                               });
                           });
        frame.child(std::move(pill));
    }
    return frame;
}

}  // namespace ui::widgets
