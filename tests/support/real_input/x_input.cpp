/*
 * Drives one X window through a private Xlib connection, with XTest requests for pointer and keys
 * and plain window requests for the rest. The path starts at open, which makes the connection, and
 * goes on to attach, which records the window id and borrows the toolkit's own connection; the
 * calls that name a window need that id first. Input calls only flush, so a caller that wants to
 * see their effect follows them with sync. Queries such as size and read_back make round trips to
 * the server. Focus and read_back swap in an error handler for a moment and share one failure
 * flag.
 */
#include "support/real_input/x_input.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace real_input {

namespace {

// A failed request (a read-back of a window being resized) is noted, not
// fatal as Xlib's own handler makes it.
bool t_failed = false;
// Xlib calls this while it reads replies, so an error shows in the flag only after a round trip
// such as XSync. The handler belongs to the whole process, not to one connection, which is why
// callers install it briefly and put the former one back.
int note_error(::Display*, XErrorEvent*) {
    t_failed = true;
    return 0;
}

// Cuts "ctrl+shift+Tab" into "ctrl", "shift" and "Tab". The parts are views into the caller's text
// and must not outlive it. The search starts at index 1, so no part is ever empty; an empty chord
// gives no parts.
std::vector<std::string_view> split_chord(std::string_view chord) {
    std::vector<std::string_view> parts;
    while (!chord.empty()) {
        // "ctrl++" is Control with the plus key.
        auto plus = chord.find('+', 1);
        parts.push_back(chord.substr(0, plus));
        if (plus == std::string_view::npos) break;
        chord.remove_prefix(plus + 1);
    }
    return parts;
}

// An empty result means the name is no modifier, which tap takes as an unknown chord.
std::string_view modifier_keysym(std::string_view name) {
    if (name == "ctrl") return "Control_L";
    if (name == "shift") return "Shift_L";
    if (name == "alt") return "Alt_L";
    if (name == "super") return "Super_L";
    return {};
}

// One press and release of the key, its auto-repeat off in between: were the
// test held up between the two for longer than the repeat delay (a loaded
// machine), the server would repeat the key, and a toggle pressed an even
// number of times undoes itself.
void press_and_release(::Display* d, KeyCode code) {
    // The server keeps the repeat setting per key as a bit map: key code 38 is bit 6 of byte 4.
    XKeyboardState state{};
    XGetKeyboardControl(d, &state);
    bool const repeats = (state.auto_repeats[code / 8] >> (code % 8)) & 1;
    XKeyboardControl control{};
    control.key = code;
    control.auto_repeat_mode = AutoRepeatModeOff;
    // A key whose repeat was already off is left alone, here and below, so the call does not turn
    // on a setting it did not find. These requests share one connection with the fake events, so
    // the server takes them in this order; flushing is left to the caller.
    if (repeats) XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    control.auto_repeat_mode = AutoRepeatModeOn;
    if (repeats) XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
}

// Zero stands for both failures, a name Xlib does not know and a keysym no key carries, since no
// real key has code 0. The copy into a string gives Xlib the terminating null that a view may
// lack.
KeyCode keycode_of(::Display* d, std::string_view keysym) {
    KeySym sym = XStringToKeysym(std::string(keysym).c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

// Newline and tab need a name because their character codes are not the keysyms of their keys.
// Empty means the character code itself serves as the keysym.
std::string keysym_name_of(char c) {
    switch (c) {
        case '\n': return "Return";
        case '\t': return "Tab";
        case ' ': return "space";
    }
    return {};
}

}  // namespace

struct XInput::Impl {
    ::Display* display = nullptr;
    ::Display* toolkit = nullptr;
    // Closes only the connection opened here; the toolkit's is borrowed and stays with SDL.
    ~Impl() {
        if (display) XCloseDisplay(display);
    }
};

platform::Result<std::unique_ptr<XInput>> XInput::open() {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return platform::fail("no X display to send input to");
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        // No XInput owns the connection yet, so it has to be closed by hand on this path.
        XCloseDisplay(d);
        return platform::fail("the X server has no XTest extension");
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<XInput> x(new XInput());
    x->impl_ = std::make_unique<Impl>();
    x->impl_->display = d;
    return x;
}

// Defined here because the unique_ptr needs the complete Impl to destroy it.
XInput::~XInput() = default;

bool XInput::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before filling it, so this must come before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    impl_->toolkit = info.info.x11.display;
    window_ = info.info.x11.window;
    return true;
}

bool XInput::viewable() {
    XWindowAttributes a{};
    // IsViewable also requires every ancestor to be mapped, so a window inside an unmapped frame
    // does not count.
    return XGetWindowAttributes(impl_->display, window_, &a) && a.map_state == IsViewable;
}

bool XInput::focus() {
    // Drains errors of earlier requests while the former handler is still in place, so that they
    // are not taken for a refusal of the focus request.
    XSync(impl_->display, False);
    t_failed = false;
    auto* before = XSetErrorHandler(note_error);
    XSetInputFocus(impl_->display, window_, RevertToParent, CurrentTime);
    // The focus request has no reply; this round trip brings back its error, if any, before the
    // handler is swapped out.
    XSync(impl_->display, False);
    XSetErrorHandler(before);
    sync();
    return !t_failed;
}

void XInput::move_to(platform::ui::Point p) {
    auto* d = impl_->display;
    int rx = 0, ry = 0;
    ::Window child = 0;
    // Fake motion takes root coordinates. With the window's corner at (100, 50), the point (10.7,
    // 20.2) is cut to (10, 20) and lands at (110, 70).
    XTranslateCoordinates(d, window_, DefaultRootWindow(d), static_cast<int>(p.x), static_cast<int>(p.y), &rx,
                          &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XFlush(d);
}

void XInput::press(int button, std::chrono::milliseconds after) {
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True,
                         static_cast<unsigned long>(after.count()));
    XFlush(impl_->display);
}

void XInput::release(int button) {
    XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(impl_->display);
}

bool XInput::key(std::string_view keysym, bool down) {
    KeyCode code = keycode_of(impl_->display, keysym);
    if (code == 0) return false;
    XTestFakeKeyEvent(impl_->display, code, down ? True : False, CurrentTime);
    XFlush(impl_->display);
    return true;
}

bool XInput::key_down(std::string_view keysym) { return key(keysym, true); }
bool XInput::key_up(std::string_view keysym) { return key(keysym, false); }

bool XInput::tap(std::string_view chord) {
    auto parts = split_chord(chord);
    if (parts.empty()) return false;
    std::vector<std::string_view> held;
    // Runs over all parts but the last, which is the key itself; a lone "Return" holds nothing.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto m = modifier_keysym(parts[i]);
        if (m.empty() || !key_down(m)) return false;
        held.push_back(m);
    }
    KeyCode const code = keycode_of(impl_->display, parts.back());
    if (code != 0) press_and_release(impl_->display, code);
    // For "ctrl+shift+Tab" Shift_L comes up before Control_L. An unknown last key still gets here,
    // so the modifiers pressed for it are released before false is returned.
    for (auto it = held.rbegin(); it != held.rend(); ++it) key_up(*it);
    XFlush(impl_->display);
    return code != 0;
}

