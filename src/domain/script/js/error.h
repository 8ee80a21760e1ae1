// Thrown JavaScript errors: an engine runtime error whose value is the text
// kind, ": " and message ("TypeError: x is not a function"), and taking such
// a text apart again into its error name and message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/script/helpers/error_text.h"
#include "platform/rhai/error.h"

namespace domain::script::js {

// The same error that `helpers::script_error` makes, under the value model's
// name.
inline platform::rhai::EvalError make_js_error(std::string_view kind, std::string_view message) {
    return helpers::script_error(kind, message);
}

struct ErrorTextParts {
    std::optional<std::string> name;
    std::string message;
    friend bool operator==(ErrorTextParts const&, ErrorTextParts const&) = default;
};

// "TypeError: bad" gives TypeError and bad; "AssertionError" alone gives the
// name with an empty message; a text without such a name (longer than four
// bytes, ending in "Error", ASCII letters and digits only) gives no name
// and the whole text as message.
ErrorTextParts split_error_text(std::string_view text);

}  // namespace domain::script::js
