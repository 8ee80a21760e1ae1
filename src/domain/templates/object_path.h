// A dotted path into a variable whose value is a JSON object or array, as
// scripts store them: {{user.name}}, {{items[0].id}}, {{items.0}}.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace domain::templates {

// The value of a variable that holds JSON, none for any other.
using JsonVariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// For a name with a dot or a bracket: the longest leading name that
// `lookup` knows, walked along the rest; a string is its text, null the
// empty text, anything else its compact JSON. None when nothing walks.
std::optional<std::string> object_path_value(std::string_view name, JsonVariableLookup const& lookup);

}  // namespace domain::templates
