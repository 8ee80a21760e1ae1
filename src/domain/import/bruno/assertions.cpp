#include <string_view>

#include "domain/import/bruno/auth.h"
#include "domain/import/bruno/request.h"
#include "platform/text/white_space.h"

namespace domain::import::bruno {

namespace {

struct Operator {
    std::string_view name;
    bool takes_value;
};

constexpr Operator kOperators[] = {
    {"eq", true},         {"neq", true},          {"gt", true},          {"gte", true},
    {"lt", true},         {"lte", true},          {"contains", true},    {"notContains", true},
    {"startsWith", true}, {"endsWith", true},     {"matches", true},     {"notMatches", true},
    {"length", true},     {"isEmpty", false},     {"isNotEmpty", false}, {"isNull", false},
    {"isDefined", false}, {"isUndefined", false}, {"isTruthy", false},   {"isFalsy", false},
    {"isNumber", false},  {"isString", false},    {"isBoolean", false},  {"isArray", false},
    {"isJson", false},    {"in", true},           {"notIn", true},       {"between", true},
};

Operator const* find_operator(std::string_view word) {
    if (word == "equal" || word == "equals") word = "eq";
    if (word == "notEqual" || word == "notEquals") word = "neq";
    for (auto const& op : kOperators)
        if (op.name == word) return &op;
    return nullptr;
}

}  // namespace

std::optional<opencollection::RuntimeAssertion> convert_assertion(JsonValue const& element) {
    auto name_text = text_field(element, "name");
    auto name = platform::text::trim(name_text);
    if (name.empty()) return std::nullopt;
    opencollection::RuntimeAssertion out;
    out.expression = std::string(name);
    out.description = text_field(element, "description");
    out.disabled = !parse_flag(member(element, "enabled")).value_or(true);

    auto text = text_field(element, "value");
    auto rest = platform::text::trim_start(text);
    std::size_t word_end = 0;
    while (word_end < rest.size() && platform::text::white_space_length_at(rest, word_end) == 0) ++word_end;
    if (auto const* op = find_operator(rest.substr(0, word_end))) {
        out.operator_ = std::string(op->name);
        if (op->takes_value) out.value = std::string(platform::text::trim(rest.substr(word_end)));
    } else {
        out.operator_ = "eq";
        out.value = text;
    }
    return out;
}

}  // namespace domain::import::bruno
