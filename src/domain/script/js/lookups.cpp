/*
 * Answers two kinds of question for script helpers: whether a regex descriptor matches a text, and
 * what value lies at a property path. A path is split into segments, or taken whole as one key,
 * and then followed one container at a time. A step that finds nothing ends the walk with an empty
 * result. Array and string steps share the same decimal index parser.
 */
#include "domain/script/js/lookups.h"

#include <cstdint>
#include <string>
#include <vector>

#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "platform/regex/regex.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace {

// For a.b[1].c the dot ends "a", the opening bracket ends "b", the closing one ends "1", and the
// end of the text adds "c".
std::vector<std::string> path_segments(std::string_view path) {
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '.' || c == '[') {
            // The text is empty when a dot or bracket follows a closing bracket, as in [1].c, and
            // must not add a segment of its own.
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else if (c == ']') {
            out.push_back(std::move(current));
            current.clear();
        } else if (c == '\\') {
            // A backslash makes the next character part of the key, so a\.b is the single key
            // "a.b". A backslash at the very end is dropped.
            if (i + 1 < path.size()) current += path[++i];
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

}  // namespace

std::optional<uint64_t> decimal_index(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, as unsigned overflow would wrap silently. With n at
        // 1844674407370955161 a digit 5 still fits and gives the 64-bit maximum, while a digit 6
        // is refused.
        if (n > (UINT64_MAX - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

bool regex_descriptor_test(std::string_view text, rhai::Map const& descriptor) {
    rhai::Value const* pattern = descriptor.find("pattern");
    std::string expression = pattern ? to_plain_string(*pattern) : std::string();
    if (rhai::Value const* flags = descriptor.find("flags")) {
        std::string kept;
        for (char c : to_plain_string(*flags))
            if (c == 'i' || c == 'm' || c == 's') kept += c;
        // The flags go in front as an inline group: pattern abc with flags "gi" compiles as
        // (?i)abc.
        if (!kept.empty()) expression = "(?" + kept + ")" + expression;
    }
    auto re = platform::regex::Regex::compile(expression);
    return re && re->is_match(text);
}

std::optional<rhai::Value> resolve_property_path(rhai::Value const& value, std::string_view path,
                                                 bool nested) {
    // An empty nested path has no segments, so the result is the value itself; without `nested` it
    // looks up the empty key.
    std::vector<std::string> segments =
        nested ? path_segments(path) : std::vector<std::string>{std::string(path)};
    rhai::Value current = value;
    for (auto const& segment : segments) {
        rhai::Value const* v = read_value(current);
        if (!v) return std::nullopt;
        switch (v->kind()) {
            case rhai::Kind::Map: {
                rhai::Value const* found = v->entries().find(segment);
                if (!found) return std::nullopt;
                // `found` points into the container that `current` holds, so a separate value is
                // built before `current` is overwritten. The array case below does the same.
                current = rhai::Value(*found);
                break;
            }
            case rhai::Kind::Array: {
                auto const& items = v->items();
                if (segment == "length") {
                    current = rhai::Value::integer(static_cast<int64_t>(items.size()));
                    break;
                }
                auto i = decimal_index(segment);
                if (!i || *i >= items.size()) return std::nullopt;
                current = rhai::Value(items[*i]);
                break;
            }
            case rhai::Kind::String: {
                std::string const& text = v->text();
                if (segment == "length") {
                    current = rhai::Value::integer(static_cast<int64_t>(utf16_length(text)));
                    break;
                }
                auto i = decimal_index(segment);
                if (!i) return std::nullopt;
                size_t pos = 0;
                uint64_t n = 0;
                std::optional<char32_t> found;
                // UTF-8 characters vary in length, so the text is decoded from the start up to the
                // index. For "a", an emoji beyond U+FFFF and "b", index 1 is the whole emoji,
                // index 2 is "b" and index 3 finds nothing, although "length" is 4.
                while (pos < text.size()) {
                    char32_t c = rhai::utf8_next(text, pos);
                    if (n++ == *i) {
                        found = c;
                        break;
                    }
                }
                if (!found) return std::nullopt;
                std::string one;
                rhai::utf8_append(one, *found);
                current = rhai::Value::string(std::move(one));
                break;
            }
            default: return std::nullopt;
        }
    }
    return current;
}

}  // namespace domain::script::js
