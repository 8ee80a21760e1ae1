// JavaScript's bitwise operators on engine values: each operand becomes a
// number as Number() makes it, then a 32-bit integer, and the result is an
// integer (an unsigned one for ">>>").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

// ToInt32: NaN and the infinities give 0; others are truncated and wrapped.
std::int32_t to_int32(double number);

// `op` is one of "&", "|", "^", "<<", ">>", ">>>"; none for any other text.
std::optional<rhai::Value> js_bitwise(std::string_view op, rhai::Value const& a, rhai::Value const& b);
// `~a`.
rhai::Value js_bit_not(rhai::Value const& a);

}  // namespace domain::script::js
