// Turning keymap files into the UI framework's key bindings: one text into
// bindings with its errors (`parse_key_bindings`), the platform default, a
// preset overlay (with generated unbindings of the default's keystrokes for
// every command the overlay rebinds) and the user's keymap.json together
// (`load_keymap_bindings`), and installing them in the app (`bind_keymap`).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/assets.h"
#include "keymap/command.h"
#include "keymap/keymap_file.h"
#include "keymap/keystrokes.h"
#include "keymap/preset.h"
#include "platform/ui/keymap.h"

namespace platform::ui {
class App;
}

namespace keymap {

inline constexpr std::string_view kAssetNotFound = "Keymap asset not found: ";
inline constexpr std::string_view kUserFilePrefix = "keymap.json: ";
inline constexpr std::string_view kInvalidContext = "Invalid context ";
inline constexpr std::string_view kUnknownActionPrefix = "unknown action ";
inline constexpr std::string_view kExpectedArray = R"(expected ["namespace::Action", arguments])";
inline constexpr std::string_view kExpectedAction = "expected an action name, [name, arguments], or null";

// Where a loaded binding came from.
enum class BindingSource : std::uint8_t { User = 0, Preset = 2, Default = 3 };

struct LoadedBinding {
    platform::ui::KeyBinding binding;
    BindingSource source;
};

struct KeymapLoad {
    std::vector<LoadedBinding> bindings;
    std::vector<std::string> errors;

    // Appends the other load's bindings and errors.
    void extend(KeymapLoad other);
};

// The bindings of one keymap text. A text that does not read gives its
// failure alone; a section whose context does not parse and a binding that
// cannot be built are skipped with an error, everything else loads.
KeymapLoad parse_key_bindings(std::string_view text, BindingSource source);

// The platform default, then (for Bruno, Postman and Yaak) the unbindings of
// the default's keystrokes of every command the overlay binds and the
// overlay itself, then the user's text; errors carry the file's path or
// "keymap.json: " in front.
KeymapLoad load_keymap_bindings(PlatformKind platform, KeymapPreset preset,
                                std::optional<std::string_view> user_text);

// The platform this build binds its keys for.
inline constexpr PlatformKind kBindingPlatform = PlatformKind::Linux;

// Replaces every key binding of the app with a fresh load for this
// platform; returns the load's errors.
std::vector<std::string> bind_keymap(KeymapPreset preset, std::optional<std::string_view> user_text,
                                     platform::ui::App& app);

}  // namespace keymap
