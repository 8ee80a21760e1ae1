/*
 * Converts engine values to JavaScript's String, Number and typeof results and to the type labels
 * used in messages. Most functions first go through read_value, and a null from it, meaning a
 * value that cannot be read, has its own answer in each of them. Text is built by append_js_string
 * with an explicit stack instead of recursion, and to_js_number reuses that text for arrays. The
 * typeof functions and labels build on each other: type_of and type_label ask primitive_type_of
 * and then refine its "object" answer by tags, marker keys and custom types.
 */
#include "domain/script/js/ops.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "domain/script/chai_runtime/values.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/helpers/number_text.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/error_instances.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"
#include "domain/script/postman/host_object.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::js {

namespace {

// A RegExp is a plain map marked by its `__js_type` text, which may itself sit in a shared cell,
// hence the second read_value.
bool is_regexp_map(rhai::Value const& v) {
    if (v.kind() != rhai::Kind::Map) return false;
    rhai::Value const* type = v.entries().find("__js_type");
    if (!type) return false;
    rhai::Value const* t = read_value(*type);
    return t && t->kind() == rhai::Kind::String && t->text() == "RegExp";
}

// A text read as a signed 64-bit hexadecimal integer, an optional sign
// first; none for no digits, a bad digit or overflow.
std::optional<double> signed_hex(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    uint64_t n = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        // The size test comes before the multiplication: once n is above UINT64_MAX / 16, n * 16
        // would wrap and a long text would pass as a small number.
        if (d < 0 || n > (UINT64_MAX >> 4)) return std::nullopt;
        n = n * 16 + static_cast<uint64_t>(d);
    }
    // The negative side reaches one further, as in two's complement: a magnitude of 2^63 is
    // accepted with a minus sign and refused without one.
    uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (n > limit) return std::nullopt;
    double d = static_cast<double>(n);
    return negative ? -d : d;
}

// Blank text counts as 0 and unreadable text as NaN, so "  " gives 0, "0x1F" gives 31 and "0x"
// gives NaN.
double text_to_number(std::string_view text) {
    std::string_view t = platform::text::trim(text);
    if (t.empty()) return 0;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        return signed_hex(t.substr(2)).value_or(std::nan(""));
    if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<double>::infinity();
    if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
    return helpers::read_decimal_float(t).value_or(std::nan(""));
}

}  // namespace

