/*
 * Answers questions about script values for the assertions: whether a property exists and what it
 * holds, what a value is an instance of, and where a nested path leads. Property reads go through
 * one `probe`, which asks a host object first and then looks into objects, arrays and texts.
 * `get_property` and `has_property` are two views of its answer, and the nested lookup applies
 * them part by part to a path parsed beforehand.
 */
#include "domain/script/chai_runtime/probes.h"

#include <cstdint>
#include <vector>

#include "domain/script/js/lookups.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/response.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

bool is_error_kind(std::string_view name) {
    return name == "Error" || name == "TypeError" || name == "RangeError" || name == "SyntaxError" ||
           name == "ReferenceError";
}

// A strict index name: "+" at most once, then digits only, within 64 bits.
std::optional<std::uint64_t> index_name(std::string_view name) { return js::decimal_index(name); }

// Both probes: the value found, or none when absent. An object's key counts
// whatever it holds; a host object's undefined answer does not.
std::optional<Value> probe(Value const& value, std::string_view name) {
    // Once a host object has answered, the answer is final: an undefined one means absent, with no
    // second look at the value as an object.
    if (auto answer = postman::host_property(value, name)) {
        Value const* r = js::read_value(*answer);
        if (!r || r->is_unit()) return std::nullopt;
        return *answer;
    }
    Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Map && !js::is_js_null(value)) {
        Value const* found = v->entries().find(name);
        if (!found) return std::nullopt;
        return *found;
    }
    if (v && v->kind() == rhai::Kind::Array) {
        auto const& items = v->items();
        if (name == "length") return Value::integer(static_cast<std::int64_t>(items.size()));
        auto i = index_name(name);
        if (!i || *i >= items.size()) return std::nullopt;
        return items[*i];
    }
    if (auto text = string_like_text(value)) {
        // Length and indexes count UTF-16 units, not bytes: "é" has length 1 although it takes two
        // bytes in UTF-8.
        std::u16string units = js::to_utf16(*text);
        if (name == "length") return Value::integer(static_cast<std::int64_t>(units.size()));
        auto i = index_name(name);
        if (!i || *i >= units.size()) return std::nullopt;
        char16_t unit = units[*i];
        // Half of a surrogate pair has no UTF-8 form of its own, so such an index counts as absent
        // while `length` still counts both halves.
        if (js::is_high_surrogate(unit) || js::is_low_surrogate(unit)) return std::nullopt;
        std::string one;
        rhai::utf8_append(one, static_cast<char32_t>(unit));
        return Value::string(std::move(one));
    }
    return std::nullopt;
}

}  // namespace

// A value that cannot be read is not nullish unless it is recognised as null.
bool is_nullish(Value const& value) {
    Value const* r = js::read_value(value);
    return (r && r->is_unit()) || js::is_js_null(value);
}

// Built-in names are decided by the kind or label of the value and return at once. Only other
// names get as far as the prototype lookup at the end.
bool instance_of_name(Value const& value, std::string_view class_name) {
    Value const* v = js::read_value(value);
    if (class_name == "Array") return v && v->kind() == rhai::Kind::Array;
    if (class_name == "Object") return js::primitive_type_of(value) == "object" && !js::is_js_null(value);
    if (class_name == "Promise") return js::type_label(value) == "Promise";
    if (class_name == "Function") return v && v->kind() == rhai::Kind::Fn;
    if (is_error_kind(class_name)) {
        auto text = string_like_text(value);
        // An Error object reads as its name.
        if (rhai::Map const* error = objects::read_map(value); error && js::type_label(value) == "Error")
            if (Value const* name = error->find("name")) text = string_like_text(*name).value_or("") + ": ";
        // Errors are recognised by the name in front of ": ", so a plain text "TypeError: x" is an
        // instance of TypeError. An Error object has been given the same form above, its name plus
        // ": ".
        if (!text) return false;
        auto colon = text->find(": ");
        if (colon == std::string::npos) return false;
        std::string_view kind = std::string_view(*text).substr(0, colon);
        if (kind == class_name) return true;
        // Every name ending in "Error" is also an Error, so "TypeError: x" matches Error and
        // TypeError but not RangeError.
        return class_name == "Error" && kind.size() >= 5 && kind.ends_with("Error");
    }
    rhai::Map const* object = objects::read_map(value);
    if (!object || js::is_js_null(value)) return false;
    // A class instance is matched by the exact name stored on its direct prototype object; a
    // missing prototype or name gives false.
    Value const* proto = object->find("__js_proto");
    rhai::Map const* proto_map = proto ? objects::read_map(*proto) : nullptr;
    Value const* name = proto_map ? proto_map->find("__js_name") : nullptr;
    return name && string_like_text(*name) == class_name;
}

