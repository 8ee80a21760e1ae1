/*
 * Reads records and enumerations from a YAML value already held in memory. A record comes from a
 * mapping, whose keys are resolved to field indexes, or from a sequence, whose positions are the
 * indexes; either way the row's yaml_content reader stores the value. These functions work on
 * tables and name lists rather than types, so the templates in the header share them. The first
 * error ends the read, and fields stored before it stay changed.
 */
#include "platform/records/yaml_content.h"

#include <fmt/format.h>

#include <vector>

namespace platform::records::yaml_content_detail {

namespace {

[[noreturn]] void no_reader(RecordInfo const& record, FieldInfo const& field) {
    fatal(fmt::format("field `{}` of {} has no YAML content reader", field.name(), record.name));
}

Result<void> read_field(yaml::Value const& v, RecordInfo const& record, std::size_t index, void* out) {
    auto const& field = record.fields[index];
    if (!field.yaml_content) no_reader(record, field);
    return field.yaml_content(v, out);
}

// A text key names a field by spelling, a non-negative integer by index (an
// index past the last field names none); other keys are refused.
Result<std::optional<std::size_t>> select(RecordInfo const& record, yaml::Value const& key) {
    if (key.is_string()) return field_from_name(record, key.as_string());
    if (key.is_uint()) {
        if (key.as_uint() < record.fields.size()) return std::optional<std::size_t>(key.as_uint());
        return std::optional<std::size_t>();
    }
    return fail(messages::invalid_type(yaml::describe(key), messages::field_identifier));
}

std::optional<std::size_t> match(std::span<std::string_view const> names, std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return i;
    }
    return std::nullopt;
}

}  // namespace

Result<void> read_record(yaml::Value const& v, RecordInfo const& record, void* out) {
    std::size_t const n = record.fields.size();
    // Marks are kept by field index, so two spellings of one field, or its name and its integer
    // key, count as the same key given twice.
    std::vector<char> seen(n, 0);
    if (v.is_mapping()) {
        for (auto const& entry : v.as_mapping().entries()) {
            auto index = TRY(select(record, entry.key));
            // An unknown key is passed over without looking at its value.
            if (!index || (seen[*index] && record.fields[*index].is_repeatable)) continue;
            if (seen[*index]) return fail(messages::duplicate_field(record.fields[*index].name()));
            seen[*index] = 1;
            TRY(read_field(entry.value, record, *index, out));
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!seen[i] && record.fields[i].is_required)
                return fail(messages::missing_field(record.fields[i].name()));
        }
        return {};
    }
    if (v.is_sequence()) {
        auto const& items = v.as_sequence();
        std::size_t count = 0;
        for (; count < n && count < items.size(); ++count) TRY(read_field(items[count], record, count, out));
        // Fields past the end of the sequence keep what `out` already held, unless one is
        // required. With three fields and two items, count is 2 and only field 2 is checked.
        for (std::size_t i = count; i < n; ++i) {
            if (record.fields[i].is_required)
                return fail(messages::invalid_length(count, messages::struct_with_elements(record.name, n)));
        }
        // Surplus items are refused only after the first n were read, so a bad value among those
        // is reported first.
        if (items.size() > n)
            return fail(messages::invalid_length(items.size(), messages::fewer_in_sequence));
        return {};
    }
    return fail(messages::invalid_type(yaml::describe(v), messages::struct_expected(record.name)));
}

// Accepts the member's name as a string, or a mapping of one entry with that name as key and null
// as value. The result is an index into `names`.
Result<std::size_t> read_enum(yaml::Value const& v, std::span<std::string_view const> names) {
    std::string const* name = nullptr;
    if (v.is_string()) {
        name = &v.as_string();
    } else if (v.is_mapping() && v.as_mapping().size() == 1) {
        auto const& entry = v.as_mapping().entries().front();
        if (!entry.key.is_string())
            return fail(messages::invalid_type(yaml::describe(entry.key), messages::field_identifier));
        if (!entry.value.is_null())
            return fail(messages::invalid_type(yaml::describe(entry.value), messages::unit));
        name = &entry.key.as_string();
    } else {
        return fail(messages::invalid_type(yaml::describe(v), messages::string_or_map));
    }
    // `name` points into `v`, so the text is compared without a copy.
    if (auto i = match(names, *name)) return *i;
    return fail(messages::unknown_variant(*name, names));
}

}  // namespace platform::records::yaml_content_detail
