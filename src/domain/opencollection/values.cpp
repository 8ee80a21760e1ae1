/*
 * Reads untyped YAML values as text, truth values or parts of a mapping or list. `scalar_text`
 * settles null, booleans, numbers and strings for three of the text readings, which differ in what
 * they do when it gives nothing; `value_yaml_text` goes to the writer on its own. The pointers
 * given by `mapping_items` and `member` point into the value passed in, so it must outlive them.
 */
#include "domain/opencollection/values.h"

#include <fmt/format.h>

#include "domain/opencollection/runtime_section.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/yaml/writer.h"

namespace domain::opencollection {

namespace yaml = platform::yaml;

namespace {

bool is_number(yaml::Value const& v) { return v.is_integer() || v.is_float(); }

// The scalar readings shared by the text readings; none for collections and
// tagged values, which each reading renders its own way.
std::optional<std::string> scalar_text(yaml::Value const& v) {
    // Null counts as read: an empty text, not nullopt, so no caller goes on to its fallback form.
    if (v.is_null()) return std::string();
    if (v.is_bool()) return std::string(v.as_bool() ? "true" : "false");
    if (is_number(v)) return number_text(v);
    if (v.is_string()) return v.as_string();
    return std::nullopt;
}

}  // namespace

// The value must be a number: whatever is not an integer is taken with `as_float`, hence the
// `is_number` test in `scalar_text`.
std::string number_text(yaml::Value const& v) {
    if (v.is_uint()) return fmt::format("{}", v.as_uint());
    if (v.is_int()) return fmt::format("{}", v.as_int());
    // The writer's float form (1.0, 1e20, .nan), so a float reads the same in
    // every reading and keeps its point: a form value 1.0 is not sent as 1.
    auto written = yaml::write(yaml::Value(v.as_float()));
    if (!written) return fmt::format("{}", v.as_float());
    return std::string(platform::text::trim(*written));
}

std::string value_text(MaybeValue value) {
    if (!value) return {};
    if (auto s = scalar_text(*value)) return *s;
    return value_yaml_text(value);
}

std::string value_yaml_text(MaybeValue value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return value->as_string();
    auto written = yaml::write(*value);
    // A value the writer refuses (text that is not UTF-8) has no YAML form.
    if (!written) return {};
    // The view points into `written`; the return copies it. "---\na: 1\n" gives "a: 1".
    std::string_view text = *written;
    while (text.starts_with("---\n")) text.remove_prefix(4);
    return std::string(platform::text::trim(text));
}

std::string value_display_text(MaybeValue value) {
    if (!value) return {};
    if (auto s = scalar_text(*value)) return *s;
    return describe_scripts_value(*value);
}

std::string content_text(MaybeValue value) {
    if (!value) return {};
    // Untagged first, so a tagged 5 reads "5" here, while `value_text` gives its YAML form.
    auto const& v = value->untagged();
    if (auto s = scalar_text(v)) return *s;
    if (!v.is_mapping()) return {};
    auto const* content = v.as_mapping().find("content");
    if (!content || !content->untagged().is_string()) return {};
    return content->untagged().as_string();
}

bool value_truthy(MaybeValue value) {
    if (!value) return false;
    auto const& v = *value;
    if (v.is_bool()) return v.as_bool();
    if (v.is_uint()) return v.as_uint() != 0;
    if (v.is_int()) return v.as_int() != 0;
    // Not-a-number differs from 0.0 and so counts as true; -0.0 counts as false.
    if (v.is_float()) return v.as_float() != 0.0;
    if (!v.is_string()) return false;
    auto t = platform::ascii::lowered(platform::text::trim(v.as_string()));
    return t == "1" || t == "on" || t == "yes" || t == "true";
}

std::vector<yaml::Mapping const*> mapping_items(MaybeValue value) {
    std::vector<yaml::Mapping const*> out;
    if (!value || !value->is_sequence()) return out;
    for (auto const& item : value->as_sequence())
        if (item.is_mapping()) out.push_back(&item.as_mapping());
    return out;
}

MaybeValue member(MaybeValue value, std::string_view key) {
    if (!value) return nullptr;
    auto const& v = value->untagged();
    if (!v.is_mapping()) return nullptr;
    return v.as_mapping().find(key);
}

std::optional<bool> real_flag(yaml::Mapping const& mapping, std::string_view key) {
    auto const* v = mapping.find(key);
    // The text "true" or the number 1 gives nullopt, not false, so a caller can still tell an
    // explicit false from no flag.
    if (!v || !v->untagged().is_bool()) return std::nullopt;
    return v->untagged().as_bool();
}

}  // namespace domain::opencollection
