// Where a drop from another program lands. SDL 2 hands over the dropped
// paths without a point. Under X11 the drag source names it: its
// XdndPosition messages carry the pointer's place on the screen as the drag
// goes, which the X pointer need not show (a drag from a Wayland program
// reaches an XWayland window while the X pointer stays where it was). The
// messages are read from SDL's window-system events, watched as SDL queues
// them; `Runtime` skips those events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/ui/geometry.h"

namespace platform::ui::sdl {

class DropPoints {
public:
    DropPoints();
    ~DropPoints();
    DropPoints(DropPoints const&) = delete;
    DropPoints& operator=(DropPoints const&) = delete;

    // Where the last drag over `window` was, in the window's coordinates,
    // and forgets it; none when the window system did not say.
    std::optional<Point> take(SDL_Window* window);

private:
    static int watch(void* self, SDL_Event* event);

    std::uint8_t syswm_state_ = SDL_DISABLE;
    // The watch runs on the thread that pumps SDL's events, which is the UI
    // thread that also takes the point: no lock.
    unsigned long target_ = 0;  // the X window the drag is over; 0 for none
    int root_x_ = 0, root_y_ = 0;
    // The display the atoms below belong to.
    void* display_ = nullptr;
    unsigned long position_ = 0, leave_ = 0;
};

}  // namespace platform::ui::sdl
