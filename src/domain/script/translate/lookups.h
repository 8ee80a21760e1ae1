// A small lookup of the script translation: the JavaScript methods that map
// to a Rhai function of another name.
#pragma once

#include <optional>
#include <string_view>

namespace domain::script::translate {

// The Rhai function for a JavaScript method name (exact, case-sensitive), or
// none when the method keeps its name or is not mapped.
std::optional<std::string_view> rhai_method_name(std::string_view js_method);

}  // namespace domain::script::translate
