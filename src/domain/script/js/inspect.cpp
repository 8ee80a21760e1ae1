/*
 * Renders values as the short texts chai's messages show, within a budget of UTF-16 units.
 * Inspector::value chooses a form by kind and goes through array, object and map_object into list,
 * which calls back for each element and cuts the list when the budget runs out. The budget travels
 * by reference and is lowered for brackets, names and keys before the contents are rendered. The
 * public functions each start a fresh Inspector, so only the table of function names, kept per
 * thread, outlives a call.
 */
#include "domain/script/js/inspect.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/value_lists.h"
#include "domain/script/js/walk.h"
#include "domain/script/postman/host_object.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace {

struct ScriptFunction {
    std::string name;
    std::string source;
};

// Keyed by the engine's function name. Being thread-local it needs no lock, but a name set on one
// thread is unknown on the others.
thread_local std::unordered_map<std::string, ScriptFunction> script_functions;

}  // namespace

// Setting the same engine name again replaces both the shown name and the source.
void set_function_display_name(std::string const& engine_name, std::string js_name, std::string source) {
    auto& f = script_functions[engine_name];
    f.name = std::move(js_name);
    f.source = std::move(source);
}

// A function that was never registered shows under its engine name.
std::string function_display_name(std::string const& engine_name) {
    auto it = script_functions.find(engine_name);
    return it == script_functions.end() ? engine_name : it->second.name;
}

// An empty source counts as none, the same as an unregistered function.
std::optional<std::string> function_source_text(std::string const& engine_name) {
    auto it = script_functions.find(engine_name);
    if (it == script_functions.end() || it->second.source.empty()) return std::nullopt;
    return it->second.source;
}

namespace {

// Deeper nesting shows as "[Array]" or "[Object]", and a container met again
// inside itself as "[Circular]": inspection recurses, and these keep it off
// the native stack's end. Messages cut the text long before this depth.
constexpr int kMaxDepth = 100;

// State of one inspection: the containers open on the way down to the current value, and how many
// they are. Each enter that returns none must be matched by a leave with the same id, or later
// siblings would show as circular or too deep.
struct Inspector {
    ActivePath path;
    int depth = 0;

