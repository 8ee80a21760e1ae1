// Argument conversions shared by the built-in string, array and number
// functions, and the size check of texts they build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

// An index or position argument: the default for undefined (also in a shared
// cell), else Number(value) truncated toward zero, NaN 0, saturating at the
// 64-bit ends.
int64_t integer_argument(platform::rhai::Value const& value, int64_t fallback);

// Whether the value is undefined, directly or in a readable shared cell.
bool is_undefined(platform::rhai::Value const& value);

// "RangeError: Invalid string length" when a text of `bytes` would pass the
// engine's string size limit (or its growth bound when it has none).
std::optional<platform::rhai::EvalError> text_size_error(platform::rhai::CallContext& ctx, std::size_t bytes);

// The array a by-reference receiver holds, directly or in a shared cell,
// ready to change (copy on write); null when there is none.
std::vector<platform::rhai::Value>* writable_array(platform::rhai::Value& receiver);

}  // namespace domain::script::js
