// The root element's pointer handlers: presses and releases that start and
// end drags and selections, the right press that opens the response copy
// menu, and the window-wide pointer move that drives the three drags.
#include <fmt/format.h>

#include "app/library/library_actions.h"
#include "app/response/body_rows.h"
#include "app/root_handlers/root_handlers.h"

namespace app::root_handlers {

namespace {

using model::DragKind;
using platform::ui::Point;
using platform::ui::Window;

// The response panel's tab row and toolbar: a right press there is not
// taken as one inside the body.
constexpr float kResponseHeadHeight = 41;

bool inside(platform::ui::Bounds const& b, Point p) {
    return p.x >= b.left() && p.x < b.right() && p.y >= b.top() && p.y < b.bottom();
}

}  // namespace

void root_paths_dropped(VelmorApp& app, std::vector<std::string> const& paths, AppContext& cx) {
    if (paths.empty()) return;
    app.root_host->open_dropped_path(app, std::filesystem::path(paths.front()), cx);
    // One collection operation runs at a time; the rest of a drop of several
    // would only be refused one by one.
    if (paths.size() > 1)
        app.set_status(
            fmt::format("{} (only the first of the {} dropped items)", app.status.text, paths.size()),
            app.status.is_error);
    cx.notify();
}

void root_left_up(VelmorApp& app, AppContext& cx) {
    // The graph page's divider drags end at a release anywhere.
    if (app.git.graph_drag.kind != collection_git::GraphDrag::Kind::None) {
        app.git.graph_drag = {};
        cx.notify();
    }
    if (app.layout.drag.kind != DragKind::None) {
        app.layout.drag.kind = DragKind::None;
        // The new panel sizes are stored once, at the end of the drag.
        app.save();
        cx.notify();
    } else if (app.response_ui.drag) {
        response::end_response_drag(app);
        cx.notify();
    }
}

void root_left_down(VelmorApp& app, Point at, Window& window, AppContext& cx) {
    library::commit_renames_pressed_outside(app, window, cx.app());
    bool const closed_something = app.reset_transient_ui();
    if (response::begin_response_drag(app, at, cx.app().text_system())) {
        app.root_focus.focus(window);
        cx.notify();
        return;
    }
    if (closed_something) cx.notify();
}

void root_right_down(VelmorApp& app, Point at, Window& window, AppContext& cx) {
    bool opens = response::pointer_in_response_body(app, at);
    if (!opens && app.response_ui.panel_bounds) {
        auto const& b = *app.response_ui.panel_bounds;
        opens =
            inside(b, at) && at.y > b.top() + kResponseHeadHeight && app.active_tab().response.has_value();
    }
    if (!opens) return;
    app.root_focus.focus(window);
    auto& t = app.transient;
    t.response_body_menu = at;
    t.collection_menu.reset();
    t.method_menu = false;
    t.code_language_menu = false;
    t.new_collection_popover = false;
    cx.notify();
}

void root_pointer_move(VelmorApp& app, Point at, Window&, AppContext& cx) {
    // A panel drag wins over a selection drag left set by mistake.
    if (app.layout.drag.kind != DragKind::None) {
        app.drag_splitter(at.x, at.y);
        cx.notify();
        return;
    }
    if (!app.response_ui.drag) return;
    response::extend_response_drag(app, at, cx.app().text_system());
    cx.notify();
}

platform::ui::Div take_file_drops(platform::ui::Div box, platform::ui::WeakEntity<VelmorApp> weak) {
    return std::move(box).on_drop<platform::ui::ExternalPaths>(
        [weak](platform::ui::ExternalPaths const& e, Window&, platform::ui::App& ui) {
            (void)weak.update(ui, [&](VelmorApp& a, AppContext& cx) { root_paths_dropped(a, e.paths, cx); });
        });
}

platform::ui::Div with_root_pointer(platform::ui::Div root, VelmorApp const& app, Window& window) {
    using platform::ui::MouseButton;
    auto weak = app.self;
    auto run = [weak](platform::ui::App& ui, auto&& fn) {
        (void)weak.update(ui, [&](VelmorApp& a, AppContext& cx) { fn(a, cx); });
    };
    // A drag ends wherever the button comes up, below the window too.
    root.on_mouse_up_anywhere(MouseButton::Left,
                              [run](platform::ui::MouseUpEvent const&, Window&, platform::ui::App& ui) {
                                  run(ui, [](VelmorApp& a, AppContext& cx) { root_left_up(a, cx); });
                              });
    root.on_mouse_down(
        MouseButton::Left, [run](platform::ui::MouseDownEvent const& e, Window& w, platform::ui::App& ui) {
            run(ui, [&](VelmorApp& a, AppContext& cx) { root_left_down(a, e.position, w, cx); });
        });
    root.on_mouse_down(
        MouseButton::Right, [run](platform::ui::MouseDownEvent const& e, Window& w, platform::ui::App& ui) {
            run(ui, [&](VelmorApp& a, AppContext& cx) { root_right_down(a, e.position, w, cx); });
        });
    root.on_mouse_move([run](platform::ui::MouseMoveEvent const& e, Window& w, platform::ui::App& ui) {
        // Without the button held no drag goes on, whatever its release missed.
        if (!e.dragging()) return;
        run(ui, [&](VelmorApp& a, AppContext& cx) { root_pointer_move(a, e.position, w, cx); });
    });
    root = take_file_drops(std::move(root), weak);
    // Asked again every frame while the selection auto-scrolls.
    if (app.response_ui.autoscroll) {
        window.on_next_frame([run](Window&, platform::ui::App& ui) {
            run(ui, [&](VelmorApp& a, AppContext& cx) {
                if (!a.response_ui.autoscroll) return;
                response::autoscroll_response_drag(a, ui.text_system());
                cx.notify();
            });
        });
    }
    return root;
}

}  // namespace app::root_handlers
