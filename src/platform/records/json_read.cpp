/*
 * Reads records and enumerations from JSON twice over: from text through a json::Reader, whose
 * errors carry a position, and from a parsed json::Value, whose errors carry none. A record
 * arrives as a RecordInfo table and a void pointer; each key or array position picks a row, and
 * that row's function pointer reads the member, which may lead back here for a nested record. A
 * `seen` flag per field drives the duplicate and missing checks. Members are written as they are
 * read, so a failure can leave the record partly filled.
 */
#include "platform/records/json_read.h"

#include <fmt/format.h>

#include <vector>

namespace platform::records::json_detail {

namespace {

// A table row without a JSON reader is a mistake in the record's declaration.
[[noreturn]] void no_reader(RecordInfo const& record, FieldInfo const& field) {
    fatal(fmt::format("field `{}` of {} has no JSON reader", field.name(), record.name));
}

// Gives the lowest table index at or after `from` that is required and unseen, so the error names
// the first gap in table order, not input order. `seen` needs one entry per field.
std::optional<std::size_t> first_missing(RecordInfo const& record, std::vector<char> const& seen,
                                         std::size_t from = 0) {
    for (std::size_t i = from; i < record.fields.size(); ++i) {
        if (!seen[i] && record.fields[i].is_required) return i;
    }
    return std::nullopt;
}

Result<void> read_field(json::Reader& r, RecordInfo const& record, std::size_t index, void* out) {
    auto const& field = record.fields[index];
    // The row's pointer stays null when the member's type has no JSON reader and its codec brings
    // none. That shows only once the key turns up in the input, and it ends in fatal() rather than
    // an error result.
    if (!field.json_text) no_reader(record, field);
    return field.json_text(r, out);
}

Result<void> read_field(json::Value const& v, RecordInfo const& record, std::size_t index, void* out) {
    auto const& field = record.fields[index];
    if (!field.json_value) no_reader(record, field);
    return field.json_value(v, out);
}

Result<void> read_object(json::Reader& r, RecordInfo const& record, void* out) {
    TRY(r.begin_object());
    std::vector<char> seen(record.fields.size(), 0);
    std::string scratch;
    while (TRY(r.next_member())) {
        auto key = TRY(r.read_key(scratch));
        auto index = field_from_name(record, key);
        // Unknown keys are ignored. A repeatable field given again is ignored too, so its first
        // value is the one kept. The value still has to be skipped, or the next next_member()
        // would start in front of it.
        if (!index || (seen[*index] && record.fields[*index].is_repeatable)) {
            TRY(r.skip_value());
            continue;
        }
        if (seen[*index]) return unexpected(r.error(messages::duplicate_field(record.fields[*index].name())));
        seen[*index] = 1;
        TRY(read_field(r, record, *index, out));
    }
    TRY(r.end_object());
    // Checked only after the closing brace is consumed, so the error position lies behind the
    // whole object.
    if (auto missing = first_missing(record, seen))
        return unexpected(r.error(messages::missing_field(record.fields[*missing].name())));
    return {};
}

// Element k is field k; fields past the end keep their absent values unless
// one of them is required.
Result<void> read_array(json::Reader& r, RecordInfo const& record, void* out) {
    TRY(r.begin_array());
    std::size_t const n = record.fields.size();
    std::vector<char> seen(n, 0);
    std::size_t count = 0;
    // `count < n` is tested first, so next_element() is not called once every field has its value;
    // with two fields and `[1,2,3]`, the 3 is left for end_array() to meet.
    while (count < n && TRY(r.next_element())) {
        TRY(read_field(r, record, count, out));
        seen[count++] = 1;
    }
    // With three fields, the last one required, `[1]` stops at count 1 and fails as "invalid
    // length 1, expected struct X with 3 elements". If fields 1 and 2 were both optional, the same
    // input would be accepted.
    if (count < n && first_missing(record, seen, count)) {
        // The closing bracket is consumed first, so the error stands after it.
        (void)r.end_array();
        // The length error is reported even when end_array() itself failed, as its result is
        // dropped.
        return unexpected(
            r.error(messages::invalid_length(count, messages::struct_with_elements(record.name, n))));
    }
    return r.end_array();
}

// Exact, case-sensitive comparison; with a name listed twice, the lower index wins.
std::optional<std::size_t> match(std::span<std::string_view const> names, std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return i;
    }
    return std::nullopt;
}

}  // namespace

Result<void> read_record(json::Reader& r, RecordInfo const& record, void* out) {
    // Peeking leaves the opening bracket in place, which read_object and read_array each consume
    // themselves. An array for a record without json_array_form fails as a wrong type, just like a
    // number would.
    auto peek = TRY(r.peek());
    if (peek == json::Peek::Object) return read_object(r, record, out);
    if (peek == json::Peek::Array && record.json_array_form) return read_array(r, record, out);
    return unexpected(r.invalid_type(messages::struct_expected(record.name)));
}

