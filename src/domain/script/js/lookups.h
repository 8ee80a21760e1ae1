// Small lookups of the JavaScript runtime that chai's helpers rely on:
// testing a text against a regex descriptor ({pattern, flags}) and following
// a property path such as a.b[1].c. Neither raises a script error.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

// Whether the descriptor's `pattern` (with its i, m and s flags; other flags
// dropped) matches anywhere in the text; false when it does not compile. A
// missing pattern matches every text.
bool regex_descriptor_test(std::string_view text, platform::rhai::Map const& descriptor);

// An optional "+" and one or more decimal digits whose value fits in 64
// bits; none for anything else (a sign alone, "-", other characters).
std::optional<uint64_t> decimal_index(std::string_view text);

// The value at the path, reading through shared cells: map keys, array
// indexes and "length", string characters (by code point) and "length" (in
// UTF-16 units). Without `nested` the whole path is one key. None when a
// step finds nothing.
std::optional<platform::rhai::Value> resolve_property_path(platform::rhai::Value const& value,
                                                           std::string_view path, bool nested);

}  // namespace domain::script::js
