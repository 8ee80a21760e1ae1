// Readings of the untyped YAML values that collection documents keep as they
// are (a body's `data`, a timeout, an assertion or variable value, examples,
// a few auth keys): four text readings, a truth reading, the mapping items of
// a list and the real-flag test. Every reader of collection documents uses
// these, so the same value always reads the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/yaml/value.h"

namespace domain::opencollection {

// Absent (a null pointer or an empty optional) reads as null everywhere.
using MaybeValue = platform::yaml::Value const*;

// Scalars by their text ("true", "30000", the text itself); collections and
// tagged values in their YAML form.
std::string value_text(MaybeValue value);
// The YAML rendering without document-start lines, trimmed; texts as they are.
std::string value_yaml_text(MaybeValue value);
// Scalars like `value_text`; collections and tagged values in a diagnostic
// form (Sequence [Number(1)], Mapping {"a": Null}).
std::string value_display_text(MaybeValue value);
// Scalars like `value_text`; a mapping gives the text under its `content`
// key, anything else the empty text. Tags are seen through.
std::string content_text(MaybeValue value);
// Booleans as they are, numbers when not zero, texts "1", "on", "yes" and
// "true" (trimmed, any ASCII case); everything else is false.
bool value_truthy(MaybeValue value);

inline std::string value_text(std::optional<platform::yaml::Value> const& v) {
    return value_text(v ? &*v : nullptr);
}
inline std::string value_yaml_text(std::optional<platform::yaml::Value> const& v) {
    return value_yaml_text(v ? &*v : nullptr);
}
inline std::string value_display_text(std::optional<platform::yaml::Value> const& v) {
    return value_display_text(v ? &*v : nullptr);
}
inline std::string content_text(std::optional<platform::yaml::Value> const& v) {
    return content_text(v ? &*v : nullptr);
}
inline bool value_truthy(std::optional<platform::yaml::Value> const& v) {
    return value_truthy(v ? &*v : nullptr);
}

// A number as the readings print it: integers in decimal, floats as the YAML
// writer writes them (shortest digits with a point or exponent, 1.0, 1e20,
// .inf, -.inf, .nan).
std::string number_text(platform::yaml::Value const& number);

// The mappings among a sequence's elements, in order; no items for any other
// value.
std::vector<platform::yaml::Mapping const*> mapping_items(MaybeValue value);

// The member `key` of a mapping, seen through tags on the container; none
// for any other value or a missing key.
MaybeValue member(MaybeValue value, std::string_view key);

// A key whose value is a YAML boolean (tags removed); anything else counts as
// absent.
std::optional<bool> real_flag(platform::yaml::Mapping const& mapping, std::string_view key);

}  // namespace domain::opencollection
