// The real application in a real window for the journeys: a temporary
// profile, the start-up of `velmor` itself (loader, fonts, assets, the main
// window), and input a user could make: pointer presses at the drawn bounds
// of an element, typed text and key chords, all as SDL events. Screenshots
// of the steps go to VELMOR_JOURNEY_PNG_DIR (else the working folder).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/startup/app_run.h"
#include "app/startup/assets.h"
#include "app/storage/coordinator/storage_writer.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/runtime.h"
#include "platform/ui/sdl/sdl_platform.h"
#include "support/window_required.h"

namespace journeys {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class JourneyWindow {
public:
    // False (with the reason) when no display can be opened.
    static std::string skip_reason() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return "no display";
        return "";
    }

    explicit JourneyWindow(fs::path data_root) {
        auto rt = platform::ui::sdl::Runtime::create(std::make_shared<app::startup::EmbeddedAssets>());
        if (!rt) {
            error = rt.error().message;
            return;
        }
        runtime = std::move(*rt);
        env.data_root = std::move(data_root);
        writer = std::move(*app::storage::coordinator::StorageWriter::start(
            app::storage::coordinator::profile_writer_actions(), "velmor-journey"));
        env.writer = writer.get();
        ui = std::make_unique<platform::ui::App>(runtime->services());
        ui->run([this](platform::ui::App& a) { app::startup::on_app_run(a, env, outcome); });
    }

    ~JourneyWindow() {
        if (ui && !ui->has_quit()) {
            ui->quit();
            runtime->run_until(
                *ui, [&] { return ui->has_quit(); }, 5s);
        }
        ui.reset();
        // The runtime joins its background threads, whose jobs (a git
        // panel's read, say) may still post to the writer: it goes first.
        runtime.reset();
    }

    bool loaded(std::chrono::milliseconds limit = 30s) {
        return runtime->run_until(
            *ui,
            [&] {
                auto a = outcome->app.upgrade();
                return a && !a->read(*ui).saves.collections_loading && !ui->windows().empty() &&
                       ui->windows()[0]->frame_count() > 0;
            },
            limit);
    }

    app::VelmorApp const& model() { return outcome->app.upgrade()->read(*ui); }
    platform::ui::Window& window() { return *ui->windows()[0]; }

    void settle(std::chrono::milliseconds ms = 60ms) {
        runtime->run_until(
            *ui, [] { return false; }, ms);
    }
    // Generous: a loaded machine or a sanitizer build is slow, and only a
    // failure waits the whole time.
    bool wait_for(std::function<bool()> const& done, std::chrono::milliseconds limit = 20s) {
        return runtime->run_until(*ui, done, limit);
    }

    std::optional<platform::ui::Point> centre_of(std::string const& id) {
        auto b = window().bounds_of(platform::ui::ElementId(id));
        if (!b) return std::nullopt;
        return platform::ui::Point{b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2};
    }

    // The pointer moves to the point, queued for the next turn of the loop.
    void push_pointer(platform::ui::Point p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = sdl_id();
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    }
    // A left click (press and release) at the point, after moving there.
    void click_at(platform::ui::Point p, std::uint8_t button = SDL_BUTTON_LEFT) {
        push_pointer(p);
        settle(30ms);
        push_click(p, button);
        settle();
    }
    // Press and release at the point, queued for the next turn of the loop.
    void push_click(platform::ui::Point p, std::uint8_t button = SDL_BUTTON_LEFT) {
        auto id = sdl_id();
        for (auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event b{};
            b.type = type;
            b.button.windowID = id;
            b.button.button = button;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = static_cast<int>(p.x);
            b.button.y = static_cast<int>(p.y);
            SDL_PushEvent(&b);
        }
    }
    // A left-button drag from one point to another.
    void drag(platform::ui::Point from, platform::ui::Point to) {
        auto id = sdl_id();
        auto button = [&](std::uint32_t type, platform::ui::Point p) {
            SDL_Event b{};
            b.type = type;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = static_cast<int>(p.x);
            b.button.y = static_cast<int>(p.y);
            SDL_PushEvent(&b);
        };
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = static_cast<int>(from.x);
        e.motion.y = static_cast<int>(from.y);
        SDL_PushEvent(&e);
        button(SDL_MOUSEBUTTONDOWN, from);
        settle(30ms);
        e.motion.x = static_cast<int>(to.x);
        e.motion.y = static_cast<int>(to.y);
        e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
        settle(30ms);
        button(SDL_MOUSEBUTTONUP, to);
        settle();
    }
    // False when the element was not drawn.
    bool click(std::string const& id, std::uint8_t button = SDL_BUTTON_LEFT) {
        auto p = centre_of(id);
        if (!p) return false;
        click_at(*p, button);
        return true;
    }

    void key(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = sdl_id();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        settle();
    }

    // As a keyboard types (ASCII only): per character a key press whose
    // text follows it, then the release; capitals and the shifted signs of
    // a US layout with Shift held.
    void type(std::string const& text) {
        for (char c : text) {
            bool const upper = c >= 'A' && c <= 'Z';
            bool const shifted = upper || std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr;
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = sdl_id();
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = upper ? c - 'A' + 'a' : c;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            e.key.keysym.mod = shifted ? KMOD_LSHIFT : KMOD_NONE;
            SDL_PushEvent(&e);
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            t.text.windowID = e.key.windowID;
            t.text.text[0] = c;
            SDL_PushEvent(&t);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        }
        settle();
    }

    // Whether a line of text drawn in the last frame holds the part.
    bool shows_text(std::string_view part) {
        for (auto const* t : window().scene().all<platform::ui::TextPrimitive>())
            if (t->text.find(part) != std::string::npos) return true;
        return false;
    }

    // Writes the window as it is now to "<name>.png".
    bool shoot(std::string const& name) {
        settle(120ms);
        auto shot = runtime->screenshot(window());
        if (!shot) return false;
        char const* dir = std::getenv("VELMOR_JOURNEY_PNG_DIR");
        fs::path out = fs::path(dir ? dir : ".") / (name + ".png");
        return platform::ui::image::write_png(out.string(), *shot).has_value();
    }

    std::string error;
    std::unique_ptr<platform::ui::sdl::Runtime> runtime;
    std::unique_ptr<app::storage::coordinator::StorageWriter> writer;
    app::AppEnvironment env;
    std::shared_ptr<app::startup::RunOutcome> outcome = std::make_shared<app::startup::RunOutcome>();
    std::unique_ptr<platform::ui::App> ui;

private:
    std::uint32_t sdl_id() {
        return dynamic_cast<platform::ui::sdl::SdlWindow&>(window().platform_window()).id();
    }
};

}  // namespace journeys
