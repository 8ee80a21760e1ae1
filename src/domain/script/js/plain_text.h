// The plain text of a script value: the standard way to get a key, a name or
// a text argument out of whatever value a script passed. Never fails.
#pragma once

#include <string>

#include "platform/rhai/value.h"

namespace domain::script::js {

// null "null", a string itself, unit "", booleans, integers in decimal,
// floats positional without exponent ("NaN", "inf", "-inf"), host objects
// their display text, word arrays their text, anything else the engine's
// display text.
std::string to_plain_string(platform::rhai::Value const& value);

}  // namespace domain::script::js
