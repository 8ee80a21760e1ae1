/*
 * Remembers where the latest X11 drag pointed, so that a drop SDL reports without a place can be
 * given one. An event watch sees the window-system messages as SDL queues them and stores the
 * target window and screen point; `take` later turns that point into window coordinates and
 * forgets the target. Outside X11 the watch stores nothing and `take` gives none.
 */
#include "platform/ui/sdl/drop_point.h"

#include <SDL_syswm.h>

#include <utility>

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xlib.h>

namespace platform::ui::sdl {

DropPoints::DropPoints() {
    // The query reads the earlier setting without changing it, so the destructor can put it back.
    syswm_state_ = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&DropPoints::watch, this);
}

DropPoints::~DropPoints() {
    SDL_DelEventWatch(&DropPoints::watch, this);
    SDL_EventState(SDL_SYSWMEVENT, syswm_state_);
}

int DropPoints::watch(void* data, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg) return 1;
#if defined(SDL_VIDEO_DRIVER_X11)
    auto const* msg = event->syswm.msg;
    if (msg->subsystem != SDL_SYSWM_X11) return 1;
    XEvent const& x = msg->msg.x11.event;
    if (x.type != ClientMessage) return 1;
    auto* self = static_cast<DropPoints*>(data);
    ::Display* d = x.xclient.display;
    // Atoms are numbered per X server, so they are looked up again when the display changes and
    // reused otherwise.
    if (d != self->display_) {
        self->display_ = d;
        self->position_ = XInternAtom(d, "XdndPosition", False);
        self->leave_ = XInternAtom(d, "XdndLeave", False);
    }
    if (x.xclient.message_type == self->position_) {
        // The point on the screen, x in the high half and y in the low.
        self->target_ = x.xclient.window;
        // With a data word of 0x032000F0 this gives x = 0x0320 = 800 and y = 0x00F0 = 240.
        self->root_x_ = static_cast<int>((x.xclient.data.l[2] >> 16) & 0xffff);
        self->root_y_ = static_cast<int>(x.xclient.data.l[2] & 0xffff);
    } else if (x.xclient.message_type == self->leave_ && self->target_ == x.xclient.window) {
        self->target_ = 0;
    }
#else
    (void)data;
#endif
    return 1;
}

std::optional<Point> DropPoints::take(SDL_Window* window) {
    // Cleared before the checks below, so a failed take also forgets the drag.
    unsigned long const target = std::exchange(target_, 0);
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!target || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.window != target)
        return std::nullopt;
    ::Display* d = info.info.x11.display;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(d, DefaultRootWindow(d), info.info.x11.window, root_x_, root_y_, &x, &y,
                               &child))
        return std::nullopt;
    return Point{static_cast<float>(x), static_cast<float>(y)};
#else
    (void)target;
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace platform::ui::sdl
