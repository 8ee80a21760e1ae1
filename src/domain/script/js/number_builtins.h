// JavaScript's division and remainder, Number(), parseInt, the Number
// statics and constants, and Math, on engine numbers: integers stay integers
// where the result is exact, and nothing here raises an error (unknown names
// give NaN, or undefined for the Number statics).
#pragma once

#include <string>
#include <vector>

#include "platform/rhai/value.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

rhai::Value js_div(rhai::Value const& a, rhai::Value const& b);
rhai::Value js_mod(rhai::Value const& a, rhai::Value const& b);
double js_number(rhai::Value const& value);
double js_parse_int(rhai::Value const& value, rhai::Value const& radix);
rhai::Value js_number_static(std::string const& name, std::vector<rhai::Value> const& args);
double js_number_constant(std::string const& name);
// A whole result below 2^53 in magnitude comes back as an integer.
rhai::Value js_math(std::string const& name, std::vector<rhai::Value> const& args);
double js_math_constant(std::string const& name);

}  // namespace domain::script::js