Result<void> read_record(json::Value const& v, RecordInfo const& record, void* out) {
    std::size_t const n = record.fields.size();
    std::vector<char> seen(n, 0);
    if (v.is_object()) {
        for (auto const& member : v.as_object()) {
            auto index = field_from_name(record, member.key);
            if (!index || (seen[*index] && record.fields[*index].is_repeatable)) continue;
            // Only a second spelling of one field can repeat it in a parsed object.
            if (seen[*index]) return fail(messages::duplicate_field(record.fields[*index].name()));
            seen[*index] = 1;
            TRY(read_field(member.value, record, *index, out));
        }
        if (auto missing = first_missing(record, seen))
            return fail(messages::missing_field(record.fields[*missing].name()));
        return {};
    }
    if (v.is_array() && record.json_array_form) {
        auto const& items = v.as_array();
        std::size_t count = 0;
        // Elements are read before the surplus check below, so a bad element among the first n is
        // reported ahead of a wrong length.
        for (; count < n && count < items.size(); ++count) {
            TRY(read_field(items[count], record, count, out));
            seen[count] = 1;
        }
        if (count < n && first_missing(record, seen, count))
            return fail(messages::invalid_length(count, messages::struct_with_elements(record.name, n)));
        // Three items for two fields fail as "invalid length 3, expected fewer elements in array".
        if (items.size() > n) return fail(messages::invalid_length(items.size(), messages::fewer_in_array));
        return {};
    }
    return fail(messages::invalid_type(json::describe(v), messages::struct_expected(record.name)));
}

// Accepts `"name"` or `{"name": null}` and returns the position of the name in `names`.
Result<std::size_t> read_enum(json::Reader& r, std::span<std::string_view const> names) {
    auto peek = TRY(r.peek());
    std::string scratch;
    if (peek == json::Peek::String) {
        auto text = TRY(r.read_string(scratch));
        if (auto i = match(names, text)) return *i;
        return unexpected(r.error(messages::unknown_variant(text, names)));
    }
    if (peek != json::Peek::Object) return unexpected(r.peek_error(json::messages::expected_value));
    TRY(r.begin_object());
    if (!TRY(r.next_member())) return unexpected(r.peek_error(json::messages::expected_value));
    auto key = TRY(r.read_key(scratch));
    auto index = match(names, key);
    // The key is turned into an index, or into an error text, before anything more is read; from
    // here on only the index is needed.
    if (!index) return unexpected(r.error(messages::unknown_variant(key, names)));
    if (TRY(r.peek()) != json::Peek::Null) return unexpected(r.invalid_type(messages::unit));
    TRY(r.read_null());
    // Taken before next_member() moves on, so that a second key is reported at the end of the null
    // and not somewhere inside the extra member.
    auto after_value = r.position();
    if (TRY(r.next_member()))
        return unexpected(json::Reader::error_at(json::messages::expected_value, after_value));
    TRY(r.end_object());
    return *index;
}

Result<std::size_t> read_enum(json::Value const& v, std::span<std::string_view const> names) {
    if (v.is_string()) {
        if (auto i = match(names, v.as_string())) return *i;
        return fail(messages::unknown_variant(v.as_string(), names));
    }
    if (!v.is_object()) return fail(messages::invalid_type(json::describe(v), messages::string_or_map));
    auto const& object = v.as_object();
    // Both `{}` and an object of two members stop here, before any name is compared; the begin()
    // below relies on there being one.
    if (object.size() != 1) return fail(messages::invalid_value("map", messages::single_key_map));
    auto const& member = *object.begin();
    auto index = match(names, member.key);
    if (!index) return fail(messages::unknown_variant(member.key, names));
    if (!member.value.is_null())
        return fail(messages::invalid_type(json::describe(member.value), messages::unit));
    return *index;
}

Result<json::Number> read_integer(json::Reader& r, std::string_view expected) {
    if (TRY(r.peek()) != json::Peek::Number) return unexpected(r.invalid_type(expected));
    auto n = TRY(r.read_number());
    // Kind Float is a wrong type whatever its value; nothing is rounded to an integer.
    if (n.kind == json::Kind::Float)
        return unexpected(r.error(messages::invalid_type(json::describe(n.to_value()), expected)));
    return n;
}

// Integers are welcome here too, though a double cannot hold every one beyond 2^53 exactly.
Result<double> read_float(json::Reader& r, std::string_view expected) {
    if (TRY(r.peek()) != json::Peek::Number) return unexpected(r.invalid_type(expected));
    auto n = TRY(r.read_number());
    return n.to_double();
}

}  // namespace platform::records::json_detail
