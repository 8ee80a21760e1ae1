// The double-brace placeholder syntax: finding "{{...}}" in a text and what
// an inner text means (a variable, an environment-qualified variable, a date,
// a dynamic value, or nothing). Interpolation, editors and completions use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domain::templates {

enum class PlaceholderKind { RelativeDate, Now, EnvVariable, Variable, Dynamic, NotPlaceholder };

struct Placeholder {
    PlaceholderKind kind = PlaceholderKind::NotPlaceholder;
    std::string name;  // for EnvVariable the part after "env."
    std::int64_t day_offset = 0;
    bool utc = false;
    std::optional<std::string> modifier;  // the text after the first ":", untrimmed
    friend bool operator==(Placeholder const&, Placeholder const&) = default;
};

struct PlaceholderSpan {
    std::size_t start = 0;  // the first "{"
    std::size_t end = 0;    // just after the last "}"
    bool resolved = false;
    friend bool operator==(PlaceholderSpan const&, PlaceholderSpan const&) = default;
};

// Byte ranges of "{{" ... first following "}}", in text order; an opening pair
// without a closing one ends the search.
std::vector<std::pair<std::size_t, std::size_t>> find_placeholders(std::string_view text);

Placeholder classify_placeholder(std::string_view inner);

}  // namespace domain::templates
