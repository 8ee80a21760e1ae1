// Thrown JavaScript errors: an engine runtime error whose value is the text
// kind, ": " and message ("TypeError: x is not a function"). Native
// functions all over the script runtime raise their errors through it.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/error.h"

namespace domain::script::js {

platform::rhai::EvalError make_js_error(std::string_view kind, std::string message);

}  // namespace domain::script::js
