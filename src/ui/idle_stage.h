// The `IDLE_STAGE` diagnostic: a number from 0 to 255 that limits how much
// of the main window the root view and the body layout build, for bisecting
// the cost of drawing. Unset or unreadable, it builds everything.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// The parts of the window, each built only from its stage on.
enum class IdleGate : std::uint8_t {
    TitleBar = 1,     // brand, page tabs, new-tab and window control buttons (root view)
    Body = 2,         // the body layout (root view)
    BodyLeft = 3,     // the sidebar, or the git panel on the left (body layout)
    MainContent = 4,  // the main content and the right-side panels (body layout)
    StatusBar = 5,    // the status bar (root view)
};

// An optional "+", then only decimal digits, at most 255; anything else,
// and no value, gives 255.
std::uint8_t parse_idle_stage(std::optional<std::string_view> value);

// `IDLE_STAGE` of the process environment, read on each call.
std::uint8_t idle_stage();

inline bool idle_stage_builds(IdleGate gate, std::uint8_t stage) {
    return stage >= static_cast<std::uint8_t>(gate);
}

}  // namespace ui
