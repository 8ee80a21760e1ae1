// The press listener of the project diff's buttons and rows: it runs its
// function inside an update of the application and redraws; it stops the
// press from reaching the elements below unless told to let it through;
// nothing happens once the application is gone.
#pragma once

#include <functional>

#include "app/velmor_app.h"
#include "platform/ui/window.h"

namespace ui::git::project_diff {

using PageCx = platform::ui::Context<app::VelmorApp>;
using PagePress = std::function<void(app::VelmorApp&, PageCx&, platform::ui::MouseDownEvent const&)>;

struct PressOptions {
    bool stop = true;
    bool redraw = true;
};

inline platform::ui::Handler<platform::ui::MouseDownEvent> page_press(
    platform::ui::WeakEntity<app::VelmorApp> weak, PagePress fn, PressOptions o = {}) {
    return [weak = std::move(weak), fn = std::move(fn), o](platform::ui::MouseDownEvent const& e,
                                                           platform::ui::Window& w, platform::ui::App& ui) {
        if (o.stop) w.stop_propagation();
        (void)weak.update(ui, [&](app::VelmorApp& v, PageCx& cx) {
            fn(v, cx, e);
            if (o.redraw) cx.notify();
        });
    };
}

}  // namespace ui::git::project_diff
