/*
 * Fills records and looks up enum members from an already parsed YAML value. read_record handles
 * one mapping and calls each field's yaml_value function for the values below, which may lead back
 * here for nested records. Unknown, repeated and missing fields follow the same rules as in the
 * event readers, but the errors are bare messages without path or position.
 */
#include "platform/records/yaml_value.h"

#include <fmt/format.h>

#include <vector>

#include "platform/records/yaml_text.h"

namespace platform::records::yaml_value_detail {

namespace {

[[noreturn]] void no_value_reader(RecordInfo const& record, FieldInfo const& field) {
    fatal(fmt::format("field `{}` of {} has no YAML value reader", field.name(), record.name));
}

std::optional<std::size_t> value_name_index(std::span<std::string_view const> names, std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return i;
    }
    return std::nullopt;
}

}  // namespace

Result<void> read_record(yaml::Value const& value, RecordInfo const& record, void* out) {
    // With the tag removed, a null skips the loop and acts as an empty mapping, leaving just the
    // test for required fields.
    auto const& v = value.untagged();
    std::vector<char> seen(record.fields.size(), 0);
    if (v.is_mapping()) {
        for (auto const& entry : v.as_mapping().entries()) {
            auto const& key = entry.key.untagged();
            if (!key.is_string())
                return fail(messages::invalid_type(yaml::describe(key), messages::field_identifier));
            auto index = field_from_name(record, key.as_string());
            if (!index) continue;
            auto const& field = record.fields[*index];
            // Must come before the duplicate test: a repeatable field keeps its first value, and
            // any other repeated field is an error.
            if (seen[*index] && field.is_repeatable) continue;
            if (seen[*index]) return fail(messages::duplicate_field(field.name()));
            seen[*index] = 1;
            if (!field.yaml_value) no_value_reader(record, field);
            TRY(field.yaml_value(entry.value, out));
        }
    } else if (!v.is_null()) {
        return fail(messages::invalid_type(yaml::describe(v), messages::struct_expected(record.name)));
    }
    // Runs for a null as well as a mapping, and reports the first missing field in table order.
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (!seen[i] && record.fields[i].is_required)
            return fail(messages::missing_field(record.fields[i].name()));
    }
    return {};
}

// A local tag names the member and must carry nothing; an untagged text is
// the member's name.
Result<std::size_t> read_enum(yaml::Value const& v, std::span<std::string_view const> names) {
    // The tag is the input here, so unlike read_record this must not call untagged(): `!fast`
    // arrives as the tag "!fast" over a null and selects "fast".
    if (v.is_tagged()) {
        auto const& tagged = v.as_tagged();
        std::string_view tag = tagged.tag;
        std::string_view name = tag == "!" ? tag : tag.substr(1);
        auto i = value_name_index(names, name);
        if (!i) return fail(messages::unknown_variant(name, names));
        if (!tagged.value->is_null())
            return fail(messages::invalid_type(yaml::describe(*tagged.value), messages::unit));
        return *i;
    }
    if (!v.is_string()) return fail(messages::invalid_type(yaml::describe(v), messages::yaml_tag));
    auto i = value_name_index(names, v.as_string());
    if (!i) return fail(messages::unknown_variant(v.as_string(), names));
    return *i;
}

// Looks below the top level too, so a tag on a nested item or key also refuses the value.
Result<void> check_choice_value(yaml::Value const& v) {
    if (yaml_text_detail::has_local_tag(v)) return fail(std::string(messages::enum_input));
    return {};
}

}  // namespace platform::records::yaml_value_detail
