// What the value model needs of chai's values: the `Assertion` type's engine
// name, the text of string-like values and the parts of a RegExp object.
#pragma once

#include <optional>
#include <string>

#include "platform/rhai/value.h"

namespace domain::script::chai_runtime {

inline constexpr char kAssertionTypeName[] = "Assertion";

// The text of a string, or of a char as a one-character text, directly or in
// a shared cell; none for every other kind.
std::optional<std::string> string_like_text(platform::rhai::Value const& value);

struct RegexParts {
    std::string source;
    std::string flags;
    friend bool operator==(RegexParts const&, RegexParts const&) = default;
};

// For a map whose `__js_type` is "RegExp": its `source` and `flags` texts
// (empty when missing or not string-like); none otherwise.
std::optional<RegexParts> regex_parts_of(platform::rhai::Map const& map);

// chai's deep equality (deep-eql): as `js_deep_equals`, except that -0 and
// +0 differ, wherever they are.
bool chai_deep_equal(platform::rhai::Value const& a, platform::rhai::Value const& b);

}  // namespace domain::script::chai_runtime
