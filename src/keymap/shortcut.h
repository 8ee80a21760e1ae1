// `Shortcut`: one keystroke as the application's shortcut table sees it (a
// lower-case key and the ctrl, alt, shift and platform flags): read from
// keystroke text ("ctrl-shift-t", "Ctrl+Shift+T") and from a key event,
// written back as keystroke text, labelled for people (Ctrl+Shift+T) and
// matched against key-down events.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/ui/keymap.h"

namespace keymap {

struct Shortcut {
    std::string key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool platform = false;  // the Windows key, the command key on macOS

    friend bool operator==(Shortcut const&, Shortcut const&) = default;

    // "secondary" is the platform key with the macOS flag and ctrl without.
    static platform::Result<Shortcut> parse(std::string_view text, bool macos);
    // None for a lone modifier or lock key.
    static std::optional<Shortcut> from_keystroke(platform::ui::Keystroke const& keystroke);

    // "Ctrl", "Alt", "Shift", "Win" for the flags set, then the key's label.
    std::vector<std::string> labels() const;
    // The labels joined with "+".
    std::string label() const;
    // "ctrl-alt-shift-cmd-<key>", with "esc" written "escape".
    std::string to_keystroke_text() const;
    bool matches(platform::ui::Keystroke const& event) const;
};

}  // namespace keymap