// The text of one value, with nested arrays and RegExp parts handled on a
// stack of their own. An array met again inside itself gives the empty text,
// as JavaScript's join does.
void append_js_string(std::string& out, rhai::Value const& root, std::string_view separator,
                      bool elements_of_root) {
    // One pending step. A set `leave` closes a container, a set `value` is converted, and
    // otherwise `literal` is appended. Values and literals are borrowed, so the root and the
    // separator must outlive the loop unchanged.
    struct Task {
        rhai::Value const* value = nullptr;
        std::string_view literal = {};
        void const* leave = nullptr;
        // Marks an array item, for which undefined and null write nothing instead of their names.
        bool element = false;
    };
    std::vector<Task> todo;
    // Holds the containers open at the moment, not all those met so far. With a = [1], the array
    // [a, a] therefore still gives "1,1"; an array is skipped only while it is being written
    // itself.
    ActivePath path;
    // Pushes from the last item to the first, because the stack pops the newest entry first. For
    // [x, y] it pushes y, the separator, x, and they come off as x, separator, y.
    auto push_elements = [&](std::vector<rhai::Value> const& items, std::string_view sep) {
        for (size_t i = items.size(); i-- > 0;) {
            todo.push_back({.value = &items[i], .element = true});
            if (i) todo.push_back({.literal = sep});
        }
    };
    if (elements_of_root) {
        // The root is entered so that an item pointing back to it writes nothing. It needs no
        // `leave` step, since the path ends with this call.
        if (void const* id = container_identity(root)) path.enter(id);
        push_elements(root.items(), separator);
    } else {
        todo.push_back({.value = &root});
    }
    while (!todo.empty()) {
        Task t = todo.back();
        todo.pop_back();
        if (t.leave) {
            path.leave(t.leave);
            continue;
        }
        if (!t.value) {
            out += t.literal;
            continue;
        }
        rhai::Value const* v = read_value(*t.value);
        // An unreadable value still gets some text here, so the join goes on with the next step.
        if (!v) {
            out += to_plain_string(*t.value);
            continue;
        }
        switch (v->kind()) {
            case rhai::Kind::Unit:
                if (!t.element) out += "undefined";
                continue;
            case rhai::Kind::Int: out += js_number_to_string(static_cast<double>(v->as_int())); continue;
            case rhai::Kind::Float: out += js_number_to_string(v->as_float()); continue;
            case rhai::Kind::String: out += v->text(); continue;
            case rhai::Kind::Char: rhai::utf8_append(out, v->as_char()); continue;
            case rhai::Kind::Bool: out += v->as_bool() ? "true" : "false"; continue;
            case rhai::Kind::Fn:
                if (auto source = function_source_text(v->fn_ptr().name)) {
                    out += *source;
                    continue;
                }
                out += "function ";
                out += v->fn_ptr().name;
                out += "() { [native code] }";
                continue;
            case rhai::Kind::Blob: {
                bool first = true;
                for (uint8_t b : v->bytes()) {
                    if (!first) out += ',';
                    first = false;
                    // std::to_string takes the byte as a number, so bytes 1 and 255 give "1,255";
                    // appending b directly would add raw characters.
                    out += std::to_string(b);
                }
                continue;
            }
            case rhai::Kind::Array: {
                void const* id = container_identity(*v);
                if (!path.enter(id)) continue;
                // Pushed before the elements, so it is popped after all of them and after whatever
                // they push in turn. The array thus stays on the path until its content is
                // written.
                todo.push_back({.leave = id});
                push_elements(v->items(), ",");
                continue;
            }
            case rhai::Kind::Map: {
                // Error instances are maps too, so they must be asked about before the general
                // "[object Object]" answer.
                if (auto text = error_instance_text(*v)) {
                    out += *text;
                    continue;
                }
                if (!is_regexp_map(*v)) {
                    out += "[object Object]";
                    continue;
                }
                void const* id = container_identity(*v);
                if (!path.enter(id)) continue;
                auto const& m = v->entries();
                // These steps go on in reverse of the reading order: source "a+" with flags "g"
                // comes off as "/", "a+", "/", "g". The parts are full values, so a source that
                // leads back to this map is stopped by the path.
                todo.push_back({.leave = id});
                if (rhai::Value const* flags = m.find("flags")) todo.push_back({.value = flags});
                todo.push_back({.literal = "/"});
                if (rhai::Value const* source = m.find("source")) todo.push_back({.value = source});
                todo.push_back({.literal = "/"});
                continue;
            }
            case rhai::Kind::Custom:
                // null is a custom value in this model, so it is tested before host objects and
                // the plain text fallback.
                if (is_js_null(*v)) {
                    if (!t.element) out += "null";
                    continue;
                }
                if (auto host = postman::PmObject::host_of(*v)) {
                    if (auto text = host->to_display()) {
                        out += *text;
                        continue;
                    }
                }
                out += to_plain_string(*v);
                continue;
            default: out += to_plain_string(*v); continue;
        }
    }
}

// The separator is empty because it is used just for the elements of a root array; nested arrays
// bring their own ",".
std::string to_js_string(rhai::Value const& value) {
    std::string out;
    append_js_string(out, value, {}, false);
    return out;
}

// An array is read through its text: [] gives "" and so 0, and [7] gives "7" and so 7. Maps,
// functions, blobs and chars give NaN.
double to_js_number(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (!v) return std::nan("");
    switch (v->kind()) {
        case rhai::Kind::Unit: return std::nan("");
        case rhai::Kind::Bool: return v->as_bool() ? 1 : 0;
        case rhai::Kind::Int:
        case rhai::Kind::Float: return number_of(*v);
        case rhai::Kind::String: return text_to_number(v->text());
        case rhai::Kind::Array: return text_to_number(to_js_string(*v));
        case rhai::Kind::Custom:
            if (is_js_null(*v)) return 0;
            return std::nan("");
        default: return std::nan("");
    }
}

