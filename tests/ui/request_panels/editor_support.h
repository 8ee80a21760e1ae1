// A `VelmorApp` in the headless harness (fixed text metrics) showing the
// request editor's tab bar over its panels, with the editor's per-frame
// upkeep run before each frame and its popups in the slots.
#pragma once

#include <gtest/gtest.h>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"
#include "ui/chrome/view_context.h"
#include "ui/editor/request_editor.h"

namespace ui::request_panels::testing {

namespace pui = platform::ui;
using app::VelmorApp;

// Fills the one slot these tests need, the completion popup; the other slots keep whatever
// `EmptySlots` gives them. It holds no state, so one instance serves each frame.
struct EditorSlots : chrome::EmptySlots {
    std::optional<pui::AnyElement> completion_popup(chrome::ViewContext const& cx,
                                                    app::model::InputField field) const override {
        return editor::request_editor_popup(cx, field);
    }
};

// The environment takes the writer as a raw pointer, so `w` has to outlive the use the app makes
// of it. The data directory is one fixed path under the system's temp directory, neither created
// nor emptied here, so hosts share it.
inline app::AppEnvironment editor_environment(app::startup::testing::CountingWriter& w) {
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-request-editor-test";
    env.writer = w.writer.get();
    env.watch_files = false;
    return env;
}

// Seed the model through `with()`, then call `draw()`, then read `bounds()` and `painted()`. Those
// two and `press()` dereference `win`, which is empty until the first `open()`. The frame callback
// captures `this`, so a host must stay at its address once its window is open.
struct EditorHost {
    pui::TestApp t;
    app::startup::testing::CountingWriter w;
    pui::Entity<VelmorApp> app;
    std::optional<pui::TestWindow> win;
    EditorSlots slots;
    pui::Size size;
    bool scripts_panel = false;
    // Keep the focused field's hosted input in step, as the main window does.
    bool host_inputs = false;

    // Leaves the window closed, so a test can fill the model and set the flags before the first
    // frame is built.
    explicit EditorHost(pui::Size window_size = {1040, 720}) : size(window_size) {
        app = t.app->create<VelmorApp>([&](pui::Context<VelmorApp>&) {
            VelmorApp a(editor_environment(w));
            app::model::RequestTab tab;
            tab.id = "request-tab-1";
            a.tabs.tabs = {tab};
            a.tabs.active_id = "request-tab-1";
            a.tabs.counter = 2;
            a.services = editor::request_editor_services();
            return a;
        });
    }
    void open() {
        if (win) return;
        win.emplace(t.open_window(size, [this](pui::Window& window, pui::App& a) {
            // Upkeep changes the model, so it runs before the model is read for the view; the
            // other way round, a frame would show the state from before its own upkeep.
            app.update(a, [&](VelmorApp& v, pui::Context<VelmorApp>& c) {
                editor::prepare_request_editor(v, c.app().dispatcher().now());
                if (host_inputs) v.sync_hosted_inputs(window, c);
            });
            auto const& v = app.read(a);
            return chrome::with_view_context(
                v, app.downgrade(), window, a, slots, [&](chrome::ViewContext const& cx) {
                    auto root = pui::div().size_full().flex_row();
                    root.child(pui::div()
                                   .flex_col()
                                   .flex_grow()
                                   .min_w_0()
                                   .child(editor::request_editor_tabs(cx))
                                   .child(editor::request_editor_panels(cx, 600)));
                    if (scripts_panel) root.child(editor::request_editor_scripts_panel(cx));
                    return root.into_any();
                });
        }));
    }
    VelmorApp const& model() { return app.read(*t.app); }
    template <class F>
    decltype(auto) with(F&& f) {
        // `f` may take the context or leave it out. The inner lambda deduces a plain return type,
        // so a reference returned by `f` comes back as a copy.
        return app.update(*t.app, [&](VelmorApp& v, pui::Context<VelmorApp>& cx) {
            if constexpr (std::is_invocable_v<F&, VelmorApp&, pui::Context<VelmorApp>&>)
                return f(v, cx);
            else
                return f(v);
        });
    }
    // Three frames: recorders write geometry the next frames read.
    void draw() {
        open();
        for (int i = 0; i < 3; ++i) {
            win->window().refresh();
            win->draw();
            t.run_until_parked();
        }
    }
    // Sends a mouse down and no mouse up. A missing element fails the test, but the assertion
    // returns only from this helper, so the caller's next lines still run.
    void press(pui::ElementId const& id) {
        auto at = win->center(id);
        ASSERT_TRUE(at) << id.name;
        win->mouse_down(*at);
        t.run_until_parked();
        draw();
    }
    app::model::RequestTab& tab(VelmorApp& v) { return v.tabs.tabs.front(); }
    std::optional<pui::Bounds> bounds(pui::ElementId const& id) { return win->bounds(id); }
    // Looks for `part` inside one text primitive at a time; words split over two primitives are
    // not found.
    bool painted(std::string_view part) {
        for (auto const* t : win->window().scene().all<pui::TextPrimitive>())
            if (t->text.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace ui::request_panels::testing
