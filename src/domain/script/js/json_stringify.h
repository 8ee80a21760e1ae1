// JSON.stringify of script values: object keys in JavaScript enumeration
// order, hidden keys left out, numbers in JavaScript form, undefined and
// functions skipped, an indent unit per level when one is given.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

// Appends the JSON text of the value; false (nothing written) when the value
// has no JSON form (undefined, a function). `current` is the indentation the
// value starts at (callers pass the empty text). A container met again
// inside itself is written as null.
bool json_stringify_into(platform::rhai::Value const& value, std::string_view indent_unit,
                         std::string_view current, std::string& out);

// A JSON string literal: \" \\ \b \t \n \f \r, \u00xx for other control
// characters, everything else as it is.
std::string json_quote_string(std::string_view text);

}  // namespace domain::script::js
