#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/bruno/auth.h"
#include "domain/import/bruno/request.h"
#include "platform/js/cook.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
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

bool quoted(std::string_view v) {
    return v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front();
}

// A value as Bruno reads it: quotes make a string literal, and escapes
// (\n, \t, \u00e9) are read in quoted and plain values alike; none when
// the value is not a text literal (a placeholder, or no escape to read).
std::optional<std::string> bruno_text(std::string_view v) {
    bool const q = quoted(v);
    if (!q && (v.find('\\') == std::string_view::npos || v.find("{{") != std::string_view::npos))
        return std::nullopt;
    std::string out;
    if (!platform::js::cook_text(q ? v.substr(1, v.size() - 2) : v, !q, out)) return std::nullopt;
    if (!q && out == v) return std::nullopt;
    return out;
}

std::string json_string(std::string_view text) {
    std::string out;
    platform::json::append_escaped(out, text);
    return out;
}

// An item of an in/notIn list as JSON: a quoted item is a string, an
// unquoted one a JSON scalar when it reads as one, else a string.
std::string list_item_json(std::string_view item) {
    if (auto text = bruno_text(item)) return json_string(*text);
    if (auto parsed = platform::json::parse(item); parsed && !parsed->is_array() && !parsed->is_object())
        return std::string(item);
    return json_string(item);
}

// Bruno's right-hand side in the form the assertion operators read: a
// string literal for eq and neq, the bare text for the text operators, a
// JSON array for a list with quoted items; anything else as written.
std::string operand(std::string_view op, std::string value) {
    std::string_view const v = platform::text::trim(value);
    if (op == "eq" || op == "neq") {
        if (auto text = bruno_text(v)) return json_string(*text);
    } else if (op == "contains" || op == "notContains" || op == "startsWith" || op == "endsWith") {
        if (auto text = bruno_text(v)) return *text;
    } else if ((op == "in" || op == "notIn") && v.find("{{") == std::string_view::npos) {
        std::string_view list = v;
        if (list.size() >= 2 && list.front() == '[' && list.back() == ']')
            list = list.substr(1, list.size() - 2);
        std::vector<std::string_view> items;
        for (std::size_t start = 0;;) {
            auto comma = list.find(',', start);
            items.push_back(platform::text::trim(list.substr(start, comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (std::none_of(items.begin(), items.end(), quoted)) return value;
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + list_item_json(items[i]);
        return out + "]";
    }
    return value;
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
        if (op->takes_value)
            out.value = operand(op->name, std::string(platform::text::trim(rest.substr(word_end))));
    } else {
        out.operator_ = "eq";
        out.value = operand("eq", text);
    }
    // Bruno's undefined is a missing value, not a text.
    if ((out.operator_ == "eq" || out.operator_ == "neq") && out.value &&
        platform::text::trim(*out.value) == "undefined") {
        out.operator_ = out.operator_ == "eq" ? "isUndefined" : "isDefined";
        out.value.reset();
    }
    // The row keeps the name Bruno gives it, the operand as written, when
    // the stored form reads differently.
    auto const written = std::string(name) + " " + std::string(platform::text::trim(text));
    auto const stored = std::string(
        platform::text::trim(out.expression + " " + out.operator_ + " " + out.value.value_or("")));
    if (platform::text::is_blank(out.description) && !platform::text::is_blank(text) && written != stored)
        out.description = written;
    return out;
}

}  // namespace domain::import::bruno
