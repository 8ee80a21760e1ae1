// The plain (not quoted, not truncated) text of a value that assertion
// messages and joins use where JavaScript would take its String-like form.
#pragma once

#include <string>

#include "platform/rhai/value.h"

namespace domain::script::chai_runtime {

// undefined, null, numbers in JavaScript form, texts bare, booleans, arrays
// as their elements' texts joined with "," (undefined elements
// "undefined"), RegExp objects as /source/flags, everything else
// "[object Object]".
std::string display_value(platform::rhai::Value const& value);

}  // namespace domain::script::chai_runtime
