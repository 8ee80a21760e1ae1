/*
 * Parses lodash path values into string segments and walks engine values along them. to_path and
 * to_path_in produce the segments, and get_path, set_path and unset_path then go down one
 * container level per segment. Reading works on a copy, while the two writers move a pointer
 * through the caller's value and replace shared cells on the way with plain copies. decimal_index
 * decides whether a segment can address an array element.
 */
#include "domain/script/lodash/paths.h"

#include "domain/script/js/utf16.h"

#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/rhai/format.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;

// A plain copy of what a shared cell holds (a cell being written becomes
// unit), so that writing into it never reaches the script's own variable.
void unshare(Value& v) {
    if (!v.is_shared()) return;
    Value const* inner = js::read_value(v);
    // The new Value is complete before the assignment lets go of the cell that inner points into.
    v = inner ? Value(*inner) : Value();
}

}  // namespace

// Array elements become segments without being parsed, so a dot inside one stays in the key. A
// text is scanned once: "a[0].b" pushes "a" at the bracket, then "0", skips the dot after the
// bracket, which would otherwise push an empty segment, and pushes "b" at the end.
Path to_path(Value const& path) {
    Path out;
    if (Value const* v = js::read_value(path); v && v->kind() == Kind::Array) {
        for (auto const& item : v->items()) out.push_back(js::to_plain_string(item));
        return out;
    }
    std::string text = js::to_plain_string(path);
    std::string current;
    bool finished_any = false;
    bool after_bracket = false;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (after_bracket) {
            after_bracket = false;
            if (c == '.') {
                ++i;
                continue;
            }
        }
        if (c == '.') {
            out.push_back(std::move(current));
            current.clear();
            finished_any = true;
            ++i;
        } else if (c == '[') {
            if (!current.empty()) {
                out.push_back(std::move(current));
                current.clear();
            }
            ++i;
            char quote = 0;
            if (i < text.size() && (text[i] == '\'' || text[i] == '"')) quote = text[i++];
            std::size_t close = text.find(']', i);
            std::size_t stop = close == std::string::npos ? text.size() : close;
            std::string segment = text.substr(i, stop - i);
            if (quote)
                while (!segment.empty() && segment.back() == quote) segment.pop_back();
            out.push_back(std::move(segment));
            finished_any = true;
            i = close == std::string::npos ? text.size() : close + 1;
            after_bracket = true;
        } else {
            current += c;
            ++i;
        }
    }
    // An empty text still gives one empty segment, while a trailing dot adds none: "a." is just
    // "a".
    if (!current.empty() || !finished_any) out.push_back(std::move(current));
    return out;
}

Path to_path_in(Value const& object, Value const& path) {
    Value const* p = js::read_value(path);
    // If the map has the key "a.b", that text is one segment; if not, it splits into "a" and "b".
    if (p && p->kind() == Kind::String && has_own(p->text(), object)) return Path{p->text()};
    return to_path(path);
}

// "+12" and "012" both give 12; "+", "-1" and "1.5" give none, and so does a number too large for
// 64 bits.
std::optional<std::uint64_t> decimal_index(std::string_view segment) {
    if (segment.starts_with('+')) segment.remove_prefix(1);
    if (segment.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, static_cast<std::uint64_t>(c - '0'), &value))
            return std::nullopt;
    }
    return value;
}

