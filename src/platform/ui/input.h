// Input events the window dispatches (mouse, wheel, keys, modifiers), the
// dispatch phases, and the input-method handler a focused text element offers
// for one frame (ranges in UTF-16 code units, as input methods count).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"
#include "platform/ui/keymap.h"

namespace platform::ui {

class Window;
class App;

enum class MouseButton { Left, Right, Middle, Back, Forward };

// Capture runs from the root towards the target, bubble back out.
enum class DispatchPhase { Capture, Bubble };

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
    // When the button went down, on the dispatcher's clock: a loop slowed
    // between two presses handles the second late, yet it is still the
    // second click of a double-click. The window fills it in with the time
    // of handling when the platform gives none.
    std::optional<std::chrono::nanoseconds> time;
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

struct MouseMoveEvent {
    Point position;
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
    bool dragging() const { return pressed_button == MouseButton::Left; }
};

struct ScrollWheelEvent {
    Point position;
    Point delta;  // pixels; positive y scrolls content down into view from above
    Modifiers modifiers;
};

struct ClickEvent {
    MouseDownEvent down;
    MouseUpEvent up;
    int click_count() const { return up.click_count; }
};

struct KeyDownEvent {
    Keystroke keystroke;
    bool is_held = false;
};

struct KeyUpEvent {
    Keystroke keystroke;
};

struct ModifiersChangedEvent {
    Modifiers modifiers;
};

struct Utf16Range {
    std::size_t start = 0, end = 0;
    friend bool operator==(Utf16Range const&, Utf16Range const&) = default;
};

// The focused text element's side of the input-method conversation.
class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual std::optional<Utf16Range> selected_text_range(Window& w, App& app) = 0;
    virtual std::optional<Utf16Range> marked_text_range(Window& w, App& app) = 0;
    virtual std::optional<std::string> text_for_range(Utf16Range range, Window& w, App& app) = 0;
    // Replaces `range` (the marked text, else the selection, when none).
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window& w,
                                       App& app) = 0;
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                                std::optional<Utf16Range> selected_in_marked, Window& w,
                                                App& app) = 0;
    virtual void unmark_text(Window& w, App& app) = 0;
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range, Window& w, App& app) = 0;
};

// Offsets between UTF-8 bytes and UTF-16 code units of `text`.
std::size_t utf16_offset_from_utf8(std::string_view text, std::size_t byte_offset);
std::size_t utf8_offset_from_utf16(std::string_view text, std::size_t utf16_offset);

}  // namespace platform::ui
