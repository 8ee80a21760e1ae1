#include "platform/ui/sdl/driver_preload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/sdl/sdl_platform.h"
#include "support/window_required.h"

namespace platform::ui::sdl {
namespace {

// The loading thread ends, released or not, whether or not a display
// answers; a platform made after it still gets its GL context.
TEST(DriverPreload, EndsReleasedOrNotWithOrWithoutADisplay) {
    char const* real = std::getenv("DISPLAY");
    if (!real) VELMOR_NO_WINDOW("no display");
    std::string const kept = real;
    struct Case {
        char const* what;
        std::optional<std::string> display;
        bool release;
    };
    Case const cases[] = {
        {"display, released", kept, true},
        {"display, not released", kept, false},
        {"no display answers, released", std::string(":9999"), true},
        {"no display answers, not released", std::string(":9999"), false},
    };
    for (auto const& c : cases) {
        ::setenv("DISPLAY", c.display->c_str(), 1);
        auto preload = DriverPreload::start();
        ASSERT_TRUE(preload) << c.what;
        if (c.release) preload->release();
        preload.reset();
    }
    ::setenv("DISPLAY", kept.c_str(), 1);
    auto platform = SdlPlatform::create();
    ASSERT_TRUE(platform) << platform.error().message;
    EXPECT_TRUE((*platform)->gl_context());
}

}  // namespace
}  // namespace platform::ui::sdl
