#include "platform/ui/sdl/gl_warmup.h"

#include <epoxy/glx.h>

#include "platform/thread/named_thread.h"

namespace platform::ui::sdl {

namespace {
constexpr char kWarmupThreadName[] = "velmor-gl-warm";
}  // namespace

GlWarmup::GlWarmup() {
    auto thread = thread::start_named_thread(kWarmupThreadName, [this] {
        // A connection of its own: SDL's is not shared across threads. The
        // first GLX query on it loads the screen's driver.
        display_ = XOpenDisplay(nullptr);
        if (display_) (void)glXQueryExtensionsString(display_, DefaultScreen(display_));
    });
    if (thread) thread_ = std::move(*thread);
}

GlWarmup::~GlWarmup() {
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
}

}  // namespace platform::ui::sdl
