// Renders a frame of 5,000 text rows and 2,000 rounded, bordered boxes at
// 1040x720 in a real window (Xvfb with Mesa's software renderer in CI) and
// prints frame times; then leaves the window idle for a second and prints the
// CPU time the process used meanwhile.
#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"

using namespace platform::ui;

namespace {

constexpr int kTextRows = 5000;
constexpr int kBoxes = 2000;
constexpr Size kWindow{1040, 720};

double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The boxes cover the window; the rows run down a long table of which the
// window shows the first screenful (`stacked` instead piles every row into
// view, ten layers deep, as a stress case).
Scene make_scene(TextSystem& ts, bool stacked) {
    Scene s;
    Bounds clip{{0, 0}, kWindow};
    for (int i = 0; i < kBoxes; ++i) {
        float x = static_cast<float>((i % 40) * 26), y = static_cast<float>((i / 40) * 14 % 720);
        s.primitives.emplace_back(QuadPrimitive{
            bounds(x, y, 24, 12), clip, rgb(0xe8eef8), {1, 1, 1, 1}, rgb(0x8899bb), false, {4, 4, 4, 4}});
    }
    for (int i = 0; i < kTextRows; ++i) {
        std::string str = fmt::format("GET /api/v1/items/{} 200", i);
        TextRun run{str.size()};
        run.color = rgb(0x1f2937);
        auto line = ts.shape_line(str, 13, std::span<TextRun const>(&run, 1));
        float x = stacked ? static_cast<float>((i / 50) % 5 * 208) : 8.f;
        float y = static_cast<float>((stacked ? i % 50 : i) * 14.4);
        s.primitives.emplace_back(TextPrimitive{{x, y}, clip, str, std::move(line), {run}, 14.4f});
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // "table" or "stress" runs that case alone; "blank" draws an empty frame
    // (what clearing and presenting cost).
    std::string only = argc > 1 ? argv[1] : "";
    auto rt = sdl::Runtime::create();
    if (!rt) {
        fmt::print("ui_frame: {}\n", rt.error().message);
        return 1;
    }
    auto& runtime = **rt;
    auto fonts = fonts::embedded_fonts();
    if (!runtime.text_system().add_fonts(fonts)) return 1;
    App app(runtime.services());
    WindowOptions o;
    o.title = "ui_frame";
    o.bounds = Bounds{{0, 0}, kWindow};
    auto w = app.try_open_window(o, [](Window&, App&) { return div().size_full().bg(kWhite).into_any(); });
    if (!w) {
        fmt::print("ui_frame: {}\n", w.error().message);
        return 1;
    }
    runtime.run_until(
        app, [] { return false; }, std::chrono::milliseconds(100));
    auto* renderer = runtime.offscreen_renderer();
    if (!renderer) return 1;
    auto& sw = dynamic_cast<sdl::SdlWindow&>((*w)->platform_window());
    SDL_GL_MakeCurrent(sw.sdl(), runtime.platform().gl_context());
    fmt::print("ui_frame: GL renderer {}\n", reinterpret_cast<char const*>(glGetString(GL_RENDERER)));

    for (bool stacked : {false, true}) {
        if (((only == "table" || only == "blank") && stacked) || (only == "stress" && !stacked)) continue;
        Scene scene = only == "blank" ? Scene{} : make_scene(runtime.text_system(), stacked);
        fmt::print("ui_frame: {}\n",
                   stacked ? "every row in view, ten deep (stress)" : "a long table, one screen in view");
        std::vector<double> times, cpu;
        for (int i = 0; i < 60; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            renderer->draw(scene, kWindow, 1, kWhite);
            auto t1 = std::chrono::steady_clock::now();
            SDL_GL_SwapWindow(sw.sdl());
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            cpu.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(cpu.begin(), cpu.end());
        double first = times.front();
        times.erase(times.begin());  // the first frame fills the glyph atlas
        std::sort(times.begin(), times.end());
        fmt::print("ui_frame: {} text rows, {} boxes, {} draw calls, {} instances\n", kTextRows, kBoxes,
                   renderer->last_frame().draw_calls, renderer->last_frame().instances);
        fmt::print(
            "ui_frame: first frame {:.2f} ms; then median {:.2f} ms, p95 {:.2f} ms, min {:.2f} ms over {} "
            "frames\n",
            first, times[times.size() / 2], times[times.size() * 95 / 100], times.front(), times.size());
        fmt::print("ui_frame: of which building and submitting the batches: median {:.2f} ms\n",
                   cpu[cpu.size() / 2]);
    }

    // Idle: nothing asks for a frame, so the loop should sleep.
    runtime.run_until(
        app, [] { return false; }, std::chrono::milliseconds(100));
    auto frames = runtime.frames_presented();
    double c0 = cpu_ms();
    auto t0 = std::chrono::steady_clock::now();
    runtime.run_until(
        app, [] { return false; }, std::chrono::seconds(1));
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    fmt::print("ui_frame: idle {:.0f} ms: {:.2f} ms CPU, {} frames drawn\n", wall, cpu_ms() - c0,
               runtime.frames_presented() - frames);
    return 0;
}
