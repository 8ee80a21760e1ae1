#include "ui/root_view.h"

#include "app/startup/trace.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui {

using namespace platform::ui;

AnyElement render_root(app::VelmorApp const& app, Window& window, App& ui) {
    (void)window, (void)ui;
    app::startup::record_first_frame();
    Hsla const background = rgb(0x282c34);
    Hsla const status_bar = rgb(0x21252b);
    Hsla const text_muted = rgb(0x9da5b4);
    Hsla const text_error = rgb(0xe06c75);
    return div()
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
