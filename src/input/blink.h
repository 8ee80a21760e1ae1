// The caret blinker of one text input: the caret shows at once and stays
// steady while the user types or moves it, starts blinking 500 ms after the
// last such input, and then blinks 500 ms on, 500 ms off while the input has
// focus. Pending steps carry the epoch they were scheduled under and do
// nothing once it has moved on, so stale steps need no cancelling.
#pragma once

#include <cstdint>

#include "platform/ui/app.h"

namespace input {

inline constexpr platform::ui::Duration kBlinkInterval = std::chrono::milliseconds(500);

class BlinkManager {
public:
    static constexpr std::string_view kTypeName = "velmor::input::blink::BlinkManager";

    // Shows the caret now and holds it steady for 500 ms after the last call.
    void pause_blinking(platform::ui::Context<BlinkManager>& cx);
    // One half-cycle of blinking, when `epoch` is still the current one.
    void blink(std::uint64_t epoch, platform::ui::Context<BlinkManager>& cx);
    void enable(platform::ui::Context<BlinkManager>& cx);
    void disable(platform::ui::Context<BlinkManager>& cx);

    std::uint64_t epoch() const { return epoch_; }
    bool paused() const { return paused_; }
    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }

    // A pending step firing: after a pause it resumes blinking.
    void step(std::uint64_t epoch, bool resume, platform::ui::Context<BlinkManager>& cx);

private:
    void schedule(std::uint64_t epoch, bool resume, platform::ui::Context<BlinkManager>& cx);

    std::uint64_t epoch_ = 0;
    bool paused_ = false;
    bool enabled_ = false;
    bool visible_ = false;
};

}  // namespace input
