// The sections of keymap files (the user's "keymap.json" and the embedded
// presets): `KeymapFileSection` with its context, key-equivalent flag and
// bindings, read leniently; used by the keymap loader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace keymap {

inline constexpr std::string_view kKeymapParseError = "Failed to parse keymap JSON: ";

struct KeymapFileSection {
    // Kept as written; the predicate is parsed by the keymap.
    std::optional<std::string> context;
    bool use_key_equivalents = false;
    // Keystroke to action, in file order; a repeated keystroke keeps its first
    // place and its last value.
    platform::json::Object bindings;

    bool operator==(KeymapFileSection const&) const = default;
};

// The bindings must be an object; its values are kept whole.
struct BindingsCodec {
    static platform::Result<void> json_text(platform::json::Reader& r, platform::json::Object& out);
    static platform::Result<void> json_value(platform::json::Value const& v, platform::json::Object& out);
};

// The sections of one keymap text, or "Failed to parse keymap JSON: <error>".
platform::Result<std::vector<KeymapFileSection>> parse_keymap(std::string_view text);

}  // namespace keymap

template <>
struct platform::records::Record<keymap::KeymapFileSection> {
    using T = keymap::KeymapFileSection;
    static constexpr std::string_view name = "KeymapFileSection";
    static constexpr FieldInfo fields[] = {
        field<&T::context>("context"),
        field<&T::use_key_equivalents>("use_key_equivalents"),
        field<&T::bindings, keymap::BindingsCodec>("bindings"),
    };
};
