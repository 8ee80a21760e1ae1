// Number parsing and radix text for the script math functions: integers in
// radix 2 to 36 and decimal floats, each with the failure reason scripts see.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::rhai::math_text {

// Text after white space is trimmed; an optional sign. Errors are the
// reasons ("invalid digit found in string", ...).
expected<int64_t, std::string> parse_int(std::string_view text, unsigned radix);
expected<double, std::string> parse_float(std::string_view text);

// Lowercase digits without prefix; negative numbers in two's complement.
std::string to_radix(int64_t v, unsigned radix);

}  // namespace platform::rhai::math_text
