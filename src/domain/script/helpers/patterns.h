// The runtime's own regular expressions and small fixed pieces: JavaScript
// regular expressions from pattern and flag texts, the case-insensitive
// format patterns of the JSON-Schema checks, the time-of-day check,
// parseFloat of a value, random alphanumeric texts, the fixed errors of the
// value model, JSON reader, class and iterator runtime, and the removal of a
// JSONP wrapper. Used by the native functions of the JavaScript runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/regex/regex.h"
#include "platform/result.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/error.h"

namespace domain::script::helpers {

// The pattern with the JavaScript flags i, m and s applied (others are the
// caller's business); none when it does not compile.
std::optional<platform::regex::Regex> build_js_regex(std::string_view pattern, std::string_view flags);
// The same with the engine's description of why it does not compile.
platform::Result<platform::regex::Regex> compile_js_regex(std::string_view pattern, std::string_view flags);

// A built-in pattern, matching letters in either case; one that does not
// compile ends the program with "format pattern".
platform::regex::Regex compile_format_pattern(std::string_view pattern);

// HH:MM:SS[.fraction][zone] with an hour below 24, a minute below 60 and a
// second below 61.
bool check_time_format(std::string_view text);

// parseFloat of the value's plain text, as a float value.
platform::rhai::Value js_parse_float(platform::rhai::Value const& value);

// `length` letters and digits (held within 1 to 128) from the system's
// random generator.
std::string random_alphanumeric(std::int64_t length);

// "JSONError: <reader message>" (postman scripts) or "SyntaxError: ...".
platform::rhai::EvalError json_parse_error(bool json_error, platform::Error const& reader_error);
platform::rhai::EvalError super_outside_class_error();
platform::rhai::EvalError not_a_function_error(std::string_view name);
platform::rhai::EvalError iterator_next_error();
platform::rhai::EvalError once_state_lost_error();
platform::rhai::NativeResult message_error_result(std::string_view message);
// A compile error of a script text as the engine's parse error.
platform::rhai::EvalError parse_error_as_script_error(platform::rhai::ParseError const& error);

// The text without a JSONP wrapper ("callback([1,2]);" gives "[1,2]").
std::string strip_jsonp_padding(std::string_view text);

}  // namespace domain::script::helpers
