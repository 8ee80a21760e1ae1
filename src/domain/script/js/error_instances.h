// Error objects held as maps (tv4's ValidationError, instances of script
// classes that extend Error): classes in `__js_class` ending with "Error",
// and a message. Their text is Error.prototype.toString's.
#pragma once

#include <optional>
#include <string>

#include "platform/rhai/value.h"

namespace domain::script::js {

// The name, ": " and the message (the name alone for an empty message), or
// none for any other value.
std::optional<std::string> error_instance_text(platform::rhai::Value const& value);

}  // namespace domain::script::js
