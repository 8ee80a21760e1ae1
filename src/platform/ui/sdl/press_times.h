// Mouse button events stamped with the time of the press or release itself.
// SDL stamps an event when it reads it from the window system, which on a
// busy loop is long after the user pressed; the X server stamps each press
// as it happens. With this on, every button event's `timestamp` is the
// server's time of it, moved onto SDL's clock (milliseconds since SDL
// started) by the smallest delay seen between the two; events not from X
// keep SDL's own stamp.
#pragma once

namespace platform::ui::sdl {

// Once, on the UI thread, after SDL's video subsystem has started.
void stamp_presses_with_server_time();

}  // namespace platform::ui::sdl
