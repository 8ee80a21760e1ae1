// JavaScript truthiness (ToBoolean) of engine values.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

// False for unit, null, false, 0, -0.0, NaN and the empty string; true for
// everything else (characters, empty arrays and maps, custom values).
bool is_js_truthy(platform::rhai::Value const& value);

}  // namespace domain::script::js
