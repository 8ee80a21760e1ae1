// A `VelmorApp` in the headless harness drawn through the chrome's views,
// with slots that record what they are given and draw boxes with known ids.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome::testing {

namespace pui = platform::ui;

// Draws boxes with fixed ids for the views the chrome takes through its slots, and logs heights
// and actions as they arrive. The log fields are mutable because the slot methods are const; the
// plain bools are set by a test to steer the chrome. ChromeFixture holds the app, the slots and
// the counting writer, and its windows build their views from the live model through these slots.
// A typical test opens a window, changes the model, notifies the app and draws again.
struct RecordingSlots : EmptySlots {
    mutable std::vector<float> request_heights;
    mutable std::vector<float> response_heights;
    mutable int sends = 0;
    mutable int cancels = 0;
    mutable int imports = 0;
    bool git_open = false;
    bool git_right = false;
    bool onboarded = true;

    static AnyElement box(std::string id, float height) {
        return pui::div().id(std::move(id)).flex_none().w_full().h(height).into_any();
    }
    AnyElement request_panels(ViewContext const&, float h) const override {
        request_heights.push_back(h);
        return box("slot-request-panels", h);
    }
    AnyElement response_panel(ViewContext const&, float h) const override {
        response_heights.push_back(h);
        return box("slot-response-panel", h);
    }
    AnyElement request_tabs(ViewContext const&) const override { return box("slot-request-tabs", 36); }
    bool git_panel_open(app::VelmorApp const&) const override { return git_open; }
    bool git_panel_docked_right(app::VelmorApp const&) const override { return git_right; }
    bool onboarding_complete(app::VelmorApp const&) const override { return onboarded; }
    // Indexing puts an entry for the active tab into `in_flight` with no real send behind it. That
    // entry makes the next draw of the request bar show Cancel instead of Send.
    void send_active_request(app::VelmorApp& v, pui::Context<app::VelmorApp>&) const override {
        ++sends;
        v.sends.in_flight[v.active_tab().id];
    }
    void cancel_request(app::VelmorApp& v, pui::Context<app::VelmorApp>& c) const override {
        ++cancels;
        EmptySlots::cancel_request(v, c);
    }
    void import_collection(app::VelmorApp&, pui::Context<app::VelmorApp>&) const override { ++imports; }
    // The field whose completion popup is open, drawn as a box of that id.
    std::optional<app::model::InputField> popup_field;
    std::optional<AnyElement> completion_popup(ViewContext const&,
                                               app::model::InputField field) const override {
        if (!popup_field || !(*popup_field == field)) return std::nullopt;
        return box("slot-completion-popup", 20);
    }
};

// The environment borrows the writer by raw pointer, so `w` must outlive the app built from it.
inline app::AppEnvironment chrome_environment(app::startup::testing::CountingWriter& w) {
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-chrome-test";
    env.writer = w.writer.get();
    env.watch_files = false;
    return env;
}

// `writer` is declared first and so destroyed last, after the app that holds a pointer to it.
struct ChromeFixture {
    app::startup::testing::CountingWriter writer;
    pui::TestApp t;
    pui::Entity<app::VelmorApp> app;
    RecordingSlots slots;

    ChromeFixture() {
        app = t.app->create<app::VelmorApp>(
            [&](pui::Context<app::VelmorApp>&) { return app::VelmorApp(chrome_environment(writer)); });
    }
    // The pointer is used after `update` has returned, so a change made through it still needs a
    // `notify` where a test relies on a redraw.
    app::VelmorApp& model() {
        app::VelmorApp* p = nullptr;
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>&) { p = &v; });
        return *p;
    }
    app::VelmorApp const& read() { return t.app->read(app); }
    // One request tab, active.
    void open_tab(std::string method = "GET") {
        auto& m = model();
        m.open_request_tab();
        m.active_tab_mut().request.method = std::move(method);
    }
    // The builder captures `this`, so the fixture must stay in place for as long as the window can
    // draw.
    pui::TestWindow open(pui::Size size, std::function<AnyElement(ViewContext const&)> view) {
        return t.open_window(size, [this, view](pui::Window& w, pui::App& ui) {
            return with_view_context(ui.read(app), app.downgrade(), w, ui, slots, view);
        });
    }
};

}  // namespace ui::chrome::testing
