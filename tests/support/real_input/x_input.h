// Input as a person makes it, for a window on an X server: the pointer moved
// and pressed through the XTest extension, keys pressed and released with
// their modifier keys, the window resized from outside, and its pixels read
// back from the server. Works on its own connection to the display, apart
// from the one the toolkit under test reads its events from; `sync` returns
// once the server has sent that connection every event the calls made.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image/image.h"

struct SDL_Window;

namespace real_input {

class XInput {
public:
    // Fails without a display or without the XTest extension on it.
    static platform::Result<std::unique_ptr<XInput>> open();
    ~XInput();
    XInput(XInput const&) = delete;
    XInput& operator=(XInput const&) = delete;

    // The window that pointer positions, resizes and read-backs refer to;
    // false when it is not an X window.
    bool attach(SDL_Window* window);
    unsigned long window() const { return window_; }

    // Whether the window is mapped and shown on the screen.
    bool viewable();
    // Gives the window the keyboard focus, as a click on it would under a
    // window manager; false when the server refused (the window not shown).
    bool focus();
    // The pointer to a point in window coordinates.
    void move_to(platform::ui::Point p);
    // Button 1 is the left one, 3 the right one. `after`: the server takes
    // the press that long from now, stamping it then, whatever this
    // program or the window does meanwhile; this connection's later
    // requests wait behind it.
    void press(int button = 1, std::chrono::milliseconds after = {});
    void release(int button = 1);
    // A key by its X keysym name ("Return", "Tab", "Escape", "Shift_L",
    // "Control_L", "b", "plus"); false when the keyboard has no such key.
    bool key_down(std::string_view keysym);
    bool key_up(std::string_view keysym);
    // A chord such as "ctrl+b", "ctrl+shift+Tab" or "Return": the modifier
    // keys go down first and come up last. False for an unknown key.
    bool tap(std::string_view chord);
    // ASCII text key by key; characters that need Shift on this keyboard
    // map are typed with Shift_L held around them.
    bool type(std::string_view text);

    // Resizes or moves the window from outside, as a window manager does.
    void resize(int width, int height);
    void place(int x, int y);
    // The window's size as the server has it.
    platform::ui::Size size();
    // Whether a compositor runs on the screen (it owns "_NET_WM_CM_S<n>").
    bool composited();

    // What a window manager holds of the window: maximised both ways, and
    // minimised (hidden, or in the iconic state).
    bool maximized_by_manager();
    bool minimized_by_manager();
    // Asks the window manager to show the window again, as a task bar does
    // when its entry is pressed.
    void activate_as_task_bar();
    // The window's top-left corner on the screen.
    platform::ui::Point screen_origin();
    // The window's pixels as the server holds them (opaque RGBA); the part
    // off the screen is left out.
    platform::Result<platform::ui::image::RgbaImage> read_back();

    // Waits until the server has handled every request of this connection,
    // and of the toolkit's (what it drew is on the screen).
    void sync();

private:
    XInput() = default;
    bool key(std::string_view keysym, bool down);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    unsigned long window_ = 0;
};

}  // namespace real_input
