// Texts that stand for a JavaScript error a script caught or a promise
// rejected with. The engine's errors reach scripts as texts; such a text
// answers `message` and `name` as the error object would, and a text a
// script made itself has neither.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

// The value marked as an error, when it is a text; any other value as it is.
platform::rhai::Value as_error_value(platform::rhai::Value value);

// Whether the value is a text marked as an error.
bool is_error_value(platform::rhai::Value const& value);

}  // namespace domain::script::js
