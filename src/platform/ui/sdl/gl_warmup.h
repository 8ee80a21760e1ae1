// Loads the GL driver on a thread of its own (`GlWarmup`) while SDL opens the
// display: with a software driver most of the GL context's start is the
// loading and relocating of the driver's libraries, which need no window.
#pragma once

#include <X11/Xlib.h>

#include <thread>

namespace platform::ui::sdl {

class GlWarmup {
public:
    // Starts at once; nothing happens where no thread can be made.
    GlWarmup();
    GlWarmup(GlWarmup const&) = delete;
    GlWarmup& operator=(GlWarmup const&) = delete;
    // Waits for the thread and lets go of its display connection; the
    // driver stays loaded for the connection SDL made meanwhile.
    ~GlWarmup();

private:
    ::Display* display_ = nullptr;
    std::thread thread_;
};

}  // namespace platform::ui::sdl
