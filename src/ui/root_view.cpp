/*
 * Assembles the window's element tree anew for each frame. `render_root` wraps the app, the window
 * and the product slots into a `ViewContext` and hands it on with the current idle stage. The
 * stage decides whether the title bar, the body and the status bar are built yet, while the menus
 * and overlays are added at every stage. The finished root goes into the window frame last.
 */
#include "ui/root_view.h"

#include "app/keymap_runtime/dispatcher.h"
#include "app/root_handlers/root_handlers.h"
#include "app/startup/trace.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/body_layout.h"
#include "ui/idle_stage.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/overlays.h"
#include "ui/root/product_slots.h"
#include "ui/root/title_bar.h"
#include "ui/root/window_frame.h"
#include "ui/sidebar/sidebar.h"
#include "ui/status_bar/status_bar.h"

namespace ui {

namespace pui = platform::ui;
using chrome::ViewContext;
using pui::AnyElement;

AnyElement render_root_with(ViewContext const& cx, std::uint8_t stage) {
    app::startup::record_first_frame();
    // While something animates the next frame is asked for now.
    if (root::frame_animating(cx.app, cx.ui.dispatcher().now())) cx.window.request_animation_frame();
    auto const& p = cx.palette;
    auto weak = cx.entity;

    pui::TextStyle text;
    text.font_family = "Inter";
    text.font_size = 13.5f;
    // The line height is a ratio of the font size: 20.25 / 13.5 = 1.5.
    text.line_height = 20.25f / 13.5f;
    text.color = pui::from_rgba(p.text);
    // The keyboard listeners are attached first and the pointer listeners to the result, so both
    // sit on the one root element.
    auto root = app::root_handlers::with_root_pointer(
                    app::keymap_runtime::with_root_keyboard(pui::div(), weak), cx.app, cx.window)
                    .id("root")
                    .flex_col()
                    .size_full()
                    .bg(pui::from_rgba(p.editor_background))
                    .text_style(text);
    if (idle_stage_builds(IdleGate::TitleBar, stage)) root.child(root::render_title_bar(cx));

    // The column is added even while its parts are held back, because it carries `root_focus`; the
    // zero minimum height lets it shrink below its content's height.
    auto body = pui::div().id("body-column").flex_col().flex_grow().min_h(0.f).track_focus(cx.app.root_focus);
    if (idle_stage_builds(IdleGate::Body, stage)) body.child(chrome::render_body_layout(cx, stage));
    if (idle_stage_builds(IdleGate::StatusBar, stage)) body.child(status_bar::render_status_bar_left(cx));
    root.child(std::move(body));

    // The sidebar's row menus draw above the body; each is empty while closed.
    root.child(sidebar::render_folder_context_menu(cx));
    root.child(sidebar::render_collection_context_menu(cx));
    // Appended after the row menus, so the overlays come later in the root's child order.
    root::append_overlays(cx, root);
    return root::render_window_frame(cx, std::move(root).into_any());
}

AnyElement render_root(app::VelmorApp const& app, pui::Window& window, pui::App& ui) {
    return chrome::with_view_context(
        app, app.self, window, ui, root::product_slots(),
        [](ViewContext const& cx) { return render_root_with(cx, idle_stage()); });
}

}  // namespace ui