bool XInput::type(std::string_view text) {
    auto* d = impl_->display;
    for (char c : text) {
        auto named = keysym_name_of(c);
        // Printable ASCII codes equal their keysyms. The cast through unsigned char keeps a
        // negative char from widening into a huge value.
        KeySym sym = named.empty() ? static_cast<KeySym>(static_cast<unsigned char>(c))
                                   : XStringToKeysym(named.c_str());
        KeyCode code = XKeysymToKeycode(d, sym);
        // Stops at the first character without a key; those before it have already been sent.
        if (code == 0) return false;
        // The keysym on the key's second level is the one Shift types.
        bool const shifted =
            XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
        // For "A" the key's first level is "a" and its second "A", so Shift is held; for "a" the
        // first level matches and it is not.
        if (shifted) key_down("Shift_L");
        press_and_release(d, code);
        if (shifted) key_up("Shift_L");
    }
    XFlush(d);
    return true;
}

void XInput::resize(int width, int height) {
    XResizeWindow(impl_->display, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(impl_->display);
}

void XInput::place(int x, int y) {
    XMoveWindow(impl_->display, window_, x, y);
    XFlush(impl_->display);
}

bool XInput::composited() {
    auto* d = impl_->display;
    auto const name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    // The selection name ends in the screen number, "_NET_WM_CM_S0" on screen 0.
    return XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
}

namespace {

// The atoms of the window's _NET_WM_STATE.
std::vector<Atom> net_wm_state(::Display* d, ::Window w) {
    std::vector<Atom> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands out 32-bit property items as longs, the size of Atom, even where a long has
        // 64 bits. A window without the property leaves the list empty.
        auto const* atoms = reinterpret_cast<Atom const*>(data);
        out.assign(atoms, atoms + count);
        XFree(data);
    }
    return out;
}

bool has_state(::Display* d, ::Window w, char const* name) {
    auto const states = net_wm_state(d, w);
    return std::find(states.begin(), states.end(), XInternAtom(d, name, False)) != states.end();
}

}  // namespace