    std::string value(rhai::Value const& v, double& budget);
    std::string array(std::span<rhai::Value const> elements, double& budget);
    std::string object(rhai::Map const& map, double& budget);
    std::string map_object(rhai::Map const& map, double& budget);
    std::string property(std::string_view key, rhai::Value const& v, double& budget);
    std::string list(size_t count, std::function<std::string(size_t, double&)> const& render, double& budget);
    // Enters a container; none when it may be inspected, else its stand-in.
    std::optional<std::string> enter(void const* id, char const* kind_stand_in);
    void leave(void const* id) {
        path.leave(id);
        --depth;
    }
};

// Stands for items left out of a list; the number says how many.
std::string marker(size_t count) { return std::string(kEllipsis) + "(" + std::to_string(count) + ")"; }

// Lengths are doubles because they are set against budgets, which may fall below zero.
double units(std::string const& s) { return static_cast<double>(utf16_length(s)); }

// Control, formatting and other invisible characters, which would be lost or disturb the line if
// written as they are.
bool escaped_as_unicode(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

std::string text_or_display(rhai::Value const* v) {
    if (!v) return {};
    rhai::Value const* r = read_value(*v);
    if (r && r->kind() == rhai::Kind::String) return r->text();
    return rhai::display_text(*v);
}

// Keys that may stand without quotes: ASCII letters, digits and underscores, not starting with a
// digit. Others, such as "content-type", are quoted by property.
bool simple_key(std::string_view key) {
    if (key.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(key[0])) return false;
    for (char c : key)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::optional<std::string> Inspector::enter(void const* id, char const* kind_stand_in) {
    // The depth is tested before the path is entered, so a refused container leaves nothing to
    // undo.
    if (depth >= kMaxDepth) return std::string(kind_stand_in);
    if (!path.enter(id)) return std::string("[Circular]");
    ++depth;
    return std::nullopt;
}

// Joins items with ", " until the budget is used up, then ends with a marker for the rest. With a
// budget of 12, four items of three units and a five-unit text with separator each: the first fits
// (5, or 9 with its marker), the second would need 10 plus 4 for a marker, so the result is the
// first item and a marker for 3.
std::string Inspector::list(size_t count, std::function<std::string(size_t, double&)> const& render,
                            double& budget) {
    // The caller's budget is overwritten for each item, so the limit of the whole list is kept
    // apart.
    double const b = budget;
    std::string output, peek, mark;
    // Lengths are kept beside the texts: measuring the growing output anew
    // for every item would make long lists quadratic.
    double output_length = 0, peek_length = 0;
    for (size_t i = 0; i < count; ++i) {
        bool last = i + 1 == count;
        bool second_last = i + 2 == count;
        mark = marker(count - i);
        double mark_length = units(mark);
        // What the item may use, less two units for the separator that follows all but the last.
        budget = b - output_length - (last ? 0 : 2);
        // An item already rendered as the previous round's peek is taken over instead of being
        // rendered twice.
        std::string string = !peek.empty() ? peek : render(i, budget) + (last ? "" : ", ");
        double string_length = !peek.empty() ? peek_length : units(string);
        double next_length = output_length + string_length;
        double truncated_length = next_length + mark_length;
        // The last item is too long but a marker fits in its place; if not even the marker fits,
        // the item is written anyway.
        if (last && next_length > b && output_length + mark_length <= b) break;
        // There is no room for this item and a marker after it, so the marker takes its place and
        // counts it too.
        if (!last && !second_last && truncated_length > b) break;
        peek = last ? std::string() : render(i + 1, budget) + (second_last ? "" : ", ");
        peek_length = units(peek);
        // The last two items are decided together: the marker replaces both only if neither this
        // item with a marker nor both items in full would fit.
        if (second_last && truncated_length > b && next_length + peek_length > b) break;
        output += string;
        output_length = next_length;
        // This item fits but the next one would fill the budget, so the marker follows here and
        // counts only the items after this one.
        if (!last && !second_last && next_length + peek_length >= b) {
            mark = marker(count - i - 1);
            break;
        }
        // An item was written and the loop goes on; without this a complete list would end in a
        // stale marker.
        mark.clear();
    }
    return output + mark;
}

std::string Inspector::array(std::span<rhai::Value const> elements, double& budget) {
    if (elements.empty()) return "[]";
    // Four units for "[ " and " ]".
    budget -= 4;
    std::string items = list(
        elements.size(), [&](size_t i, double& bud) { return value(elements[i], bud); }, budget);
    return "[ " + items + " ]";
}

std::string Inspector::property(std::string_view key, rhai::Value const& v, double& budget) {
    double b = budget;
    std::string key_text;
    if (simple_key(key)) {
        key_text = key;
    } else {
        std::string quoted;
        // The key is escaped as JSON, then rewritten for single quotes: the outer quotes go, an
        // escaped double quote loses its backslash and a single quote gains one. The key a"b'c
        // comes out as 'a"b\'c'.
        platform::json::append_escaped(quoted, key);
        std::string inner = quoted.substr(1, quoted.size() - 2);
        key_text = "'";
        for (size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\\' && i + 1 < inner.size()) {
                if (inner[i + 1] == '"') {
                    key_text += '"';
                    ++i;
                    continue;
                }
                // Other escapes are copied as a pair, so that the second half of a doubled
                // backslash is not taken for the start of a new escape.
                key_text += inner[i];
                key_text += inner[++i];
                continue;
            }
            if (inner[i] == '\'') {
                key_text += "\\'";
                continue;
            }
            key_text += inner[i];
        }
        key_text += "'";
    }
    // The value gets what is left after the key as shown, quotes included, and the ": ".
    budget = b - 2 - units(key_text);
    return key_text + ": " + value(v, budget);
}

// A Map object as chai 4's inspector shows it, which counts one entry fewer
// than the Map holds: a Map of one entry shows as "Map{}".
std::string Inspector::map_object(rhai::Map const& map, double& budget) {
    std::vector<std::string> keys = js_ordered_keys(map);
    if (keys.size() <= 1) return "Map{}";
    // Seven units for "Map{ " and " }".
    budget -= 7;
    std::string items = list(
        keys.size(),
        [&](size_t i, double& bud) {
            // Four units for " => "; the key is rendered first, and the value gets what it leaves.
            bud -= 4;
            std::string key = inspect_string(keys[i], bud);
            bud -= units(key);
            return key + " => " + value(*map.find(keys[i]), bud);
        },
        budget);
    return "Map{ " + items + " }";
}

// Writes the visible keys as properties. A map with a prototype entry is led by its class name, as
// in "Point{ x: 1 }"; without that entry, or when no name is found, the braces stand alone.
std::string Inspector::object(rhai::Map const& map, double& budget) {
    std::vector<std::string> keys = js_ordered_keys(map);
    bool has_proto = map.contains("__js_proto");
    std::string name = has_proto ? class_name_of(map).value_or("") : std::string();
    if (keys.empty()) return has_proto ? name + "{}" : "{}";
    if (has_proto && !name.empty()) budget -= units(name);
    budget -= 4;
    std::string items = list(
        keys.size(), [&](size_t i, double& bud) { return property(keys[i], *map.find(keys[i]), bud); },
        budget);
    return name + "{ " + items + " }";
}

// The central switch, reached again for every nested value. Short fixed forms such as "undefined"
// or "[Function]" ignore the budget; numbers and strings are cut to it.
std::string Inspector::value(rhai::Value const& raw, double& budget) {
    rhai::Value const* v = read_value(raw);
    if (!v) return rhai::display_text(raw);
    switch (v->kind()) {
        case rhai::Kind::Unit: return "undefined";
        case rhai::Kind::Bool: return v->as_bool() ? "true" : "false";
        case rhai::Kind::Int:
        case rhai::Kind::Float: {
            double d = number_of(*v);
            if (std::isnan(d)) return "NaN";
            if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
            // Zero carries its sign, so a message about 0 and -0 shows two different texts. An
            // integer 0 shows as "+0".
            if (d == 0) return std::signbit(d) ? "-0" : "+0";
            return truncate_to_width(js_number_to_string(d), budget);
        }
        case rhai::Kind::String: return inspect_string(v->text(), budget);
        case rhai::Kind::Char: {
            std::string one;
            rhai::utf8_append(one, v->as_char());
            return inspect_string(one, budget);
        }
        case rhai::Kind::Fn: {
            std::string name = function_display_name(v->fn_ptr().name);
            if (name.empty() || name.starts_with("anon$")) return "[Function]";
            return "[Function " + name + "]";
        }
        case rhai::Kind::Array:
        case rhai::Kind::Blob: {
            void const* id = container_identity(*v);
            if (auto stand_in = enter(id, "[Array]")) return *stand_in;
            std::string text;
            if (v->kind() == rhai::Kind::Array && v->tag() == kSetTag) {
                // chai 4's inspector: "Set{ 1, 2 }", "Set{}".
                if (v->items().empty()) {
                    text = "Set{}";
                } else {
                    // Seven units for "Set{ " and " }".
                    budget -= 7;
                    text = "Set{ " +
                           list(
                               v->items().size(),
                               [&](size_t i, double& bud) { return value(v->items()[i], bud); }, budget) +
                           " }";
                }
            } else if (v->kind() == rhai::Kind::Array) {
                text = array(v->items(), budget);
            } else {
                // Bytes are shown like an array of numbers; the converted values must outlive the
                // call, since array only views them.
                auto ints = bytes_to_int_values(v->bytes());
                text = array(ints, budget);
            }
            leave(id);
            return text;
        }
        case rhai::Kind::Map: {
            // Error and RegExp objects are written without visiting nested values, so they are
            // handled before the path and depth come into play.
            if (auto special = inspect_special_object(v->entries(), budget)) return *special;
            void const* id = container_identity(*v);
            if (auto stand_in = enter(id, "[Object]")) return *stand_in;
            std::string text =
                type_label(*v) == "Map" ? map_object(v->entries(), budget) : object(v->entries(), budget);
            leave(id);
            return text;
        }
        case rhai::Kind::Custom: {
            if (is_js_null(*v)) return "null";
            if (is_js_promise(*v)) return "Promise{" + std::string(kEllipsis) + "}";
            if (auto form = postman::host_inspection_form(*v)) {
                // Only the depth bounds nested host objects: the map built below is new each time,
                // so its identity could not reveal a cycle.
                if (depth >= kMaxDepth) return "[Object]";
                rhai::Map proto;
                // The class name is wrapped in a prototype map because object takes the name from
                // there.
                proto.set("__js_name", rhai::Value::string(form->class_name));
                rhai::Map shown;
                shown.set("__js_proto", rhai::Value::map(std::move(proto)));
                for (auto& [key, value] : form->pairs) shown.set(key, value);
                ++depth;
                std::string text = object(shown, budget);
                --depth;
                return text;
            }
            break;
        }
        default: break;
    }
    return rhai::display_text(*v);
}

}  // namespace

// Cuts a text to a width in UTF-16 units, the ellipsis taking one of them: "abcdef" at width 4
// keeps "abc" and adds the ellipsis. Texts of at most one unit are never cut, and a width below 1
// leaves just the ellipsis for longer ones.
std::string truncate_to_width(std::string_view text, double width) {
    std::u16string units16 = to_utf16(text);
    double n = static_cast<double>(units16.size());
    if (width < 1 && n > 1) return std::string(kEllipsis);
    if (n > 1 && width < n) {
        double keep = std::floor(width - 1);
        size_t k = keep > 0 ? static_cast<size_t>(keep) : 0;
        return from_utf16(std::u16string_view(units16).substr(0, k)) + std::string(kEllipsis);
    }
    return std::string(text);
}

std::string inspect_string(std::string_view text, double& budget) {
    std::string escaped;
    // Decoding moves the index on past the whole character, which is why the loop has no step of
    // its own.
    for (size_t i = 0; i < text.size();) {
        char32_t c = rhai::utf8_next(text, i);
        switch (c) {
            case '\b': escaped += "\\b"; continue;
            case '\t': escaped += "\\t"; continue;
            case '\n': escaped += "\\n"; continue;
            case '\f': escaped += "\\f"; continue;
            case '\r': escaped += "\\r"; continue;
            case '\'': escaped += "\\'"; continue;
            default: break;
        }
        if (escaped_as_unicode(c)) {
            // The escaped characters do not go beyond 0xFFFF, so the text is at most six
            // characters and the closing zero fits.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            escaped += buf;
        } else {
            rhai::utf8_append(escaped, c);
        }
    }
    // Two units go to the quotes. The cut is made after escaping, so a line break counts as the
    // two characters of its escape.
    return "'" + truncate_to_width(escaped, budget - 2) + "'";
}

// The entry "__js_name" of the prototype wins over "name". None means no readable prototype map or
// no name in it; an empty name is still returned as a name.
std::optional<std::string> class_name_of(rhai::Map const& map) {
    rhai::Value const* proto = map.find("__js_proto");
    rhai::Value const* p = proto ? read_value(*proto) : nullptr;
    if (!p || p->kind() != rhai::Kind::Map) return std::nullopt;
    rhai::Value const* name = p->entries().find("__js_name");
    if (!name) name = p->entries().find("name");
    if (!name) return std::nullopt;
    return text_or_display(name);
}

// Gives the text of maps marked as Error or RegExp and none for the rest, which are then shown as
// ordinary objects. The budget is a copy, so the caller's stays as it was, and it limits only the
// RegExp form; an error's message is kept whole.
std::optional<std::string> inspect_special_object(rhai::Map const& map, double budget) {
    rhai::Value const* type = map.find("__js_type");
    rhai::Value const* t = type ? read_value(*type) : nullptr;
    if (!t || t->kind() != rhai::Kind::String) return std::nullopt;
    if (t->text() == "Error") {
        rhai::Value const* name = map.find("name");
        std::string name_text = name ? text_or_display(name) : std::string(default_error_name());
        std::string message = text_or_display(map.find("message"));
        // As chai shows `new Error()`: the name alone.
        return message.empty() ? name_text : name_text + ": " + message;
    }
    if (t->text() == "RegExp")
        return truncate_to_width(
            "/" + text_or_display(map.find("source")) + "/" + text_or_display(map.find("flags")), budget);
    return std::nullopt;
}

std::string inspect(rhai::Value const& value, double& budget) { return Inspector{}.value(value, budget); }

std::string inspect_array(std::span<rhai::Value const> elements, double& budget) {
    return Inspector{}.array(elements, budget);
}

std::string inspect_object(rhai::Map const& map, double& budget) { return Inspector{}.object(map, budget); }

std::string inspect_property(std::string_view key, rhai::Value const& value, double& budget) {
    return Inspector{}.property(key, value, budget);
}

// Keeps the full inspection while it is shorter than 40 units and otherwise replaces functions,
// arrays and plain objects with a summary. Other kinds keep the text already cut to the budget.
std::string inspect_for_message(rhai::Value const& value) {
    double budget = 40;
    std::string text = inspect(value, budget);
    if (utf16_length(text) < 40) return text;
    rhai::Value const* v = read_value(value);
    if (!v) return text;
    switch (v->kind()) {
        case rhai::Kind::Fn: {
            std::string name = function_display_name(v->fn_ptr().name);
            if (name.empty() || name.starts_with("anon$")) return "[Function]";
            return "[Function: " + name + "]";
        }
        // Fifty long elements, for example, become "[ Array(50) ]".
        case rhai::Kind::Array: return "[ Array(" + std::to_string(v->items().size()) + ") ]";
        case rhai::Kind::Map: {
            // Maps with another label, such as Map objects and errors, keep their inspected text,
            // as the summary below would call them Object.
            if (type_label(*v) != "Object") return text;
            auto keys = js_ordered_keys(v->entries());
            std::string shown;
            // One or two keys are all named; from three on, the first two stand for the rest, so
            // keys a, b and c give "{ Object (a, b, ...) }".
            if (keys.size() < 3) {
                for (size_t i = 0; i < keys.size(); ++i) shown += (i ? ", " : "") + keys[i];
            } else {
                shown = keys[0] + ", " + keys[1] + ", ...";
            }
            return "{ Object (" + shown + ") }";
        }
        default: return text;
    }
}

}  // namespace domain::script::js
