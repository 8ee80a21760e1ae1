// Lenient readers of foreign JSON documents shared by every importer: the
// text of any value (`value_to_string`) and the member readers
// (`flag_field`, `text_field`, `uint_field`, `array_field`). They never fail:
// a member of another kind than wanted reads as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace domain::import {

using JsonValue = platform::json::Value;
using JsonElements = std::span<JsonValue const>;

// An object with a "content" member stands for that member (repeatedly);
// then null is "", a boolean "true"/"false", a number its JSON text, a text
// itself, and an array or object its compact JSON.
std::string value_to_string(JsonValue const& value);
// The empty text for a missing value.
std::string value_to_string(JsonValue const* value);

// A member by exact key; null when `holder` is no object or lacks it.
JsonValue const* member(JsonValue const* holder, std::string_view key);
inline JsonValue const* member(JsonValue const& holder, std::string_view key) { return member(&holder, key); }
// The member when it is an object (or array), else null.
JsonValue const* object_member(JsonValue const* holder, std::string_view key);
JsonValue const* array_member(JsonValue const* holder, std::string_view key);

// A boolean; a number other than zero is true; the texts "1", "on", "yes",
// "true" and "0", "no", "off", "false" (trimmed, any ASCII case); otherwise
// absent.
std::optional<bool> flag_value(JsonValue const* value);
// An unsigned integer, or a trimmed decimal text with an optional "+" that
// fits 64 bits; otherwise absent.
std::optional<std::uint64_t> uint_value(JsonValue const* value);

std::optional<bool> flag_field(JsonValue const& object, std::string_view key);
std::string text_field(JsonValue const& object, std::string_view key);
std::optional<std::uint64_t> uint_field(JsonValue const& object, std::string_view key);
// The elements of an array member, borrowed; empty for anything else.
JsonElements array_field(JsonValue const& object, std::string_view key);
JsonElements elements_of(JsonValue const* value);

// Not empty after trimming white space.
bool is_filled(std::string_view text);

}  // namespace domain::import
