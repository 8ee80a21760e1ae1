#include "platform/ui/sdl/sdl_platform.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/process/process.h"
#include "platform/ui/sdl/file_picker.h"
#include "platform/ui/sdl/gl_attributes.h"
#include "platform/ui/sdl/press_times.h"
#include "platform/ui/sdl/window_icon.h"

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::ui::sdl {

namespace {

constexpr int kResizeBorder = 6;
constexpr Size kDefaultSize{1040, 720};

SDL_SystemCursor system_cursor(CursorStyle s) {
    switch (s) {
        case CursorStyle::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
        case CursorStyle::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorStyle::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
        case CursorStyle::ResizeLeftRight:
        case CursorStyle::ResizeColumn: return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorStyle::ResizeUpDown:
        case CursorStyle::ResizeRow: return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorStyle::ResizeNwSe: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorStyle::ResizeNeSw: return SDL_SYSTEM_CURSOR_SIZENESW;
        case CursorStyle::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorStyle::ClosedHand:
        case CursorStyle::OpenHand: return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorStyle::NotAllowed: return SDL_SYSTEM_CURSOR_NO;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

void set_window_icon(SDL_Window* w, EncodedIcon const& encoded) {
    auto img = window_icon_pixels(encoded);
    if (img.width <= 0 || img.height <= 0) return;
    // The surface only borrows the pixels; SDL copies them into the window's property.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(w, icon);
    SDL_FreeSurface(icon);
}

// SDL names every window after the program; the application id is the class
// that window managers and desktop files group windows by.
void set_window_class(SDL_Window* w, std::string const& id) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint* hint = XAllocClassHint();
    if (!hint) return;
    std::string name = id;
    hint->res_name = name.data();
    hint->res_class = name.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, hint);
    XFree(hint);
    XFlush(info.info.x11.display);
}

// Window coordinates and sizes in SDL's int range; NaN reads as 0. SDL itself
// refuses sizes past what a window system can show.
int to_px(float v, int lo) {
    if (!(v >= static_cast<float>(lo))) return lo;
    return v >= 1e6f ? 1'000'000 : static_cast<int>(std::lround(v));
}

// Whether a window manager decides when the screen's windows are mapped: SDL
// waits for a window it shows to be mapped, without a limit, which a manager
// still starting or too busy to answer makes a hang.
bool manager_maps_windows(::Display* d) {
    XWindowAttributes root{};
    return XGetWindowAttributes(d, DefaultRootWindow(d), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Under an X window manager the window is asked to be mapped without waiting
// for the manager to do it; SDL takes it as shown when the manager has. False
// when SDL is to show it itself, as it does at once without a manager.
bool show_without_waiting(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* d = info.info.x11.display;
    if (!manager_maps_windows(d)) return false;
    XMapRaised(d, info.info.x11.window);
    XFlush(d);
    return true;
}

Bounds to_bounds(SDL_Rect r) {
    return bounds(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                  static_cast<float>(r.h));
}

HitArea resize_area(ResizeEdge e) {
    switch (e) {
        case ResizeEdge::Top: return HitArea::ResizeTop;
        case ResizeEdge::TopRight: return HitArea::ResizeTopRight;
        case ResizeEdge::Right: return HitArea::ResizeRight;
        case ResizeEdge::BottomRight: return HitArea::ResizeBottomRight;
        case ResizeEdge::Bottom: return HitArea::ResizeBottom;
        case ResizeEdge::BottomLeft: return HitArea::ResizeBottomLeft;
        case ResizeEdge::Left: return HitArea::ResizeLeft;
        case ResizeEdge::TopLeft: return HitArea::ResizeTopLeft;
    }
    return HitArea::Normal;
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* w, WindowOptions const& options)
    : window_(w), decorations_(options.decorations), background_(options.background) {
    SDL_SetWindowHitTest(window_, &SdlWindow::hit_test, this);
}

SdlWindow::~SdlWindow() { SDL_DestroyWindow(window_); }

HitArea SdlWindow::hit_area(Point p) const {
    if (decorations_ != WindowDecorations::Client || is_fullscreen()) return HitArea::Normal;
    Size s = content_size();
    float edge = std::max(static_cast<float>(kResizeBorder), inset_);
    if (!is_maximized() && resize_hit_test_) {
        if (auto e = resize_hit_test_(p)) return resize_area(*e);
    } else if (!is_maximized()) {
        bool top = p.y < edge, bottom = p.y >= s.height - edge, left = p.x < edge,
             right = p.x >= s.width - edge;
        if (top && left) return HitArea::ResizeTopLeft;
        if (top && right) return HitArea::ResizeTopRight;
        if (bottom && left) return HitArea::ResizeBottomLeft;
        if (bottom && right) return HitArea::ResizeBottomRight;
        if (top) return HitArea::ResizeTop;
        if (bottom) return HitArea::ResizeBottom;
        if (left) return HitArea::ResizeLeft;
        if (right) return HitArea::ResizeRight;
    }
    if (hit_test_ && hit_test_(p) == HitArea::Drag) return HitArea::Drag;
    return HitArea::Normal;
}

SDL_HitTestResult SdlWindow::hit_test(SDL_Window*, SDL_Point const* p, void* self) {
    switch (static_cast<SdlWindow*>(self)->hit_area({static_cast<float>(p->x), static_cast<float>(p->y)})) {
        case HitArea::Normal: return SDL_HITTEST_NORMAL;
        case HitArea::Drag: return SDL_HITTEST_DRAGGABLE;
        case HitArea::ResizeTop: return SDL_HITTEST_RESIZE_TOP;
        case HitArea::ResizeTopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HitArea::ResizeRight: return SDL_HITTEST_RESIZE_RIGHT;
        case HitArea::ResizeBottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        case HitArea::ResizeBottom: return SDL_HITTEST_RESIZE_BOTTOM;
        case HitArea::ResizeBottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HitArea::ResizeLeft: return SDL_HITTEST_RESIZE_LEFT;
        case HitArea::ResizeTopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
    }
    return SDL_HITTEST_NORMAL;
}

Size SdlWindow::content_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlWindow::scale_factor() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return w > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.f;
}

void SdlWindow::set_title(std::string_view title) { SDL_SetWindowTitle(window_, std::string(title).c_str()); }
void SdlWindow::activate() { SDL_RaiseWindow(window_); }
void SdlWindow::shown() {
    if (std::exchange(raise_when_shown_, false)) SDL_RaiseWindow(window_);
}
void SdlWindow::close() {
    closed_ = true;
    SDL_HideWindow(window_);
}
// SDL starts resizes and moves itself from the hit-test answer on a press.
void SdlWindow::start_window_resize(ResizeEdge) {}
void SdlWindow::start_window_move() {}
void SdlWindow::toggle_fullscreen() {
    SDL_SetWindowFullscreen(window_, is_fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
bool SdlWindow::is_fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
void SdlWindow::zoom() {
    if (!is_maximized()) {
        SDL_MaximizeWindow(window_);
        return;
    }
    // SDL restores only what it knows to be maximized; the window manager is
    // asked directly otherwise.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) {
        SDL_RestoreWindow(window_);
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* d = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;  // remove
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}
void SdlWindow::minimize() { SDL_MinimizeWindow(window_); }
bool SdlWindow::can_maximize() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE) != 0; }
bool SdlWindow::is_maximized() const {
    if (auto const& s = manager_state()) return s->maximized;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}
bool SdlWindow::is_minimized() const {
    if (auto const& s = manager_state(); s && s->minimized) return true;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}
std::optional<Point> SdlWindow::screen_position() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return Point{static_cast<float>(x), static_cast<float>(y)};
}

namespace {

// The atoms of the property, at most 64 of them.
std::vector<Atom> atom_list(::Display* d, ::Window w, Atom property, Atom type) {
    std::vector<Atom> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 64, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32) {
            auto const* items = reinterpret_cast<unsigned long const*>(data);
            for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<Atom>(items[i]));
        }
        XFree(data);
    }
    return out;
}

}  // namespace

