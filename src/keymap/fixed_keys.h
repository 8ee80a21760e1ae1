// The keys the window answers in its own code rather than through the
// keymap (the root key dispatcher, the response search, lists and menus,
// the git panel, picker and project diff): titled and grouped by where they
// work, so that the keymap page lists them beside the commands and every
// shortcut has one place to be looked up. They cannot be rebound.
#pragma once

#include <span>
#include <string_view>

namespace keymap {

struct FixedKey {
    std::string_view title;
    // As the page shows them: keystrokes joined by "+", alternatives
    // separated by ", ", the keystrokes of a sequence by one space.
    std::string_view keys;
};

struct FixedKeyGroup {
    std::string_view title;
    std::span<FixedKey const> keys;
};

std::span<FixedKeyGroup const> fixed_key_groups();

}  // namespace keymap
