// Structural equality of engine values as the runtime's helpers (lodash,
// Set, indexOf, static members) need it. Never fails.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

// Integers and floats by numeric value (NaN equals NaN, 0.0 equals -0.0),
// strings and booleans by value, arrays element by element, maps key by key
// in any order with hidden keys taking part. Characters, blobs, function
// pointers, timestamps and custom values (null and host objects included)
// never equal anything, not even themselves.
bool js_deep_equal(platform::rhai::Value const& a, platform::rhai::Value const& b);

}  // namespace domain::script::js
