// The root view in the headless harness: a `VelmorApp` drawn through
// `render_root_with` with recording slots, on a fake window whose state the
// tests change.
#pragma once

#include <cstdint>

#include "platform/ui/fake_platform.h"
#include "ui/chrome/chrome_support.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace ui::root::testing {

namespace pui = platform::ui;

struct RootFixture : chrome::testing::ChromeFixture {
    std::uint8_t stage = 255;
    // Runs the model's upkeep before each frame, as the application does.
    bool upkeep = false;
    pui::TestWindow w = open_root();

    pui::TestWindow open_root(pui::Size size = {1040, 720}) {
        model().self = app.downgrade();
        model().ui_app = t.app.get();
        model().settings.animations = false;
        return t.open_window(size, [this](pui::Window& win, pui::App& ui) {
            if (upkeep)
                app.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
                    run_frame_upkeep(v, win, cx);
                });
            return chrome::with_view_context(
                ui.read(app), app.downgrade(), win, ui, slots,
                [this](chrome::ViewContext const& cx) { return render_root_with(cx, stage); });
        });
    }
    pui::FakeWindowState& window_state() { return *t.platform->windows.back(); }
    void redraw() {
        t.app->notify(app.id());
        w.window().refresh();
        w.draw();
        w.draw();
    }
    bool has(char const* id) { return w.bounds(id).has_value(); }
};

}  // namespace ui::root::testing
