// Property paths of the lodash emulation: parsing a path value into its
// segments, and reading, testing, writing and removing along a path in
// engine values (maps, arrays and texts; natively implemented objects are
// never entered).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::lodash {

namespace rhai = platform::rhai;

using Path = std::vector<std::string>;

// An array gives one segment per element; any other value is its plain text
// read with dots and brackets ("a[0].b", "a['x.y']").
Path to_path(rhai::Value const& path);

// As to_path, except that a text the object has as an own key (also one
// with dots, "a.b") is that one key, as lodash reads it.
Path to_path_in(rhai::Value const& object, rhai::Value const& path);

// A non-empty run of ASCII digits after an optional "+", fitting 64 bits.
std::optional<std::uint64_t> decimal_index(std::string_view segment);

// The value at the path, or none as soon as a step fails.
std::optional<rhai::Value> get_path(rhai::Value const& value, Path const& path);

// Whether the value (a map or an array) has the segment as an own entry.
bool has_own(std::string_view segment, rhai::Value const& value);

// Writes along the path in place, creating maps and arrays on the way; the
// value becomes a plain map or array. Fails only when an array would have to
// grow past what the engine may hold ("RangeError: Invalid array length").
platform::expected<void, rhai::EvalError> set_path(rhai::Value& value, Path const& path,
                                                   rhai::Value new_value, std::size_t max_items);

// Removes the last key of the path from the map it leads to; arrays are
// never entered.
void unset_path(rhai::Value& value, Path const& path);

}  // namespace domain::script::lodash
