// JavaScript's operators and conversions for translated scripts: ===, ==,
// +, truthiness, ?? and String(x), Number(x) and typeof x, and null's own
// equality and printing in the engine.
#pragma once

#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

// The + operator: integers add (a float on overflow), string-like operands
// concatenate, anything else adds as numbers.
rhai::Value js_add(rhai::Value const& a, rhai::Value const& b);
// Undefined or null, directly or in a shared cell.
bool js_nullish(rhai::Value const& value);
// A float as an integer when it is whole, not -0 and below 9e15 in magnitude.
rhai::Value integral_result(double number);
// -, *, /, %, ** and the orderings between operands that are not both
// numbers, + between numbers, booleans, undefined and null, and unary
// minus (`b` null), by JavaScript's conversions: "5" * 2 is 10, "10" - "2"
// is 8, "30" > 12 is true, null + 1 is 1. False for what the engine's own
// operators keep: texts joined or ordered as texts, booleans compared,
// and host objects with operators of their own.
bool js_mixed_operator(std::string_view op, rhai::Value const& a, rhai::Value const* b, rhai::Value& out);

std::vector<js::Registration> operator_registrations();

}  // namespace domain::script::js_ops