bool XInput::maximized_by_manager() {
    auto* d = impl_->display;
    return has_state(d, window_, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           has_state(d, window_, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool XInput::minimized_by_manager() {
    auto* d = impl_->display;
    if (has_state(d, window_, "_NET_WM_STATE_HIDDEN")) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // This atom names both the property and its type, hence its double use in the request.
    Atom const wm_state = XInternAtom(d, "WM_STATE", False);
    bool iconic = false;
    if (XGetWindowProperty(d, window_, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // The first item is the state, read as a long as Xlib stores it.
        iconic = count >= 1 && reinterpret_cast<long const*>(data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

void XInput::activate_as_task_bar() {
    auto* d = impl_->display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager or task bar
    e.xclient.data.l[1] = CurrentTime;
    // Window managers listen on the root window with these masks, so the message goes there and
    // names the window inside.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

platform::ui::Point XInput::screen_origin() {
    auto* d = impl_->display;
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, window_, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    return {static_cast<float>(rx), static_cast<float>(ry)};
}

platform::ui::Size XInput::size() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(impl_->display, window_, &a)) return {};
    return {static_cast<float>(a.width), static_cast<float>(a.height)};
}

platform::Result<platform::ui::image::RgbaImage> XInput::read_back() {
    auto* d = impl_->display;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, window_, &a)) return platform::fail("the window is gone");
    if (a.map_state != IsViewable) return platform::fail("the window is not shown");
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, window_, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    // Only what lies on the screen can be read.
    int const w = std::min(a.width, WidthOfScreen(a.screen) - rx);
    // A window 600 high whose top is at 300 on a screen 768 high gives 468 rows.
    int const h = std::min(a.height, HeightOfScreen(a.screen) - ry);
    if (w <= 0 || h <= 0) return platform::fail("the window is off the screen");
    t_failed = false;
    // Lets errors of earlier requests reach the former handler, so the flag tells of the image
    // request alone.
    XSync(d, False);
    auto* before = XSetErrorHandler(note_error);
    XImage* img =
        XGetImage(d, window_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    XSync(d, False);
    XSetErrorHandler(before);
    if (!img || t_failed) {
        if (img) XDestroyImage(img);
        return platform::fail("the server refused to read the window back");
    }
    platform::ui::image::RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    // Counts the zero bits below a channel's mask: 0xff0000 gives 16, so pixel 0x336699 yields red
    // 0x33.
    auto shift_of = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    int const rs = shift_of(img->red_mask), gs = shift_of(img->green_mask), bs = shift_of(img->blue_mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            auto* o = &out.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = static_cast<std::uint8_t>((px & img->red_mask) >> rs);
            o[1] = static_cast<std::uint8_t>((px & img->green_mask) >> gs);
            o[2] = static_cast<std::uint8_t>((px & img->blue_mask) >> bs);
            o[3] = 255;
        }
    XDestroyImage(img);
    return out;
}

void XInput::sync() {
    // Null until attach succeeds. Passing False keeps events queued for the toolkit to read.
    if (impl_->toolkit) XSync(impl_->toolkit, False);
    XSync(impl_->display, False);
}

}  // namespace real_input
