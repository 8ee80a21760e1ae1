// A `VelmorApp` drawn in a real window (Xvfb with Mesa's software renderer
// in CI) for the bench programs: the runtime with the embedded assets and
// fonts, the app built by a set-up function, one window showing a view, and
// frames timed from the step that changes the model to the finished draw.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/assets.h"
#include "app/velmor_app.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"
#include "ui/chrome/view_context.h"
#include "ui/root/frame_upkeep.h"

namespace bench {

using Ms = std::chrono::duration<double, std::milli>;

// Frame times in ms; `print` sorts them.
struct FrameTimes {
    std::vector<double> ms;
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double percentile(double p) const {
        if (ms.empty()) return 0;
        auto sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(i, sorted.size() - 1)];
    }
    void add(FrameTimes const& other) { ms.insert(ms.end(), other.ms.begin(), other.ms.end()); }
};

class BenchWindow {
public:
    using SetUp = std::function<void(app::VelmorApp&)>;
    using View = std::function<platform::ui::AnyElement(ui::chrome::ViewContext const&)>;

    // Empty `error()` when the window is up. With `upkeep`, each frame first
    // runs the model's per-frame upkeep as the application's window does
    // (for benches driven by real input rather than by model edits).
    BenchWindow(std::string name, platform::ui::Size size, SetUp set_up, View view,
                ui::chrome::ViewSlots const& slots, bool upkeep = false)
        : name_(std::move(name)), size_(size) {
        namespace pui = platform::ui;
        auto rt = pui::sdl::Runtime::create(std::make_shared<app::startup::EmbeddedAssets>());
        if (!rt) {
            error_ = rt.error().message;
            return;
        }
        runtime_ = std::move(*rt);
        fonts_ = pui::fonts::embedded_fonts();
        if (!runtime_->text_system().add_fonts(fonts_)) {
            error_ = "the fonts did not load";
            return;
        }
        ui_ = std::make_unique<pui::App>(runtime_->services());
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / ("velmor-bench-" + name_);
        env.watch_files = false;
        entity_ = ui_->create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
            app::VelmorApp v(env);
            v.settings.animations = false;
            set_up(v);
            return v;
        });
        pui::WindowOptions o;
        o.title = name_;
        o.bounds = pui::Bounds{{0, 0}, size_};
        auto entity = entity_;
        auto w = ui_->try_open_window(o, [entity, view, &slots, upkeep](pui::Window& win, pui::App& a) {
            if (upkeep)
                (void)entity.update(a, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
                    ui::root::run_frame_upkeep(v, win, cx);
                });
            return ui::chrome::with_view_context(a.read(entity), entity.downgrade(), win, a, slots, view);
        });
        if (!w) {
            error_ = w.error().message;
            return;
        }
        window_ = *w;
        runtime_->run_until(
            *ui_, [] { return false; }, std::chrono::milliseconds(200));
    }
    BenchWindow(BenchWindow const&) = delete;
    BenchWindow& operator=(BenchWindow const&) = delete;
    ~BenchWindow() {
        if (window_ && ui_) ui_->close_window(*window_);
    }

    std::string const& error() const { return error_; }
    std::uint64_t frames_presented() const { return runtime_->frames_presented(); }
    platform::ui::App& ui() { return *ui_; }
    platform::ui::sdl::Runtime& runtime() { return *runtime_; }
    platform::ui::Window& window() { return *window_; }
    app::VelmorApp const& read() { return ui_->read(entity_); }

    // Changes the model inside an update and asks for a redraw.
    void edit(std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)> fn) {
        (void)entity_.update(*ui_, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            fn(v, cx);
            cx.notify();
        });
    }

    // Runs the step, then one turn of the loop: due tasks run and the
    // window draws and presents its frame. The time in ms. A turn that puts
    // up a second frame (an animation's next one, which the real loop draws
    // a frame interval later) counts each frame's own time, the longest one
    // returned.
    double frame(std::function<void()> const& step = {}) {
        auto const t0 = std::chrono::steady_clock::now();
        if (step) step();
        runtime_->pump(*ui_, platform::ui::Duration{0});
        auto const end = std::chrono::steady_clock::now();
        auto const& presents = runtime_->last_turn_presents();
        if (presents.size() < 2) return Ms(end - t0).count();
        double longest = Ms(presents.front() - t0).count();
        for (std::size_t i = 1; i < presents.size(); ++i)
            longest = std::max(longest, Ms(presents[i] - presents[i - 1]).count());
        return std::max(longest, Ms(end - presents.back()).count());
    }
    // Lets background work finish and its results land, up to `limit`.
    void run_until(std::function<bool()> done, std::chrono::milliseconds limit) {
        runtime_->run_until(*ui_, std::move(done), limit);
    }

private:
    std::string name_;
    platform::ui::Size size_;
    std::string error_;
    std::unique_ptr<platform::ui::sdl::Runtime> runtime_;
    decltype(platform::ui::fonts::embedded_fonts()) fonts_{};
    std::unique_ptr<platform::ui::App> ui_;
    platform::ui::Entity<app::VelmorApp> entity_;
    platform::ui::Window* window_ = nullptr;
};

}  // namespace bench
