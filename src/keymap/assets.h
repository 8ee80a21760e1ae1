// The nine keymap files built into the program: the default keymap of each
// platform and the Bruno, Postman and Yaak presets for macOS and for the other
// platforms, as CR LF pretty-printed JSON, found by their exact asset paths.
// The keymap loader and shortcut tables read them; the embedded asset source
// serves the same bytes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "keymap/preset.h"
#include "platform/embedded_file.h"

namespace keymap {

// "keymaps/default-windows.json" … "keymaps/macos/bruno.json" in the asset
// table's order.
std::span<platform::EmbeddedFile const> keymap_files();

// The text of the file at exactly this path; none for any other path (no
// case folding, no "./" or "\" forms).
std::optional<std::string_view> keymap_asset(std::string_view path);

// Which platform's files a keymap is loaded for.
enum class PlatformKind { Windows, Linux, MacOs };

// "keymaps/default-<platform>.json".
std::string_view default_keymap_path(PlatformKind platform);
// "keymaps/macos/<preset>.json" for macOS, "keymaps/linux/<preset>.json"
// otherwise; none for `Velmor`, which has no overlay.
std::optional<std::string_view> preset_overlay_path(KeymapPreset preset, PlatformKind platform);

// The platform whose files the shortcut tables and the user-file writer use:
// macOS with the flag, else the Windows default (with the "linux" overlays).
inline PlatformKind shortcut_platform(bool macos) {
    return macos ? PlatformKind::MacOs : PlatformKind::Windows;
}

}  // namespace keymap
