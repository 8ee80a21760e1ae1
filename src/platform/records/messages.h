// The texts of record reading errors: expected-descriptions and the
// invalid-type, invalid-value, duplicate, missing, length and variant errors,
// shared by the JSON and YAML record readers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform::records::messages {

inline constexpr std::string_view field_identifier = "field identifier";
inline constexpr std::string_view a_string = "a string";
inline constexpr std::string_view a_boolean = "a boolean";
inline constexpr std::string_view a_sequence = "a sequence";
inline constexpr std::string_view a_map = "a map";
inline constexpr std::string_view unit = "unit";
inline constexpr std::string_view null = "null";
inline constexpr std::string_view yaml_tag = "a YAML tag starting with '!'";
inline constexpr std::string_view string_or_map = "string or map";
inline constexpr std::string_view single_key_map = "map with a single key";
inline constexpr std::string_view fewer_in_array = "fewer elements in array";
inline constexpr std::string_view fewer_in_sequence = "fewer elements in sequence";
inline constexpr std::string_view enum_input =
    "untagged and internally tagged enums do not support enum input";

// "invalid type: <found>, expected <expected>"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value(std::string_view found, std::string_view expected);
// "duplicate field `<name>`"
std::string duplicate_field(std::string_view name);
// "missing field `<name>`"
std::string missing_field(std::string_view name);
// "invalid length <n>, expected <expected>"
std::string invalid_length(std::size_t n, std::string_view expected);
// "struct <name>"
std::string struct_expected(std::string_view name);
// "struct <name> with <k> elements"
std::string struct_with_elements(std::string_view name, std::size_t k);
// "unknown variant `x`, expected `a` or `b`" / "expected one of `a`, `b`, `c`"
std::string unknown_variant(std::string_view text, std::span<std::string_view const> names);
// "data did not match any variant of untagged enum <name>"
std::string no_variant_matched(std::string_view name);

}  // namespace platform::records::messages
