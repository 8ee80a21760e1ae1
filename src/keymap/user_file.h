// The user's keymap.json as the source of the `Keymap` overrides
// (`user_shortcut_overrides`), and its rewrite after a shortcut change
// (`write_user_file`): the application-command bindings of the workspace
// sections are replaced by the overrides' entries, everything else the user
// wrote stays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "keymap/keymap.h"
#include "platform/result.h"

namespace keymap {

inline constexpr std::string_view kUserFileHeader =
    "// Velmor keymap. Same format as Zed's keymap.json: an array of sections,\n"
    "// each with an optional \"context\" and \"bindings\" from keystrokes to actions.\n"
    "// Bindings here override the built-in keymap and the selected preset.\n";
inline constexpr std::string_view kNotAnArrayOfSections = "keymap.json must be an array of sections";

// The last parsable single-keystroke binding of each command in the
// workspace sections.
platform::Result<std::map<KeymapCommand, Shortcut>> user_shortcut_overrides(std::string_view text,
                                                                            bool macos);

// The new file text: the header, the sections pretty-printed, a line feed.
platform::Result<std::string> write_user_file(std::optional<std::string_view> existing, Keymap const& keymap,
                                              bool macos);

}  // namespace keymap
