// JavaScript's operators and conversions for translated scripts: ===, ==,
// +, truthiness, ?? and String(x), Number(x) and typeof x, and null's own
// equality and printing in the engine. Rows 1 to 13 of the core registry.
#pragma once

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

std::vector<js::Registration> operator_registrations();

}  // namespace domain::script::js_ops
