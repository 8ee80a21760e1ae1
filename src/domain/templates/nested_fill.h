// Placeholders inside placeholders and values that hold placeholders: the
// fill that request interpolation and the scripts' interpolation share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace domain::templates {

// How deep placeholders nest and values refer to other values before the
// rest is left as written; a value that names itself stops here too.
inline constexpr int kMaxPlaceholderNesting = 10;

// The value of a placeholder's inner text; none leaves it as written.
using InnerLookup = std::function<std::optional<std::string>(std::string_view inner)>;

// Replaces every placeholder that `lookup` knows. A placeholder's own
// placeholders are filled first ({{host.{{n}}}} asks for host.1 when n is
// 1; the whole stays as written when that is unknown), and a value that
// holds placeholders is filled in turn. Without a matching "}}" the first
// "}}" closes a placeholder, and a "{{" without any stays as written.
std::string fill_nested(std::string_view text, InnerLookup const& lookup);

}  // namespace domain::templates
