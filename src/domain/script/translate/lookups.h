// Small lookups of the script translation: the JavaScript methods that map to
// a Rhai function of another name, and the nesting of lodash merge calls.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace domain::script::translate {

// The Rhai function for a JavaScript method name (exact, case-sensitive), or
// none when the method keeps its name or is not mapped.
std::optional<std::string_view> rhai_method_name(std::string_view js_method);

// merge(merge(a, b), c) for arguments a, b, c: each argument after the first
// wraps the text built so far. A single argument is given back as it is.
std::string nest_merge_calls(std::span<std::string const> arguments);

}  // namespace domain::script::translate
