// The main window's root view over an application started on its own data
// root with a writer that really writes, so that presses in the sidebar and
// the runner page and the keys go through the window's own handlers and
// what they save can be read back from the disk.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "../startup/restart_support.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace app::library::testing {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// The data root, filled by `prepare` before the start reads it.
struct OwnRoot {
    startup::testing::TempDir dir;
    explicit OwnRoot(std::function<void(fs::path const&)> const& prepare) {
        if (prepare) prepare(dir.path());
    }
};

struct LibraryWindow : OwnRoot, startup::testing::Start {
    std::optional<pui::TestWindow> window;

    explicit LibraryWindow(std::function<void(fs::path const&)> const& prepare = {})
        : OwnRoot(prepare), Start(dir.path()) {
        update([](VelmorApp& v) {
            ::ui::root::install_view_services(v);
            v.settings.onboarding_done = true;
            v.settings.animations = false;
        });
        window.emplace(ui.open_window({1200, 760}, [this](pui::Window& w, pui::App& a) {
            // As the program does before each frame.
            app.update(a, [&](VelmorApp& v, pui::Context<VelmorApp>& cx) {
                ::ui::root::run_frame_upkeep(v, w, cx);
            });
            return ::ui::render_root(app.read(a), w, a);
        }));
        draw();
    }
    fs::path root() const { return dir.path(); }
    void draw() {
        ui.app->notify(app.id());
        window->draw();
        window->draw();
    }
    bool press(std::string const& id, pui::MouseButton button = pui::MouseButton::Left) {
        draw();
        bool const hit = window->click_on(pui::ElementId(id), button);
        draw();
        return hit;
    }
    // A left press and release on the element's centre, the press stamped
    // with its own time (a slow loop handles it later); false when the
    // element is not in the frame.
    bool press_at(std::string const& id, pui::Duration pressed) {
        draw();
        auto const at = window->center(pui::ElementId(id));
        if (!at) return false;
        window->window().dispatch_mouse_down({pui::MouseButton::Left, *at, {}, 1, pressed});
        window->window().dispatch_mouse_up({pui::MouseButton::Left, *at, {}, 1});
        draw();
        return true;
    }
    void keys(std::string_view keystrokes) {
        draw();
        window->keys(keystrokes);
        draw();
    }
    void type(std::string_view text) {
        draw();
        window->type_text(text);
        draw();
    }
};

}  // namespace app::library::testing
