// JavaScript's conversions of texts to numbers: Number(text), parseInt and
// parseFloat. Used by the value helpers and the native functions of the
// JavaScript runtime. None fails: a text that is no number gives NaN.
#pragma once

#include <optional>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::helpers {

// Number(text): trimmed of Unicode white space; empty is 0; "Infinity",
// "+Infinity", "-Infinity"; 0x / 0b / 0o integers; else the decimal grammar.
double js_text_to_number(std::string_view text);

// parseInt(text, radix); an undefined radix means none given.
double parse_int_text(std::string_view text, platform::rhai::Value const& radix);

// parseFloat(text): the longest number at the start, after white space.
double parse_float_text(std::string_view text);

// The standard decimal floating-point grammar (sign, digits, fraction,
// exponent, or inf / infinity / nan in any case) over the whole text; none
// when the text does not fit it.
std::optional<double> read_decimal_float(std::string_view text);

}  // namespace domain::script::helpers
