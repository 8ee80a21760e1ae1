/*
 * Reads loosely typed JSON members into plain text, flags, numbers and element lists. The `_field`
 * readers look a member up and hand the pointer, null when missing, to the matching value reader,
 * so absence is dealt with in one place for each kind. Nothing here changes the document, and the
 * pointers and spans returned point into it, so it has to outlive them.
 */
#include "domain/import/fields.h"

#include <charconv>

#include "platform/ascii.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::import {

namespace json = platform::json;

// Walks down by pointer, without copying, until a value has no "content" of its own: {"content":
// {"content": 5}} gives "5". An object lacking that key ends the walk and is written as JSON. Text
// comes back raw, without the quotes the JSON writer would add.
std::string value_to_string(JsonValue const& start) {
    JsonValue const* value = &start;
    while (value->is_object()) {
        auto const* content = value->as_object().find("content");
        if (!content) break;
        value = content;
    }
    switch (value->kind()) {
        case json::Kind::Null: return {};
        case json::Kind::Bool: return value->as_bool() ? "true" : "false";
        case json::Kind::String: return value->as_string();
        default: return json::write_compact(*value);
    }
}

std::string value_to_string(JsonValue const* value) {
    return value ? value_to_string(*value) : std::string();
}

// Accepting a null holder lets lookups be chained without a check between the steps.
JsonValue const* member(JsonValue const* holder, std::string_view key) {
    if (!holder || !holder->is_object()) return nullptr;
    return holder->as_object().find(key);
}

JsonValue const* object_member(JsonValue const* holder, std::string_view key) {
    auto const* m = member(holder, key);
    return m && m->is_object() ? m : nullptr;
}

JsonValue const* array_member(JsonValue const* holder, std::string_view key) {
    auto const* m = member(holder, key);
    return m && m->is_array() ? m : nullptr;
}

// Numbers and texts follow different rules: the number 2 is true, but the text "2" is absent,
// because only the listed words count. " ON " is true after trimming and lowering.
std::optional<bool> flag_value(JsonValue const* value) {
    if (!value) return std::nullopt;
    switch (value->kind()) {
        case json::Kind::Bool: return value->as_bool();
        case json::Kind::UInt: return value->as_uint() != 0;
        case json::Kind::Int: return value->as_int() != 0;
        case json::Kind::Float: return value->as_float() != 0.0;
        case json::Kind::String: {
            auto t = platform::ascii::lowered(platform::text::trim(value->as_string()));
            if (t == "1" || t == "on" || t == "yes" || t == "true") return true;
            if (t == "0" || t == "no" || t == "off" || t == "false") return false;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<std::uint64_t> uint_value(JsonValue const* value) {
    if (!value) return std::nullopt;
    if (value->is_uint()) return value->as_uint();
    if (!value->is_string()) return std::nullopt;
    auto t = platform::text::trim(value->as_string());
    // `from_chars` accepts no leading plus, so one is removed first; a second one still fails.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // Requires the parse to reach the end of the text: "42px" stops after 42 and is absent.
    // 18446744073709551616, one above the 64-bit maximum, sets `ec` and is absent too.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return n;
}

std::optional<bool> flag_field(JsonValue const& object, std::string_view key) {
    return flag_value(member(object, key));
}

// A missing member and a null one both give the empty text, so use `member` where the difference
// matters.
std::string text_field(JsonValue const& object, std::string_view key) {
    return value_to_string(member(object, key));
}

std::optional<std::uint64_t> uint_field(JsonValue const& object, std::string_view key) {
    return uint_value(member(object, key));
}

JsonElements elements_of(JsonValue const* value) {
    if (!value || !value->is_array()) return {};
    return value->as_array();
}

JsonElements array_field(JsonValue const& object, std::string_view key) {
    return elements_of(member(object, key));
}

bool is_filled(std::string_view text) { return !platform::text::is_blank(text); }

}  // namespace domain::import
