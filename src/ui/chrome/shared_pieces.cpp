/*
 * Supplies the listeners and small elements used across the chrome; the listeners hold the app
 * weakly and reach it through `update_app` when an event arrives.
 */
#include "ui/chrome/shared_pieces.h"

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

namespace pui = platform::ui;

// The canvas does its work in the prepaint callback and paints nothing. Being absolute, the box
// takes no room from its siblings.
pui::AnyElement measuring_box(std::string id, std::function<void(pui::Bounds, pui::App&)> measure) {
    auto prepaint = [measure = std::move(measure)](pui::Bounds b, pui::Window&, pui::App& ui) {
        measure(b, ui);
    };
    return pui::div()
        .id(std::move(id))
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .child(pui::canvas(std::move(prepaint), [](pui::Bounds, pui::Window&, pui::App&) {}).size_full())
        .into_any();
}

pui::Svg icon(std::string path, float size) {
    auto s = pui::svg().path(std::move(path)).size(size);
    s.layout.grow = 0;
    s.layout.shrink = 0;
    return s;
}

pui::Svg icon(std::string path, float size, pui::Hsla colour) {
    return icon(std::move(path), size).color(colour);
}

std::function<void(bool, pui::Window&, pui::App&)> option_hover_listener(pui::WeakEntity<app::VelmorApp> weak,
                                                                         std::size_t row) {
    return [weak = std::move(weak), row](bool entered, pui::Window&, pui::App& ui) {
        update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
            // Moving from row 2 to row 3 may deliver the enter of 3 before the leave of 2. The
            // leave then finds 3 stored and keeps it, where an unconditional reset would lose the
            // highlight.
            auto& hovered = v.transient.hovered_option;
            if (entered)
                hovered = row;
            else if (hovered == row)
                hovered.reset();
        });
    };
}

pui::Handler<pui::MouseDownEvent> press_action_listener(pui::WeakEntity<app::VelmorApp> weak,
                                                        AppOperation operation) {
    return [weak = std::move(weak), operation = std::move(operation)](pui::MouseDownEvent const& e,
                                                                      pui::Window& w, pui::App& ui) {
        // Another button returns before `stop_propagation`, so its press goes on to other
        // handlers.
        if (e.button != pui::MouseButton::Left) return;
        w.stop_propagation();
        update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) { operation(v, cx); });
    };
}

}  // namespace ui::chrome