std::optional<SdlWindow::ManagerState> const& SdlWindow::manager_state() const {
    if (manager_state_read_) return manager_state_;
    manager_state_read_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        manager_state_.reset();
        return manager_state_;
    }
    ::Display* d = info.info.x11.display;
    ::Window const w = info.info.x11.window;
    auto const states = atom_list(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM);
    auto has = [&](char const* name) {
        return std::find(states.begin(), states.end(), XInternAtom(d, name, False)) != states.end();
    };
    ManagerState s;
    s.maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    Atom const wm_state = XInternAtom(d, "WM_STATE", False);
    auto const icccm = atom_list(d, w, wm_state, wm_state);
    s.minimized = has("_NET_WM_STATE_HIDDEN") || (!icccm.empty() && icccm[0] == IconicState);
    manager_state_ = s;
    return manager_state_;
}
void SdlWindow::request_decorations(WindowDecorations d) {
    decorations_ = d;
    SDL_SetWindowBordered(window_, d == WindowDecorations::Server ? SDL_TRUE : SDL_FALSE);
}

// An X screen is composited while a client owns its "_NET_WM_CM_S<n>"
// selection; other window systems always composite.
bool SdlWindow::shows_transparency() const {
    if (transparency_) return *transparency_;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    transparency_ = true;
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Display* display = info.info.x11.display;
        auto const name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
        Atom const selection = XInternAtom(display, name.c_str(), False);
        transparency_ = XGetSelectionOwner(display, selection) != None;
    }
    return *transparency_;
}

void SdlWindow::play_system_bell() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XBell(info.info.x11.display, 0);
        XFlush(info.info.x11.display);
    }
}

Result<std::shared_ptr<SdlPlatform>> SdlPlatform::create(std::unique_ptr<DriverPreload> preload) {
    // Closing the last window is the app's decision, not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL holds the screen saver off by default, as a game or a player
    // would; the screen of a desk tool still blanks and locks.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!preload) preload = DriverPreload::start();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    stamp_presses_with_server_time();
    std::shared_ptr<SdlPlatform> p(new SdlPlatform());
    p->picker_ = std::make_unique<FilePicker>();
    // The GL context lives on a hidden window of its own, so that it outlasts
    // every real window and offscreen frames need no window at all.
    set_gl_attributes();
    p->context_window_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!p->context_window_) return fail(std::string("no window: ") + SDL_GetError());
    p->gl_ = SDL_GL_CreateContext(p->context_window_);
    if (!p->gl_) return fail(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    if (preload) preload->release();
    p->driver_preload_ = std::move(preload);
    // Frames are drawn on demand; waiting for vertical sync would only block
    // the event loop.
    SDL_GL_SetSwapInterval(0);
    return p;
}

