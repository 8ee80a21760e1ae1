/*
 * Finds embedded keymap files by path and chooses the path for a platform or preset. The path
 * functions only build names; callers pass them to `keymap_asset` to get the text.
 */
#include "keymap/assets.h"

#include "platform/json/scan.h"

namespace keymap {

namespace detail {
// `extern` is needed because a const object at namespace scope otherwise has internal linkage.
extern platform::EmbeddedFile const kKeymapFiles[9];
}

std::span<platform::EmbeddedFile const> keymap_files() { return detail::kKeymapFiles; }

std::optional<std::string_view> keymap_asset(std::string_view path) {
    for (auto const& f : detail::kKeymapFiles) {
        if (f.path != path) continue;
        // A matching file that isn't valid UTF-8 counts as absent, and the search stops there.
        if (!platform::json::valid_utf8(f.bytes())) return std::nullopt;
        return f.bytes();
    }
    return std::nullopt;
}

std::string_view default_keymap_path(PlatformKind platform) {
    switch (platform) {
        case PlatformKind::Windows: return "keymaps/default-windows.json";
        case PlatformKind::Linux: return "keymaps/default-linux.json";
        case PlatformKind::MacOs: return "keymaps/default-macos.json";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<std::string_view> preset_overlay_path(KeymapPreset preset, PlatformKind platform) {
    bool mac = platform == PlatformKind::MacOs;
    switch (preset) {
        case KeymapPreset::Velmor: return std::nullopt;
        case KeymapPreset::Bruno: return mac ? "keymaps/macos/bruno.json" : "keymaps/linux/bruno.json";
        case KeymapPreset::Postman: return mac ? "keymaps/macos/postman.json" : "keymaps/linux/postman.json";
        case KeymapPreset::Yaak: return mac ? "keymaps/macos/yaak.json" : "keymaps/linux/yaak.json";
    }
    return std::nullopt;
}

}  // namespace keymap
