// The real application in its real window, driven through the X server the
// way a person drives it (x_input.h): the pointer goes to where the window
// laid an element out and presses there, keys go down and up with their
// modifier keys, the window is resized from outside, and the frame on the
// screen is read back and set beside one drawn afresh from the same scene.
// Every step waits on what it caused (the loop has handled the events and
// the window shows a frame with nothing pending) with a time limit, never
// for a fixed time.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "journeys/journey_window.h"
#include "support/real_input/x_input.h"

namespace real_input {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ui::Bounds;
using platform::ui::Point;
using platform::ui::Size;
using platform::ui::image::RgbaImage;

// Where two frames of one size differ.
struct FrameDiff {
    std::size_t pixels = 0;
    std::optional<Point> first;
    bool same_size = true;
};

// Pixels whose channels differ by more than `tolerance`.
inline FrameDiff compare_frames(RgbaImage const& a, RgbaImage const& b, int tolerance = 2) {
    FrameDiff d;
    if (a.width != b.width || a.height != b.height) {
        d.same_size = false;
        return d;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            auto const* p = a.at(x, y);
            auto const* q = b.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > tolerance) {
                    if (!d.pixels) d.first = Point{static_cast<float>(x), static_cast<float>(y)};
                    ++d.pixels;
                    break;
                }
        }
    return d;
}

class RealWindow {
public:
    static std::string skip_reason() { return journeys::JourneyWindow::skip_reason(); }

    // Starts the application on the profile folder; `error` says why when
    // it could not.
    explicit RealWindow(fs::path data_root) : app(std::move(data_root)) { error = app.error; }

    // The collections are loaded, the first frame is up, and the window
    // has the keyboard focus.
    bool loaded(std::chrono::milliseconds limit = 30s) {
        if (!error.empty() || !app.loaded(limit)) return false;
        auto x_or = XInput::open();
        if (!x_or) {
            error = x_or.error().message;
            return false;
        }
        x = std::move(*x_or);
        if (!x->attach(sdl_window())) {
            // SDL takes another video driver when it finds no X server.
            char const* driver = SDL_GetCurrentVideoDriver();
            error = std::string("the window is not an X window (video driver ") + (driver ? driver : "none") +
                    ")";
            return false;
        }
        if (!wait_for([&] { return x->viewable(); }, limit) || !x->focus()) {
            error = "the window did not come up on the screen";
            return false;
        }
        return wait_for([] { return SDL_GetKeyboardFocus() != nullptr; }, limit) && settle();
    }

    app::VelmorApp const& model() { return app.model(); }
    platform::ui::Window& window() { return app.window(); }
    platform::ui::sdl::Runtime& runtime() { return *app.runtime; }

    // Turns the loop until the server has sent every event made so far,
    // the loop has handled them and the window shows a frame with no redraw
    // pending; false when that took longer than `limit`.
    bool settle(std::chrono::milliseconds limit = 20s) {
        x->sync();
        auto const deadline = std::chrono::steady_clock::now() + limit;
        int turns = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            app.runtime->pump(*app.ui, std::chrono::milliseconds(2));
            if (++turns >= 2 && !window().is_dirty()) return true;
        }
        return false;
    }
    // Turns the loop until `done` holds; whether it did within `limit`.
    bool wait_for(std::function<bool()> const& done, std::chrono::milliseconds limit = 20s) {
        if (x) x->sync();
        return app.wait_for(done, limit);
    }

    // Where the element was laid out in the last frame.
    std::optional<Bounds> bounds(std::string const& id) {
        return window().bounds_of(platform::ui::ElementId(id));
    }
    std::optional<Point> centre(std::string const& id) {
        auto b = bounds(id);
        if (!b) return std::nullopt;
        return Point{b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2};
    }

    // The pointer to the point; the hover it causes is drawn.
    void hover(Point p) {
        x->move_to(p);
        settle();
    }
    // Moves there, presses and releases the button (1 left, 3 right).
    void click_at(Point p, int button = 1) {
        x->move_to(p);
        x->sync();
        x->press(button);
        x->release(button);
        settle();
    }
    // At the centre of the element as the window laid it out; false when
    // it was not drawn.
    bool click(std::string const& id, int button = 1) {
        auto p = centre(id);
        if (!p) return false;
        click_at(*p, button);
        return true;
    }
    // Text typed key by key, Shift held for the characters that need it.
    bool type(std::string_view text) {
        bool const ok = x->type(text);
        settle();
        return ok;
    }
    // A key or chord ("Return", "ctrl+b", "shift+Tab").
    bool tap(std::string_view chord) {
        bool const ok = x->tap(chord);
        settle();
        return ok;
    }

    // Resized from outside; true once the window has drawn a frame of the
    // new size.
    bool resize(Size s, std::chrono::milliseconds limit = 20s) {
        x->resize(static_cast<int>(s.width), static_cast<int>(s.height));
        return wait_for([&] { return window().viewport_size() == s && !window().is_dirty(); }, limit) &&
               settle();
    }

    // The frame on the screen, as the X server holds it once two reads in a
    // row agree: the GL driver may still be putting the last frame's pixels
    // on the screen when the loop has nothing left to draw.
    platform::Result<RgbaImage> read_back() {
        settle();
        auto shown = x->read_back();
        auto const deadline = std::chrono::steady_clock::now() + 2s;
        while (shown && std::chrono::steady_clock::now() < deadline) {
            app.runtime->pump(*app.ui, std::chrono::milliseconds(20));
            auto again = x->read_back();
            if (!again) return again;
            bool const stable = again->width == shown->width && again->height == shown->height &&
                                again->pixels == shown->pixels;
            shown = std::move(again);
            if (stable) break;
        }
        return shown;
    }
    // The window's last scene drawn afresh offscreen: what the screen
    // should show.
    platform::Result<RgbaImage> fresh_frame() { return app.runtime->screenshot(window()); }

    // Writes the image to "<name>.png" in VELMOR_REAL_INPUT_PNG_DIR (else
    // the working folder), to look at.
    static bool save_png(std::string const& name, RgbaImage const& img) {
        char const* dir = std::getenv("VELMOR_REAL_INPUT_PNG_DIR");
        fs::path out = fs::path(dir ? dir : ".") / (name + ".png");
        return platform::ui::image::write_png(out.string(), img).has_value();
    }

    std::string error;
    journeys::JourneyWindow app;
    std::unique_ptr<XInput> x;

private:
    SDL_Window* sdl_window() {
        return dynamic_cast<platform::ui::sdl::SdlWindow&>(window().platform_window()).sdl();
    }
};

}  // namespace real_input
