// The base keymap under the user's own bindings (`KeymapPreset`), as the
// settings document names it; used by the settings and the keymap loader.
#pragma once

#include "platform/records/record.h"

namespace keymap {

enum class KeymapPreset { Velmor, Bruno, Postman, Yaak };

}  // namespace keymap

template <>
struct platform::records::Enum<keymap::KeymapPreset> {
    static constexpr std::string_view names[] = {"Velmor", "Bruno", "Postman", "Yaak"};
};