void SdlPlatform::make_context_current() const { SDL_GL_MakeCurrent(context_window_, gl_); }

SdlPlatform::~SdlPlatform() {
    picker_.reset();
    for (auto& [_, c] : cursors_) SDL_FreeCursor(c);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (context_window_) SDL_DestroyWindow(context_window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<PlatformWindow> SdlPlatform::open_window(WindowOptions const& options) {
    // Shown once its class is set: window managers read it when it is mapped.
    std::uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (options.decorations == WindowDecorations::Client) flags |= SDL_WINDOW_BORDERLESS;
    if (options.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(0), y = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
    Size size = kDefaultSize;
    if (options.bounds) {
        x = to_px(options.bounds->origin.x, -1'000'000);
        y = to_px(options.bounds->origin.y, -1'000'000);
        size = options.bounds->size;
    }
    SDL_Window* w =
        SDL_CreateWindow(options.title.c_str(), x, y, to_px(size.width, 1), to_px(size.height, 1), flags);
    if (!w) {
        last_error_ = SDL_GetError();
        return nullptr;
    }
    if (!options.app_id.empty()) set_window_class(w, options.app_id);
    if (options.icon) set_window_icon(w, options.icon);
    if (options.min_size)
        SDL_SetWindowMinimumSize(w, to_px(options.min_size->width, 1), to_px(options.min_size->height, 1));
    if (SDL_GL_MakeCurrent(w, gl_) != 0) {
        last_error_ = std::string("the window takes no OpenGL drawing: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        return nullptr;
    }
    bool const pending = show_without_waiting(w);
    if (!pending) SDL_ShowWindow(w);
    auto out = std::make_unique<SdlWindow>(w, options);
    // SDL raises only a window it knows to be shown.
    if (options.focus && pending)
        out->raise_when_shown();
    else if (options.focus)
        SDL_RaiseWindow(w);
    return out;
}

bool SdlPlatform::write_to_clipboard(std::string text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) return false;
    clipboard_ = std::move(text);
    clipboard_known_ = true;
    return true;
}

std::optional<std::string> SdlPlatform::read_from_clipboard() {
    if (clipboard_known_) return clipboard_;
    clipboard_.reset();
    clipboard_known_ = true;
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    clipboard_ = t;
    SDL_free(t);
    return clipboard_;
}

std::optional<std::string> SdlPlatform::read_clipboard_to_paste() {
    // SDL tells of a new owner only when the window loses the selection: one
    // owner putting a new text there, or the focus kept through a copy made
    // elsewhere (a keyboard grab, a clipboard agent), goes unheard.
    clipboard_known_ = false;
    return read_from_clipboard();
}

void SdlPlatform::run_detached(std::string program, std::vector<std::string> args) {
    process::Command c{std::move(program), std::move(args), std::nullopt, process::environment_with({}),
                       std::nullopt};
    auto job = [c = std::move(c)] { (void)process::run(c); };
    if (dispatcher_)
        dispatcher_->post_background(std::move(job));
    else
        job();
}

void SdlPlatform::open_url(std::string_view url) { run_detached("xdg-open", {std::string(url)}); }

void SdlPlatform::reveal_path(std::string_view path) {
    // The file manager opens the folder that holds the path.
    std::string p(path);
    auto slash = p.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    run_detached("xdg-open", {folder});
}

void SdlPlatform::prompt_for_paths(PathPromptOptions const& options, PathsCallback done) {
    picker_->open(options, dispatcher_, std::move(done), status_);
}

void SdlPlatform::prompt_for_new_path(std::string_view directory, std::string_view suggested_name,
                                      PathCallback done) {
    picker_->save(std::string(directory), std::string(suggested_name), dispatcher_, std::move(done), status_);
}

std::vector<Bounds> SdlPlatform::displays() const {
    std::vector<Bounds> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) out.push_back(to_bounds(r));
    }
    return out;
}

std::optional<Bounds> SdlPlatform::primary_display() const {
    SDL_Rect r;
    if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayBounds(0, &r) != 0) return std::nullopt;
    return to_bounds(r);
}

void SdlPlatform::set_cursor_style(CursorStyle style) {
    if (cursor_ == style) return;
    auto it = cursors_.find(style);
    if (it == cursors_.end())
        it = cursors_.emplace(style, SDL_CreateSystemCursor(system_cursor(style))).first;
    if (it->second) SDL_SetCursor(it->second);
    cursor_ = style;
}

void SdlPlatform::restart(std::optional<std::string> binary) {
    restart_requested_ = true;
    restart_binary_ = std::move(binary);
}

}  // namespace platform::ui::sdl
