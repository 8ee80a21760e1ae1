#include "platform/ui/sdl/driver_preload.h"

#include <epoxy/glx.h>

#include <X11/Xlib.h>

#include "platform/memory/idle_release.h"
#include "platform/thread/named_thread.h"

namespace platform::ui::sdl {

std::unique_ptr<DriverPreload> DriverPreload::start() {
    // Two threads use Xlib at once from here on; SDL asks for this too, but
    // only once its own connection is being made.
    if (!XInitThreads()) return nullptr;
    std::unique_ptr<DriverPreload> p(new DriverPreload());
    auto t = thread::start_named_thread("velmor-gldriver", [raw = p.get()] { raw->run(); });
    if (!t) return nullptr;
    p->thread_ = std::move(*t);
    return p;
}

void DriverPreload::run() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int count = 0;
    if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count)) XFree(configs);
    // Closing the connection before the UI thread's context holds the driver
    // would unload it again.
    {
        std::unique_lock lock(release_mutex_);
        release_cv_.wait(lock, [this] { return released_; });
    }
    XCloseDisplay(display);
    // What the driver's set-up for this connection allocated here is free
    // now; the thread ends, and its pages would otherwise stay resident.
    memory::release_idle_thread_memory();
}

void DriverPreload::release() {
    {
        std::lock_guard lock(release_mutex_);
        released_ = true;
    }
    release_cv_.notify_all();
}

DriverPreload::~DriverPreload() {
    release();
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform::ui::sdl
