#include "domain/script/chai_runtime/values.h"

#include "domain/script/js/value_access.h"
#include "platform/rhai/format.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

std::optional<std::string> string_like_text(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::String) return v->text();
    if (v->kind() == rhai::Kind::Char) {
        std::string s;
        rhai::utf8_append(s, v->as_char());
        return s;
    }
    return std::nullopt;
}

std::optional<RegexParts> regex_parts_of(rhai::Map const& map) {
    rhai::Value const* type = map.find("__js_type");
    if (!type || string_like_text(*type) != "RegExp") return std::nullopt;
    auto text_at = [&](char const* key) {
        rhai::Value const* v = map.find(key);
        return v ? string_like_text(*v).value_or("") : std::string();
    };
    return RegexParts{text_at("source"), text_at("flags")};
}

}  // namespace domain::script::chai_runtime
