// Two small array operations the built-in array functions share: the
// elements of Array.prototype.slice and the text of Array.prototype.join.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/value.h"

namespace domain::script::js {

// Copies of the elements between the bounds of `slice` (negative bounds
// count from the end, an undefined end is the length).
std::vector<platform::rhai::Value> js_array_slice_values(std::span<platform::rhai::Value const> elements,
                                                         platform::rhai::Value const& start,
                                                         platform::rhai::Value const& end);

// Undefined and null elements give the empty text, nested arrays are joined
// with "," whatever the separator, other elements give String(element).
std::string js_join_values(std::span<platform::rhai::Value const> elements, std::string_view separator);

// The plain text of a value, except that an array is its String() (its
// elements joined as above with ","): what numbers and sort keys are read
// from.
std::string plain_or_joined_text(platform::rhai::Value const& value);

}  // namespace domain::script::js
