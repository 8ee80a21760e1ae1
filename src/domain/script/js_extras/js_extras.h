// Helpers of the library emulations that the core script functions call:
// Number.prototype.toFixed, the Sugar-style word and number helpers, and the
// call-once wrapper behind Sugar's `once`.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::js_extras {

namespace rhai = platform::rhai;

// toFixed of x with the digit count `digits` (undefined for none); a count
// outside 0 to 100 is the RangeError "toFixed() digits argument must be
// between 0 and 100".
platform::expected<std::string, rhai::EvalError> to_fixed(double x, rhai::Value const& digits);

// Runs of spaces, hyphens and underscores dropped, the character after each
// upper-cased, the first one too when `first_upper`.
std::string camelize(std::string_view text, bool first_upper);

// The JavaScript number text with "," between groups of three digits of its
// integer part.
std::string format_number_grouped(double value);

// Words separated by "_" and lower-cased (helloWorld gives hello_world).
std::string separate_words(std::string_view text);

// The script function that the pointer `once` returns names: args[0] is the
// once-state (a shared map with fn, done and value), the rest are the
// wrapped function's arguments.
rhai::NativeResult sugar_once_call(rhai::CallContext& ctx, std::span<rhai::Value* const> args);

}  // namespace domain::script::js_extras
