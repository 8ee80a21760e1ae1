#include "ui/root_view.h"

#include "app/keymap_runtime/dispatcher.h"
#include "app/startup/trace.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui {

using namespace platform::ui;

AnyElement render_root(app::VelmorApp const& app, Window& window, App& ui) {
    (void)window, (void)ui;
    app::startup::record_first_frame();
    auto const palette = app.themes.active_palette();
    Hsla const background = from_rgba(palette.background);
    Hsla const status_bar = from_rgba(palette.status_bar_background);
    Hsla const text_muted = from_rgba(palette.text_muted);
    Hsla const text_error = from_rgba(palette.error);
    return app::keymap_runtime::with_root_keyboard(div(), app.self)
        .id("velmor-root")
        .size_full()
        .flex_col()
        .bg(background)
        .track_focus(app.root_focus)
        .child(div().flex_1())
        .child(
            div()
                .id("status-bar")
                .flex_row()
                .items_center()
                .h(24)
                .px(12)
                .bg(status_bar)
                .child(text(app.status.text).color(app.status.is_error ? text_error : text_muted).size(12)))
        .into_any();
}

}  // namespace ui
