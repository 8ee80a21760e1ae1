// Draws the window chrome in a real window at 1040x720 (Xvfb with Mesa's
// software renderer in CI) and prints frame times: the body row with slot
// boxes, a strip of 60 page tabs over it, and a 5,000-card Extensions page
// scrolled by the wheel a notch per frame. Then leaves the window idle for
// a second and prints the frames drawn meanwhile (target: none).
#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/assets.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"
#include "ui/chrome/body_layout.h"
#include "ui/chrome/page_tabs.h"
#include "ui/chrome/view_context.h"

using namespace platform::ui;
using namespace ui::chrome;

namespace {

// Runs three modes in turn on one runtime and one App, each with its own model and window. A mode
// sets up the model, opens the window, lets it settle, then drives 120 frames by hand: build the
// scene, draw it with GL, swap and wait for the end. After printing the times it hands the window
// back to the runtime's loop to count idle frames, and closes it before the next mode starts. A
// failure to start, load fonts, open a window or get the renderer ends the program with 1.
constexpr Size kWindow{1040, 720};

// Stands in for the request and response panels with bare bordered boxes, so the frame times show
// the chrome and not the panels' content. Other slots keep what EmptySlots gives.
struct BoxSlots : EmptySlots {
    static AnyElement box(std::string id, Roles const& r, float h) {
        return div()
            .id(std::move(id))
            .w_full()
            .h(h)
            .flex_none()
            .border(1)
            .border_color(r.border_variant)
            .into_any();
    }
    AnyElement request_panels(ViewContext const& cx, float h) const override {
        return box("request", cx.roles, h);
    }
    AnyElement response_panel(ViewContext const& cx, float h) const override {
        return box("response", cx.roles, h);
    }
};

// Fills the model for one mode. Modes other than tabs still open one request tab. Animations are
// off because they could ask for frames of their own and blur the idle count.
void set_up(app::VelmorApp& v, std::string_view mode) {
    v.settings.animations = false;
    int const tabs = mode == "tabs" ? 60 : 1;
    for (int i = 0; i < tabs; ++i) {
        v.open_request_tab();
        v.active_tab_mut().request.url = fmt::format("https://api.example.com/v1/items/{}", i);
    }
    // The listing is put in by hand and its phase set to Loaded, so the page has its cards without
    // a fetch. Ids run from theme-0 to theme-4999, so no two cards share one.
    if (mode == "extensions") {
        v.extensions.tab_open = v.extensions.page_active = true;
        v.extensions.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
        for (int i = 0; i < 5000; ++i)
            v.extensions.listing.push_back({fmt::format("theme-{}", i),
                                            fmt::format("Theme number {}", i),
                                            "1.0.0",
                                            "A theme with a description of one line.",
                                            {"Someone"},
                                            "https://example.com/theme",
                                            static_cast<std::uint64_t>(i * 37)});
    }
}

}  // namespace

int main() {
    auto rt = sdl::Runtime::create(std::make_shared<app::startup::EmbeddedAssets>());
    if (!rt) {
        fmt::print("chrome_frame: {}\n", rt.error().message);
        return 1;
    }
    // The first star opens the result, the second the pointer in it. This is only a reference, so
    // rt has to outlive everything below.
    auto& runtime = **rt;
    auto fonts = fonts::embedded_fonts();
    if (!runtime.text_system().add_fonts(fonts)) return 1;
    App ui(runtime.services());
    // The window callbacks hold this by reference, so it lives outside the loop, while the entity,
    // local to one pass, is captured by value.
    BoxSlots slots;
    for (std::string_view mode : {"body", "tabs", "extensions"}) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-chrome-bench";
        env.watch_files = false;
        auto entity = ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) {
            app::VelmorApp v(env);
            set_up(v, mode);
            return v;
        });
        WindowOptions o;
        o.title = "chrome_frame";
        o.bounds = Bounds{{0, 0}, kWindow};
        auto w = ui.try_open_window(o, [&, entity](Window& win, App& a) {
            return with_view_context(
                a.read(entity), entity.downgrade(), win, a, slots, [](ViewContext const& cx) {
                    // The strip keeps its 32 px height and clips what overflows: 60 tabs in 1040
                    // px would have only about 17 px each.
                    auto strip = div().flex_row().w_full().h(32).flex_none().overflow_hidden();
                    for (auto& tab : render_page_tabs(cx)) strip.child(std::move(tab));
                    return div()
                        .size_full()
                        .flex_col()
                        .bg(cx.roles.panel_background)
                        .child(std::move(strip))
                        .child(render_body_layout(cx))
                        .into_any();
                });
        });
        if (!w) {
            fmt::print("chrome_frame: {}\n", w.error().message);
            return 1;
        }
        // The condition is never true, so this runs for the full 200 ms and gets the work of
        // opening the window out of the timed frames.
        runtime.run_until(
            ui, [] { return false; }, std::chrono::milliseconds(200));
        auto* renderer = runtime.offscreen_renderer();
        if (!renderer) return 1;
        // A cast to a reference throws if the platform window is of another type; the SDL handle
        // is needed below to make the context current and to swap.
        auto& sw = dynamic_cast<sdl::SdlWindow&>((*w)->platform_window());
        std::vector<double> times, build;
        for (int i = 0; i < 120; ++i) {
            // The build time and the whole frame's time both count from this point, so the first
            // is contained in the second.
            auto t0 = std::chrono::steady_clock::now();
            if (mode == "extensions") (*w)->dispatch_scroll_wheel({{640, 400}, {0, -40}, {}});
            (*w)->refresh();
            (*w)->draw();
            build.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            build.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // GL calls go to the context that is current on this thread, so it is bound to this
            // window before drawing.
            SDL_GL_MakeCurrent(sw.sdl(), runtime.platform().gl_context());
            renderer->draw((*w)->scene(), kWindow, 1, kWhite);
            SDL_GL_SwapWindow(sw.sdl());
            // GL may return with commands still queued. Waiting here brings the drawing itself
            // into the frame's time.
            glFinish();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // The first frame is dropped as warm-up, which must happen before sorting, while it is
        // still at the front. With 119 left, the median is index 59 and the p95 index 113.
        times.erase(times.begin());
        std::sort(times.begin(), times.end());
        std::sort(build.begin(), build.end());
        std::sort(build.begin(), build.end());
        fmt::print("chrome_frame: {}: median {:.2f} ms, p95 {:.2f} ms over {} frames\n", mode,
                   times[times.size() / 2], times[times.size() * 95 / 100], times.size());
        fmt::print("chrome_frame: {}: of which building, layout and the scene: median {:.2f} ms\n", mode,
                   build[build.size() / 2]);
        runtime.run_until(
            ui, [] { return false; }, std::chrono::milliseconds(200));
        // The counter keeps running across modes, so the idle figure is a difference, taken after
        // 200 ms in which leftover work could finish.
        auto frames = runtime.frames_presented();
        runtime.run_until(
            ui, [] { return false; }, std::chrono::seconds(1));
        fmt::print("chrome_frame: {}: idle 1 s, {} frames drawn\n", mode,
                   runtime.frames_presented() - frames);
        ui.close_window(**w);
        // Gives the closing time to go through, so this window does not add to the next mode's
        // figures.
        runtime.run_until(
            ui, [] { return false; }, std::chrono::milliseconds(50));
    }
    return 0;
}
