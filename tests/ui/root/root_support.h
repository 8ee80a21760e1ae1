// The root view in the headless harness: a `VelmorApp` drawn through
// `render_root_with` with recording slots, on a fake window whose state the
// tests change.
#pragma once

#include <cstdint>

#include "platform/ui/fake_platform.h"
#include "ui/chrome/chrome_support.h"
#include "ui/root_view.h"

namespace ui::root::testing {

namespace pui = platform::ui;

struct RootFixture : chrome::testing::ChromeFixture {
    std::uint8_t stage = 255;
    pui::TestWindow w = open_root();

    pui::TestWindow open_root(pui::Size size = {1040, 720}) {
        model().self = app.downgrade();
        model().ui_app = t.app.get();
        model().settings.animations = false;
        return open(size, [this](chrome::ViewContext const& cx) { return render_root_with(cx, stage); });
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
