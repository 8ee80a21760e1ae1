// JavaScript null as an engine value: the custom type `JsNull`, a marker
// without data. Undefined is the engine's unit value; null is this type.
// Used by every part of the script runtime that gives values to
// translated JavaScript.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

struct JsNull {};

// The engine type name of null values; error texts and `type_of` show it.
inline constexpr char kJsNullTypeName[] = "null";

// A new null value.
platform::rhai::Value js_null();

// Whether the value is null, directly or in a shared cell that can be read.
bool is_js_null(platform::rhai::Value const& value);

}  // namespace domain::script::js