// None means that a step found nothing, which differs from finding a unit. An empty path gives
// back the value itself.
std::optional<Value> get_path(Value const& value, Path const& path) {
    Value current = value;
    for (auto const& segment : path) {
        Value const* v = js::read_value(current);
        if (!v) return std::nullopt;
        // The pointers used in the switch lead into current, so a step's result is built in next
        // and replaces current only afterwards.
        Value next;
        switch (v->kind()) {
            case Kind::Map: {
                Value const* found = v->entries().find(segment);
                if (!found) return std::nullopt;
                next = *found;
                break;
            }
            case Kind::Array: {
                auto const& items = v->items();
                if (segment == "length") {
                    next = Value::integer(static_cast<std::int64_t>(items.size()));
                    break;
                }
                auto index = decimal_index(segment);
                if (!index || *index >= items.size()) return std::nullopt;
                next = items[*index];
                break;
            }
            case Kind::String: {
                std::string const& text = v->text();
                if (segment == "length") {
                    next = Value::integer(static_cast<std::int64_t>(rhai::utf8_count(text)));
                    break;
                }
                auto index = decimal_index(segment);
                if (!index) return std::nullopt;
                std::size_t i = 0;
                std::uint64_t n = 0;
                // The index counts characters, not bytes: in "héy", index 1 is the two-byte "é".
                // The walk stops at the end of the text, however large the index.
                while (i < text.size() && n < *index) {
                    rhai::utf8_next(text, i);
                    ++n;
                }
                if (i >= text.size()) return std::nullopt;
                std::size_t start = i;
                rhai::utf8_next(text, i);
                next = Value::string(text.substr(start, i - start));
                break;
            }
            default: return std::nullopt;
        }
        current = std::move(next);
    }
    return current;
}

bool has_own(std::string_view segment, Value const& value) {
    Value const* v = js::read_value(value);
    if (!v) return false;
    if (v->kind() == Kind::Map) return v->entries().contains(segment);
    if (v->kind() == Kind::Array) {
        if (segment == "length") return true;
        auto index = decimal_index(segment);
        return index && *index < v->items().size();
    }
    // A text owns its length and its indices.
    if (v->kind() == Kind::String) {
        if (segment == "length") return true;
        auto index = decimal_index(segment);
        return index && *index < js::to_utf16(v->text()).size();
    }
    return false;
}

// current points at the place the next segment applies to, so an empty path replaces the whole
// value. Setting "a[0].b" to 1 in an empty map makes a an array because "0" follows, grows it by
// one unit element, turns that element into a map and stores 1 under b. If growing fails,
// containers made by earlier steps remain.
platform::expected<void, rhai::EvalError> set_path(Value& value, Path const& path, Value new_value,
                                                   std::size_t max_items) {
    Value* current = &value;
    for (std::size_t i = 0; i < path.size(); ++i) {
        std::string const& segment = path[i];
        bool more = i + 1 < path.size();
        unshare(*current);
        if (current->kind() == Kind::Array) {
            if (auto index = decimal_index(segment)) {
                current->make_unique();
                auto& items = current->items();
                if (*index >= items.size()) {
                    // Checked before resizing: the highest index that may grow the array is
                    // max_items - 1, giving exactly max_items elements.
                    if (*index >= max_items) return platform::unexpected(js_extras::array_too_long());
                    items.resize(static_cast<std::size_t>(*index) + 1);
                }
                current = &items[static_cast<std::size_t>(*index)];
                continue;
            }
        }
        if (current->kind() != Kind::Map) *current = Value::map();
        current->make_unique();
        rhai::Map& map = current->entries();
        // slot() adds a missing key, so presence has to be asked first.
        bool present = map.contains(segment);
        Value& child = map.slot(segment);
        if (!present) {
            child = more && decimal_index(path[i + 1]) ? Value::array() : Value::map();
        } else if (more) {
            // Only a map or an array can be walked further, so another value in mid-path gives way
            // to an empty map.
            Kind k = js::read_kind(child);
            if (k != Kind::Map && k != Kind::Array) child = Value::map();
        }
        current = &child;
    }
    *current = std::move(new_value);
    return {};
}

// Looks keys up with find, not slot, so a path that leads nowhere creates nothing. An empty path
// removes nothing.
void unset_path(Value& value, Path const& path) {
    Value* current = &value;
    for (std::size_t i = 0; i < path.size(); ++i) {
        unshare(*current);
        if (current->kind() != Kind::Map) return;
        current->make_unique();
        rhai::Map& map = current->entries();
        if (i + 1 == path.size()) {
            map.remove(path[i]);
            return;
        }
        Value* child = map.find(path[i]);
        if (!child) return;
        current = child;
    }
}

}  // namespace domain::script::lodash
