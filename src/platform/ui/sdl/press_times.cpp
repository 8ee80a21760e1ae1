#include "platform/ui/sdl/press_times.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include <X11/Xlib.h>

namespace platform::ui::sdl {

namespace {

// A server clock that seems to lag SDL's by this much more than it used to
// has been reset: its times are taken afresh.
constexpr std::int32_t kClockJumpMs = 60'000;

struct PressTimes {
    std::mutex press_times_mutex;  // guards offset and pending
    // SDL's time minus the server's, modulo 2^32, for the event read the
    // soonest after the server stamped it.
    std::optional<std::uint32_t> offset;
    // The server's stamp of the last button event, on SDL's clock, for the
    // SDL event that follows it.
    std::optional<std::uint32_t> pending;
};

PressTimes& press_times() {
    static auto* state = new PressTimes();
    return *state;
}

void note_server_time(std::uint32_t server_ms, std::uint32_t read_ms) {
    auto& s = press_times();
    std::lock_guard lock(s.press_times_mutex);
    std::uint32_t const offset = read_ms - server_ms;
    auto const later = s.offset ? static_cast<std::int32_t>(offset - *s.offset) : 0;
    if (!s.offset || later < 0 || later > kClockJumpMs) s.offset = offset;
    s.pending = server_ms + *s.offset;
}

// Runs where the event is pushed: SDL's own events on the UI thread, user
// events on any thread.
int stamp_event(void*, SDL_Event* e) {
    if (e->type == SDL_SYSWMEVENT) {
        auto const* msg = e->syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11) {
            XEvent const& x = msg->msg.x11.event;
            if (x.type == ButtonPress || x.type == ButtonRelease)
                note_server_time(static_cast<std::uint32_t>(x.xbutton.time), e->common.timestamp);
        }
        // The drop point's watch reads them next; the loop passes them over.
        return 1;
    }
    if (e->type != SDL_MOUSEBUTTONDOWN && e->type != SDL_MOUSEBUTTONUP) return 1;
    auto& s = press_times();
    std::lock_guard lock(s.press_times_mutex);
    if (auto const at = std::exchange(s.pending, std::nullopt);
        at && static_cast<std::int32_t>(e->button.timestamp - *at) >= 0)
        e->button.timestamp = *at;
    return 1;
}

}  // namespace

void stamp_presses_with_server_time() {
    SDL_SetEventFilter(stamp_event, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

}  // namespace platform::ui::sdl
