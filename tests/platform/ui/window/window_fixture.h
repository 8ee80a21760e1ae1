// A real SDL window on the display (Xvfb in CI) with the embedded fonts; the
// tests skip when no display can be opened.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/app.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"
#include "support/window_required.h"

namespace platform::ui::testing {

struct Pixel {
    int r, g, b, a;
};

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) VELMOR_NO_WINDOW("no display");
        auto rt = sdl::Runtime::create(assets);
        if (!rt) VELMOR_NO_WINDOW(rt.error().message);
        runtime = std::move(*rt);
        auto fonts = fonts::embedded_fonts();
        ASSERT_TRUE(runtime->text_system().add_fonts(fonts));
        app = std::make_unique<App>(runtime->services());
    }
    void TearDown() override {
        app.reset();
        runtime.reset();
    }
    Window& open(Size size, RootView root) {
        WindowOptions o;
        o.title = "test";
        o.bounds = Bounds{{0, 0}, size};
        auto w = app->try_open_window(o, std::move(root));
        if (!w) {
            // No window to hand back: the test cannot go on.
            ADD_FAILURE() << w.error().message;
            std::abort();
        }
        return **w;
    }
    // Turns the loop briefly so that queued work and frames are done.
    void settle(int ms = 30) {
        runtime->run_until(
            *app, [] { return false; }, std::chrono::milliseconds(ms));
    }
    static Pixel at(image::RgbaImage const& img, int x, int y) {
        auto const* p = img.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<MemoryAssets> assets = std::make_shared<MemoryAssets>();
    std::unique_ptr<sdl::Runtime> runtime;
    std::unique_ptr<App> app;
};

}  // namespace platform::ui::testing
