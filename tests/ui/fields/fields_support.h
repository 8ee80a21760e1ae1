// A `VelmorApp` in a headless window that shows whatever view a test gives
// (fixed text metrics: every character is half its font size wide), with
// one request tab, the model's hosted inputs kept in step before each frame
// when a test asks for it, and helpers to read what was painted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"
#include "ui/view_cx.h"

namespace ui::testing {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::AnyElement;
using platform::ui::Context;
using platform::ui::Entity;
using Tag = app::model::InputFieldTag;

using View = std::function<AnyElement(VelmorApp const&, app::theme::Theme const&, ViewCx const&)>;

inline app::AppEnvironment host_environment(app::startup::testing::CountingWriter& w) {
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-fields-test";
    env.writer = w.writer.get();
    env.watch_files = false;
    return env;
}

struct Host {
    platform::ui::TestApp t;
    app::startup::testing::CountingWriter w;
    Entity<VelmorApp> app;
    std::optional<platform::ui::TestWindow> win;
    View view;
    // Keep the focused field's hosted input in step, as the main window does.
    bool host_inputs = false;

    platform::ui::Size size;

    explicit Host(View v, platform::ui::Size window_size = {1040, 720})
        : view(std::move(v)), size(window_size) {
        app = t.app->create<VelmorApp>([&](Context<VelmorApp>&) {
            VelmorApp a(host_environment(w));
            app::model::RequestTab tab;
            tab.id = "request-tab-1";
            a.tabs.tabs = {tab};
            a.tabs.active_id = "request-tab-1";
            a.tabs.counter = 2;
            return a;
        });
    }
    // The window opens at the first draw, once the test's own members exist.
    void open() {
        if (win) return;
        win.emplace(t.open_window(size, [this](platform::ui::Window& window, platform::ui::App& a) {
            if (host_inputs)
                app.update(a,
                           [&](VelmorApp& v, Context<VelmorApp>& cx) { v.sync_hosted_inputs(window, cx); });
            auto const& v = app.read(a);
            ViewCx cx{window, a, app.downgrade()};
            return platform::ui::div()
                .size_full()
                .flex_col()
                .track_focus(v.root_focus)
                .child(view(v, v.themes.active_palette(), cx))
                .into_any();
        }));
    }
    VelmorApp const& model() { return app.read(*t.app); }
    template <class F>
    decltype(auto) with(F&& f) {
        return app.update(*t.app, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            if constexpr (std::is_invocable_v<F&, VelmorApp&, Context<VelmorApp>&>)
                return f(v, cx);
            else
                return f(v);
        });
    }
    // Draws twice: recorders write geometry that the next frame reads.
    void draw() {
        open();
        for (int i = 0; i < 2; ++i) {
            win->window().refresh();
            win->draw();
            t.run_until_parked();
        }
    }
    // A left press at the element's centre, then a fresh frame.
    void press(platform::ui::ElementId const& id) {
        auto at = win->center(id);
        ASSERT_TRUE(at) << id.name;
        win->mouse_down(*at);
        t.run_until_parked();
        draw();
    }
    app::model::RequestTab& tab(VelmorApp& v) { return v.tabs.tabs.front(); }
    std::optional<platform::ui::Bounds> bounds(platform::ui::ElementId const& id) { return win->bounds(id); }
    platform::ui::Scene const& scene() { return win->window().scene(); }

    std::vector<platform::ui::TextPrimitive const*> texts() {
        return scene().all<platform::ui::TextPrimitive>();
    }
    // The first painted line that holds `part`.
    platform::ui::TextPrimitive const* text_with(std::string_view part) {
        for (auto const* t : texts())
            if (t->text.find(part) != std::string::npos) return t;
        return nullptr;
    }
    bool painted(std::string_view part) { return text_with(part) != nullptr; }
    // The painted line that reads exactly `text` and starts inside the element.
    platform::ui::TextPrimitive const* text_in(std::string_view text, platform::ui::ElementId const& id) {
        auto box = bounds(id);
        if (!box) return nullptr;
        for (auto const* t : texts())
            if (t->text == text && box->contains(t->origin)) return t;
        return nullptr;
    }
    // The first painted icon of this asset.
    platform::ui::SvgPrimitive const* icon(std::string_view path) {
        for (auto const* s : scene().all<platform::ui::SvgPrimitive>())
            if (s->path == path) return s;
        return nullptr;
    }
    // Quads of exactly this size.
    std::vector<platform::ui::QuadPrimitive const*> quads_of(float w, float h) {
        std::vector<platform::ui::QuadPrimitive const*> out;
        for (auto const* q : scene().all<platform::ui::QuadPrimitive>())
            if (std::abs(q->bounds.size.width - w) < 0.01f && std::abs(q->bounds.size.height - h) < 0.01f)
                out.push_back(q);
        return out;
    }
};

// The colour of the run that covers byte `at` of a painted line.
inline std::optional<platform::ui::TextRun> run_at(platform::ui::TextPrimitive const& t, std::size_t at) {
    std::size_t pos = 0;
    for (auto const& r : t.runs) {
        if (at < pos + r.len) return r;
        pos += r.len;
    }
    return std::nullopt;
}

inline platform::ui::Hsla hsla(platform::ui::Rgba c) { return platform::ui::from_rgba(c); }

}  // namespace ui::testing
