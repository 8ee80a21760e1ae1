/*
 * Runs one assertion against a response and turns the outcome into a test row. evaluate_assertion
 * resolves the expression to a JSON value, check_assertion normalises the operator name and
 * dispatches on it, and the helpers compare that value with the expected text. Outcomes have two
 * layers: a failed Result means the check could not be carried out, for example because a bound is
 * no number, while false means it ran and did not hold. evaluate_assertion turns both into an
 * error text on the row.
 */
#include <algorithm>
#include <charconv>

#include "domain/script/assertions/assertions.h"
#include "domain/script/helpers/number_text.h"
#include "domain/script/js/utf16.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::script::assertions {

// Names here are matched as plain strings by check_assertion, so an entry added without a branch
// there ends in "unsupported operator". Aliases such as "equals" are left out because
// normalize_assertion_operator maps them to these names first. The fixed size must follow the
// number of entries.
OperatorInfo const kOperators[28] = {
    {"eq", "eq <value>", "Equal to"},
    {"neq", "neq <value>", "Not equal to"},
    {"gt", "gt <number>", "Greater than"},
    {"gte", "gte <number>", "Greater than or equal to"},
    {"lt", "lt <number>", "Less than"},
    {"lte", "lte <number>", "Less than or equal to"},
    {"contains", "contains <text>", "Contains the substring"},
    {"notContains", "notContains <text>", "Does not contain it"},
    {"startsWith", "startsWith <text>", "Starts with the substring"},
    {"endsWith", "endsWith <text>", "Ends with the substring"},
    {"matches", "matches <regex>", "Matches the regular expression"},
    {"notMatches", "notMatches <regex>", "Does not match it"},
    {"length", "length <number>", "Has exactly this many items"},
    {"isEmpty", "isEmpty", "Empty string, array, object, or null"},
    {"isNotEmpty", "isNotEmpty", "Not empty"},
    {"isNull", "isNull", "Is null"},
    {"isDefined", "isDefined", "Present (null counts)"},
    {"isUndefined", "isUndefined", "Absent from the response"},
    {"isTruthy", "isTruthy", "Truthy"},
    {"isFalsy", "isFalsy", "Falsy"},
    {"isNumber", "isNumber", "Is a number"},
    {"isString", "isString", "Is a string"},
    {"isBoolean", "isBoolean", "Is a boolean"},
    {"isArray", "isArray", "Is an array"},
    {"isJson", "isJson", "Is an object or an array"},
    {"in", "in <a, b, c>", "In a comma-separated list or JSON array"},
    {"notIn", "notIn <a, b, c>", "Not in that list"},
    {"between", "between <min> <max>", "Numeric range, inclusive"},
};