ResponseJson response_json(Value const& value) {
    auto parsed = postman::PmResponse::json_of(value);
    if (parsed) return {*parsed, std::nullopt};
    // Only the first line of the parse error is kept. A trailing carriage return is dropped only
    // if a line break was really cut off, which the shorter length shows.
    std::string line = parsed.error().substr(0, parsed.error().find('\n'));
    if (line.size() < parsed.error().size() && line.ends_with('\r')) line.pop_back();
    return {Value(), line};
}

std::optional<RegexParts> regexp_parts(Value const& value) {
    rhai::Map const* m = objects::read_map(value);
    return m ? regex_parts_of(*m) : std::nullopt;
}

// An absent property and one that holds undefined both read as undefined here; `has_property`
// tells them apart.
Value get_property(Value const& value, std::string_view name) { return probe(value, name).value_or(Value()); }

bool has_property(Value const& value, std::string_view name) { return probe(value, name).has_value(); }

namespace {

// chai's path reading: "[" starts a part of its own unless escaped, dots
// split parts unless escaped, "[digits]" is an index and a backslash before
// ".", "[" or "]" stands for that character. A part that names the prototype
// machinery ("constructor", "__proto__", "prototype") finds nothing.
std::vector<std::optional<std::string>> nested_parts(std::string_view path) {
    // First pass: a dot goes in front of each unescaped "[" that is not at the start, so "a[0].b"
    // becomes "a.[0].b" and the next pass only has to split at dots.
    std::string spread;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '[' && i > 0 && path[i - 1] != '\\') spread += '.';
        spread += path[i];
    }
    std::vector<std::string> raw(1);
    for (std::size_t i = 0; i < spread.size(); ++i) {
        // An escaped dot keeps its backslash here, because the last pass still has to see the
        // escape to remove it.
        if (spread[i] == '\\' && i + 1 < spread.size() && spread[i + 1] == '.') {
            raw.back() += "\\.";
            ++i;
        } else if (spread[i] == '.') {
            raw.emplace_back();
        } else {
            raw.back() += spread[i];
        }
    }
    std::vector<std::optional<std::string>> parts;
    for (auto const& part : raw) {
        // Empty parts vanish, so "a..b" reads like "a.b".
        if (part.empty()) continue;
        if (part == "constructor" || part == "__proto__" || part == "prototype") {
            // The empty optional keeps the forbidden part's place, and the lookup stops when it
            // gets there.
            parts.emplace_back();
            continue;
        }
        // The first non-digit after "[" must be the final "]", and the size test excludes "[]".
        // Brackets around anything else stay part of the name.
        if (part.size() > 2 && part.front() == '[' && part.back() == ']' &&
            part.find_first_not_of("0123456789", 1) == part.size() - 1) {
            std::string digits = part.substr(1, part.size() - 2);
            // Leading zeros go but one digit always remains: "007" becomes "7" and "00" becomes
            // "0".
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
            parts.emplace_back(digits);
            continue;
        }
        std::string name;
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] == '\\' && i + 1 < part.size() &&
                (part[i + 1] == '.' || part[i + 1] == '[' || part[i + 1] == ']'))
                ++i;
            name += part[i];
        }
        parts.emplace_back(std::move(name));
    }
    return parts;
}

}  // namespace

// An empty path, a forbidden part or a nullish value before the last part ends the walk with a
// default-constructed result.
NestedLookup chai_nested_lookup(Value const& value, std::string_view path) {
    auto parts = nested_parts(path);
    Value current = value;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) return {};
        // The last part reports presence and value separately, so a key that exists but holds
        // undefined is still found.
        if (i + 1 == parts.size())
            return {has_property(current, *parts[i]), get_property(current, *parts[i])};
        current = get_property(current, *parts[i]);
        if (is_nullish(current)) return {};
    }
    return {};
}

}  // namespace domain::script::chai_runtime
