// Reading one text entry of a script map, as the error translation reads
// the "variable" and "function" entries of the engine's not-found errors.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js_extras {

// The entry's text; empty when the entry is missing or is not a string.
std::string map_entry_text(platform::rhai::Map const& map, std::string_view key);

}  // namespace domain::script::js_extras
