// Reads arbitrary text as the user's keymap.json: its overrides, and its
// rewrite for a keymap with overrides, whose text must read back as the same
// overrides; keymap.json is the user's to edit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keymap/user_file.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    (void)keymap::user_shortcut_overrides(text, false);
    (void)keymap::user_shortcut_overrides(text, true);
    keymap::Keymap km;
    km.preset = static_cast<keymap::KeymapPreset>(size % 4);
    km.overrides[keymap::KeymapCommand::Save] = {"f9", false, true, false, false};
    km.overrides[keymap::KeymapCommand::SendRequest] = {"enter", true, false, true, false};
    auto written = keymap::write_user_file(text, km, false);
    if (written) {
        auto back = keymap::user_shortcut_overrides(*written, false);
        if (!back || *back != km.overrides) std::abort();
    }
    return 0;
}