namespace {

using platform::fail;
using platform::text::trim;
using Kind = platform::json::Kind;

// Drops the parser's message: for the callers, text that is not JSON is an ordinary case that
// sends them on to a plain text comparison.
std::optional<Value> parse_json(std::string_view text) {
    auto parsed = platform::json::parse(text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

// None, or Some("...") with the text's quotes, backslashes and control
// characters escaped.
std::string rendering(std::optional<std::string_view> text) {
    if (!text) return "None";
    std::string out = "Some(\"";
    // Read as unsigned so that bytes from 0x80 up, which make up multi-byte UTF-8 characters, do
    // not turn negative and fall under the control character test; they are copied unchanged.
    for (unsigned char c : *text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u{";
                    if (c >= 0x10) out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                    out += '}';
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\")";
}

// Fails both for a missing value and for text that is no number; the message keeps them apart as
// None and, say, Some("abc").
platform::Result<double> expected_number(std::optional<std::string_view> expected) {
    if (expected)
        if (auto n = helpers::read_decimal_float(*expected)) return *n;
    return fail("expected a number, got " + rendering(expected));
}

// Numbers and booleans count as not empty, so 0 and false pass isNotEmpty. A string of blanks is
// not empty either, since nothing is trimmed here.
bool is_empty(Value const& v) {
    switch (v.kind()) {
        case Kind::Null: return true;
        case Kind::String: return v.as_string().empty();
        case Kind::Array: return v.as_array().empty();
        case Kind::Object: return v.as_object().empty();
        default: return false;
    }
}

platform::Result<bool> in_list(Value const& target, std::string_view expected) {
    auto t = trim(expected);
    // A real JSON array is compared by its elements, so commas inside quoted elements do not split
    // them.
    if (auto parsed = parse_json(t); parsed && parsed->is_array())
        return assertion_membership(parsed->as_array(), target);
    // Text in brackets that did not parse is still read as a list: [a, b] becomes "a, b" and is
    // then tried as "a" and "b".
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    while (true) {
        auto comma = t.find(',');
        // For the last piece comma is npos, and substr(0, npos) takes the whole remainder, so the
        // final item is tested before the loop gives up.
        if (json_equals_text(target, trim(t.substr(0, comma)))) return true;
        if (comma == std::string_view::npos) return false;
        t = t.substr(comma + 1);
    }
}

// Both ends count: "1 10" and "1, 10" accept 1 and 10. The bounds are not swapped, so "10 1" holds
// for no value. The target is converted first, so a target that is no number is reported ahead of
// a bad range.
platform::Result<bool> between(Value const& target, std::string_view expected) {
    double value = TRY(json_value_as_number(target));
    auto pieces = split_list_items(expected);
    if (pieces.size() != 2) return fail("between expects two numbers: min max");
    auto min = helpers::read_decimal_float(pieces[0]);
    if (!min) return fail("invalid min in between");
    auto max = helpers::read_decimal_float(pieces[1]);
    if (!max) return fail("invalid max in between");
    return *min <= value && value <= *max;
}

platform::Result<bool> has_length(Value const& target, std::optional<std::string_view> expected) {
    std::optional<std::uint64_t> count;
    if (expected) {
        // One leading plus is allowed, as in "+3". It is removed here because from_chars does not
        // accept it, and the sign test below then turns down "++3" and "+-3".
        auto digits = expected->starts_with('+') ? expected->substr(1) : *expected;
        std::uint64_t n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The number must fill the whole text and fit in 64 bits: "3.0", "3 " and an overflowing
        // count leave count unset and end in the failure below.
        if (!digits.empty() && digits[0] != '+' && digits[0] != '-' && ec == std::errc() &&
            end == digits.data() + digits.size())
            count = n;
    }
    if (!count) return fail("length expects a number, got " + rendering(expected));
    std::uint64_t length = 0;
    switch (target.kind()) {
        // Strings are measured in UTF-16 code units, as JavaScript does, so a character outside
        // the basic plane counts as 2 although it takes 4 bytes in UTF-8.
        case Kind::String: length = js::utf16_length(target.as_string()); break;
        case Kind::Array: length = target.as_array().size(); break;
        case Kind::Object: length = target.as_object().size(); break;
        default: return fail("length not defined for " + compact_json(target));
    }
    return length == *count;
}

}  // namespace

// Matching is case-sensitive. Other names pass through trimmed but unchecked; check_assertion is
// what rejects an unknown one.
std::string normalize_assertion_operator(std::string_view op) {
    auto t = trim(op);
    if (t == "equal" || t == "equals") return "eq";
    if (t == "notEqual" || t == "notEquals") return "neq";
    return std::string(t);
}

// Strict comparison with no conversion between kinds: a UInt and a Float differ even when they
// hold the same amount. json_equals_text is the lenient counterpart.
bool json_equal(Value const& a, Value const& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return a.as_bool() == b.as_bool();
        case Kind::UInt: return a.as_uint() == b.as_uint();
        case Kind::Int: return a.as_int() == b.as_int();
        case Kind::Float: return a.as_float() == b.as_float();
        case Kind::String: return a.as_string() == b.as_string();
        case Kind::Array: {
            auto const& x = a.as_array();
            auto const& y = b.as_array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!json_equal(x[i], y[i])) return false;
            return true;
        }
        case Kind::Object: {
            auto const& x = a.as_object();
            auto const& y = b.as_object();
            if (x.size() != y.size()) return false;
            // The sizes are equal at this point, so finding each member of x in y is enough, and
            // the order of the members does not matter.
            for (auto const& member : x) {
                auto const* other = y.find(member.key);
                if (!other || !json_equal(member.value, *other)) return false;
            }
            return true;
        }
    }
    return false;
}

// Compares a value with what a user typed. Text that is valid JSON is compared as JSON, except
// that a string target facing a bare literal is compared as text: the string "5" equals 5, and so
// does the number 5. Text that is not JSON is compared by the kind of the target.
bool json_equals_text(Value const& value, std::string_view text) {
    auto t = trim(text);
    if (auto parsed = parse_json(t)) {
        if (!value.is_string()) return json_equal(value, *parsed);
        // Quotes or brackets mark the text as deliberate JSON. The string abc therefore equals
        // "abc" typed with quotes, while a string holding [1] does not equal the typed array [1].
        if (t.starts_with('"') || t.starts_with('[') || t.starts_with('{')) return json_equal(value, *parsed);
        return value.as_string() == t;
    }
    switch (value.kind()) {
        case Kind::Null: return t == "null" || t.empty();
        case Kind::Bool: return t == (value.as_bool() ? "true" : "false");
        case Kind::UInt:
        case Kind::Int:
        case Kind::Float:
            // Reached when the text is not valid JSON; it may still be a number that the more
            // lenient decimal reader accepts.
            if (auto n = helpers::read_decimal_float(t)) return *n == value.to_double();
            return compact_json(value) == t;
        case Kind::String: return value.as_string() == t;
        default: return compact_json(value) == t;
    }
}

// What containing means depends on the kind: a substring for strings, an equal element for arrays,
// a key for objects. The array ["abc"] does not contain ab, but the string "abc" does. Numbers and
// booleans are searched in their JSON text, so 1234 contains 23.
bool json_contains_text(Value const& value, std::string_view text) {
    switch (value.kind()) {
        case Kind::String: return value.as_string().find(text) != std::string::npos;
        case Kind::Null: return text.empty();
        case Kind::Array:
            return std::any_of(value.as_array().begin(), value.as_array().end(),
                               [&](Value const& e) { return json_equals_text(e, text); });
        case Kind::Object: {
            // Blanks and surrounding quotes are dropped so that id and "id" name the same key.
            auto key = trim(text);
            while (!key.empty() && (key.front() == '"' || key.front() == '\'')) key.remove_prefix(1);
            while (!key.empty() && (key.back() == '"' || key.back() == '\'')) key.remove_suffix(1);
            return value.as_object().contains(key);
        }
        default: return compact_json(value).find(text) != std::string::npos;
    }
}

std::string compact_json(Value const& value) { return platform::json::write_compact(value); }

// Text form used for matching and previews: strings come without JSON quotes and null becomes
// empty text, so a pattern sees abc rather than "abc".
std::string json_value_text(Value const& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.as_string();
    return compact_json(value);
}

// Follows JavaScript: empty arrays and objects are truthy, and so are the strings "0" and "false",
// because a string is judged by its length alone.
bool json_truthy(Value const& value) {
    switch (value.kind()) {
        case Kind::Null: return false;
        case Kind::Bool: return value.as_bool();
        case Kind::UInt:
        case Kind::Int:
        case Kind::Float: return value.to_double() != 0;
        case Kind::String: return !value.as_string().empty();
        default: return true;
    }
}

// Strings holding a number are accepted, so a body field "12" can be used with gt or between.
// Booleans and null are not converted to 1 or 0; they fail.
platform::Result<double> json_value_as_number(Value const& value) {
    if (value.is_number()) return value.to_double();
    if (value.is_string()) {
        if (auto n = helpers::read_decimal_float(value.as_string())) return *n;
        return fail("not a number: " + value.as_string());
    }
    return fail("not a number: " + compact_json(value));
}

// Splits at commas and white space alike and drops empty items: "1,, 2" gives "1" and "2".
std::vector<std::string> split_list_items(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t space = platform::text::white_space_length_at(text, i);
        if (space > 0 || text[i] == ',') {
            if (!current.empty()) out.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it must be cleared before the
            // next item is collected.
            current.clear();
            // White space may take several bytes in UTF-8; stepping over its full length keeps the
            // tail of such a character out of the next item.
            i += space > 0 ? space : 1;
            continue;
        }
        current += text[i++];
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool assertion_membership(platform::json::Array const& elements, Value const& target) {
    for (auto const& element : elements) {
        // The strict test comes first because the text comparison parses its argument: the string
        // [1] would there be read as an array and not match itself. The text comparison then lets
        // the number 2 match an element "2".
        if (json_equal(element, target)) return true;
        if (json_equals_text(target, json_value_text(element))) return true;
    }
    return false;
}

std::string assertion_value_preview(Value const& value) {
    std::string text = json_value_text(value);
    if (text.size() <= kMaxPreviewBytes) return text;
    // Moves the cut back to the start of a UTF-8 character, so one that straddles the limit is
    // dropped whole rather than split. The ellipsis is added after the cut, so the result can be
    // longer than kMaxPreviewBytes.
    std::size_t cut = kMaxPreviewBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "\u2026";
}

// Accepts a bare pattern or the /pattern/flags form: /a\/b/gi compiles as (?i)a\/b. If what
// follows the last slash is not made up of known flags, as in /usr/lib, the whole text including
// its slashes is the pattern.
platform::Result<platform::regex::Regex> parse_assertion_regex(std::string_view text) {
    auto t = trim(text);
    std::string pattern(t);
    auto last = t.rfind('/');
    // Requiring last > 0 keeps a lone "/" from serving as both the opening and the closing slash.
    if (t.starts_with('/') && last != std::string_view::npos && last > 0) {
        auto flags = t.substr(last + 1);
        if (std::all_of(flags.begin(), flags.end(), [](char f) {
                return std::string_view("gimsuy").find(f) != std::string_view::npos;
            })) {
            std::string effective;
            // The letters g, u and y are accepted but dropped; i, m and s are passed on as an
            // inline group in front of the pattern.
            for (char f : flags)
                if (f == 'i' || f == 'm' || f == 's') effective += f;
            pattern = std::string(t.substr(1, last - 1));
            if (!effective.empty()) pattern = "(?" + effective + ")" + pattern;
        }
    }
    auto compiled = platform::regex::Regex::compile(pattern);
    if (!compiled) return fail("invalid regex: " + compiled.error().message);
    return std::move(*compiled);
}

// Expects a target that was resolved; a missing one is dealt with by evaluate_assertion. Helpers
// that quote the expected value in their message get the optional itself, while the others get e,
// where a missing value reads as empty text.
platform::Result<bool> check_assertion(std::string_view raw_op, Value const& target,
                                       std::optional<std::string_view> expected) {
    std::string op = normalize_assertion_operator(raw_op);
    std::string_view e = expected.value_or(std::string_view());
    auto compare = [&](auto holds) -> platform::Result<bool> {
        double value = TRY(json_value_as_number(target));
        double bound = TRY(expected_number(expected));
        return holds(value, bound);
    };
    auto matches = [&]() -> platform::Result<bool> {
        auto regex = TRY(parse_assertion_regex(e));
        return regex.is_match(json_value_text(target));
    };
    if (op == "eq") return json_equals_text(target, e);
    if (op == "neq") return !json_equals_text(target, e);
    if (op == "gt") return compare([](double a, double b) { return a > b; });
    if (op == "gte") return compare([](double a, double b) { return a >= b; });
    if (op == "lt") return compare([](double a, double b) { return a < b; });
    if (op == "lte") return compare([](double a, double b) { return a <= b; });
    if (op == "contains") return json_contains_text(target, e);
    if (op == "notContains") return !json_contains_text(target, e);
    if (op == "startsWith") return json_value_text(target).starts_with(e);
    if (op == "endsWith") return json_value_text(target).ends_with(e);
    if (op == "matches") return matches();
    if (op == "notMatches") {
        // TRY passes a regex failure on before the negation, so an invalid pattern is an error for
        // notMatches too and does not count as "no match".
        bool found = TRY(matches());
        return !found;
    }
    if (op == "length") return has_length(target, expected);
    if (op == "isEmpty") return is_empty(target);
    if (op == "isNotEmpty") return !is_empty(target);
    if (op == "isNull") return target.is_null();
    // Getting here means the target exists, even if it is null, so this and isUndefined have fixed
    // answers.
    if (op == "isDefined") return true;
    if (op == "isUndefined") return false;
    if (op == "isTruthy") return json_truthy(target);
    if (op == "isFalsy") return !json_truthy(target);
    if (op == "isNumber") return target.is_number();
    if (op == "isString") return target.is_string();
    if (op == "isBoolean") return target.is_bool();
    if (op == "isArray") return target.is_array();
    if (op == "isJson") return target.is_array() || target.is_object();
    if (op == "in") return in_list(target, e);
    if (op == "notIn") {
        bool found = TRY(in_list(target, e));
        return !found;
    }
    if (op == "between") return between(target, e);
    return fail("unsupported operator: " + op);
}

std::string assertion_label(opencollection::RuntimeAssertion const& a) {
    if (!platform::text::is_blank(a.description)) return a.description;
    // The trim removes the space left at the end when there is no value. It yields a view into the
    // joined temporary, so the copy has to be made in this same expression.
    return std::string(trim(a.expression + " " + a.operator_ + " " + a.value.value_or("")));
}

// The expected value comes in separately from a.value: the check and the failure message use
// expected, while the label is built from a.
response::TestResult evaluate_assertion(opencollection::RuntimeAssertion const& a,
                                        response::ResponseRecord const& record,
                                        std::optional<std::string> const& expected,
                                        request::RequestState const* sent) {
    response::TestResult row{assertion_label(a), false, std::nullopt, {}, false};
    auto target = resolve_assertion_target(a.expression, record, sent);
    if (!target) {
        std::string op = normalize_assertion_operator(a.operator_);
        // An unresolved target is treated as undefined, which satisfies isUndefined and is falsy.
        // For other operators the resolver's message becomes the error.
        row.passed = op == "isUndefined" || op == "isFalsy";
        if (!row.passed) row.error = target.error().message;
        return row;
    }
    std::optional<std::string_view> value;
    if (expected) value = *expected;
    auto checked = check_assertion(a.operator_, *target, value);
    if (!checked) {
        row.error = checked.error().message;
    } else if (!*checked) {
        row.error = "expected " + a.expression + " " + a.operator_ + " " + expected.value_or("");
    } else {
        row.passed = true;
    }
    return row;
}

}  // namespace domain::script::assertions