std::string_view primitive_type_of(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (!v) return "object";
    switch (v->kind()) {
        case rhai::Kind::Unit: return "undefined";
        case rhai::Kind::Bool: return "boolean";
        case rhai::Kind::String:
        case rhai::Kind::Char: return "string";
        case rhai::Kind::Int:
        case rhai::Kind::Float: return "number";
        case rhai::Kind::Fn: return "function";
        case rhai::Kind::Custom:
            if (auto host = postman::PmObject::host_of(*v))
                return host->is_callable() ? "function" : "object";
            return "object";
        default: return "object";
    }
}

// The `__js_proto` test must come before primitive_type_of, which would call such a map "object".
std::string_view type_of(rhai::Value const& value) {
    if (is_js_null(value)) return "object";
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Map && v->entries().contains("__js_proto")) return "function";
    return primitive_type_of(value);
}

// Both kind and tag must match, so a tag alone on another kind of value does not make a Set.
bool is_js_set(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    return v && v->kind() == rhai::Kind::Array && v->tag() == kSetTag;
}

// A map counts either by its tag or by a `__js_type` text of "Map", so one without the tag is
// still recognized.
bool is_js_map(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (!v || v->kind() != rhai::Kind::Map) return false;
    if (v->tag() == kMapTag) return true;
    rhai::Value const* type = v->entries().find("__js_type");
    rhai::Value const* t = type ? read_value(*type) : nullptr;
    return t && t->kind() == rhai::Kind::String && t->text() == "Map";
}

// Values whose typeof is not "object" keep that word, so 5 gives "number" and a callable host
// object gives "function". The rest get a capitalized name or their own type name. Since null has
// typeof "object", it is named further down, among the custom values.
std::string type_label(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (v && v->is_unit()) return "undefined";
    std::string_view primitive = primitive_type_of(value);
    if (primitive != "object") return std::string(primitive);
    if (!v) return "Object";
    switch (v->kind()) {
        case rhai::Kind::Array: return v->tag() == kSetTag ? "Set" : "Array";
        case rhai::Kind::Blob: return "Array";
        case rhai::Kind::Map: {
            if (v->tag() == kMapTag) return "Map";
            rhai::Value const* type = v->entries().find("__js_type");
            // A map can name its own label this way, for example "RegExp"; without a readable text
            // there it is a plain "Object".
            rhai::Value const* t = type ? read_value(*type) : nullptr;
            if (t && t->kind() == rhai::Kind::String) return t->text();
            return "Object";
        }
        case rhai::Kind::Custom: {
            if (is_js_null(*v)) return "JsNull";
            std::string_view name = v->custom_obj().type_name;
            if (is_js_promise(*v)) return "Promise";
            if (postman::PmObject::host_of(*v) || name == chai_runtime::kAssertionTypeName) return "Object";
            break;
        }
        default: break;
    }
    std::string_view name = rhai::type_name(*v);
    // Keeps the part after the last "::", so a type name like "a::b::Item" becomes "Item".
    size_t colons = name.rfind("::");
    if (colons != std::string_view::npos) name.remove_prefix(colons + 2);
    return std::string(name);
}

// Looks at the kind alone: NaN counts as a number, the text "5" does not.
bool is_js_number(rhai::Value const& value) { return is_number_kind(read_kind(value)); }

bool is_js_promise(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    return v && v->custom_as<event_loop::JsPromise>() != nullptr;
}

std::optional<std::string> dynamic_string_clone(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    // A Char is left out here although typeof calls it "string", so callers must not take none to
    // mean "not a string" in that sense.
    if (v && v->kind() == rhai::Kind::String) return v->text();
    return std::nullopt;
}

}  // namespace domain::script::js
