/*
 * Answers type questions about script values and copies or lists the contents of maps, then
 * registers these functions for scripts. Classes are recognised by reserved map keys: __js_proto
 * marks a class object, __js_name holds a constructor's name and __js_class lists the class names
 * of an instance. Host objects are asked before the general rules apply, as they can answer
 * instanceof and typeof for themselves. Error values may also be plain strings, recognised by the
 * error name at their start. Maps are not changed in place; delete and assign return new ones.
 */
#include "domain/script/js_ops/type_functions.h"

#include <algorithm>
#include <array>

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/helpers/header_lists.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// The specific error names. A string starting with one of them also counts as an Error in
// instance_of_name.
constexpr std::array<std::string_view, 6> kErrorKinds = {"TypeError", "EvalError",   "RangeError",
                                                         "URIError",  "SyntaxError", "ReferenceError"};

// The text equals the name or begins with it and a colon.
bool names_error(std::string_view text, std::string_view name) {
    // TypeError: x matches TypeError, but TypeErrors does not. The size comparison comes before
    // the index, so the character after the name is read only when there is one.
    return text.starts_with(name) && (text.size() == name.size() || text[name.size()] == ':');
}

// The marker key alone decides; its value is not looked at.
bool is_class_object(Value const& v) {
    rhai::Map const* m = objects::read_map(v);
    return m && m->contains("__js_proto");
}

// Answers instanceof for a constructor known only by name. The names are the value's own class
// list, but they are consulted only for the error types; any other name outside the built-in ones
// gives false.
bool instance_of_name(Value const& value, std::vector<std::string> const& names, std::string_view name) {
    auto has = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    rhai::Kind kind = js::read_kind(value);
    // May be null, so it is used below only once the kind is known to be String.
    Value const* v = js::read_value(value);
    if (name == "Map") return kind == rhai::Kind::Map;
    // An array answers to both names, so the two cannot be told apart here.
    if (name == "Set" || name == "Array") return kind == rhai::Kind::Array;
    // Functions and strings are not counted as Object; only arrays and maps are.
    if (name == "Object") return kind == rhai::Kind::Array || kind == rhai::Kind::Map;
    if (name == "String") return kind == rhai::Kind::String;
    if (name == "Number") return js::is_number_kind(kind);
    if (name == "Boolean") return kind == rhai::Kind::Bool;
    if (name == "Promise") return event_loop::promise_id_of(value).has_value();
    if (name == "Function") return kind == rhai::Kind::Fn || is_class_object(value);
    if (name == "Error") {
        if (has("Error")) return true;
        if (kind != rhai::Kind::String) return false;
        if (names_error(v->text(), "Error")) return true;
        // Lets a string such as RangeError: bad count as an Error as well as a RangeError, like
        // the class hierarchy in JavaScript.
        for (auto k : kErrorKinds)
            if (names_error(v->text(), k)) return true;
        return false;
    }
    // A specific error matches only its own name, either in the class list or at the start of a
    // string; a plain Error is not a TypeError.
    for (auto k : kErrorKinds)
        if (name == k) return has(k) || (kind == rhai::Kind::String && names_error(v->text(), k));
    return false;
}

}  // namespace

Value js_delete(Value const& object, Value const& key) {
    rhai::Map const* m = objects::read_map(object);
    if (!m) return object;
    // Removal works on a copy, so the map passed in keeps its entry and the caller has to store
    // the result for the deletion to show.
    rhai::Map copy = *m;
    copy.remove(js::to_plain_string(key));
    return Value::map(std::move(copy));
}

Value object_values(rhai::Map const& map) {
    std::vector<Value> out;
    // Only the keys that js_visible_keys returns are listed, in its order. They come from this
    // same map, which is why the result of find is dereferenced without a test.
    for (auto const& key : js::js_visible_keys(map)) out.push_back(*map.find(key));
    return Value::array(std::move(out));
}

Value object_entries(rhai::Map const& map) {
    std::vector<Value> out;
    for (auto const& key : js::js_visible_keys(map))
        out.push_back(Value::array({Value::string(key), *map.find(key)}));
    return Value::array(std::move(out));
}

rhai::Map object_assign(rhai::Map target, std::vector<Value> const& sources) {
    // Sources are applied in order, so the last one wins: a = 1 with sources a = 2 and a = 3 ends
    // as 3. Sources that are not maps are skipped. Unlike object_values this copies every entry,
    // without the js_visible_keys filter.
    for (auto const& source : sources)
        if (rhai::Map const* m = objects::read_map(source))
            for (auto const& [k, v] : m->items()) target.set(k, v);
    return target;
}

bool js_instanceof(Value const& value, Value const& constructor) {
    // A host constructor decides first, but it may give no answer, and then the rules below apply.
    if (auto host = postman::PmObject::host_of(constructor))
        if (auto answer = host->has_instance(value)) return *answer;
    std::vector<std::string> names;
    if (rhai::Map const* m = objects::read_map(value))
        if (auto const* classes = m->find("__js_class"))
            if (Value const* list = js::read_value(*classes); list && list->kind() == rhai::Kind::Array)
                for (auto const& n : list->items()) names.push_back(js::to_plain_string(n));
    // A constructor that is a map is compared by name only, and the built-in names are not tried.
    // Two classes with the same name are therefore not told apart, and a map without __js_name
    // matches nothing.
    if (rhai::Map const* ctor = objects::read_map(constructor)) {
        auto const* name = ctor->find("__js_name");
        if (!name) return false;
        std::string wanted = js::to_plain_string(*name);
        return std::find(names.begin(), names.end(), wanted) != names.end();
    }
    std::string name = js::to_plain_string(constructor);
    // Removes quotes around the constructor's text, so that "Map" in quotes and Map are the same
    // name. The view points into name, which lives until the return.
    std::string_view trimmed = name;
    while (!trimmed.empty() && trimmed.front() == '"') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '"') trimmed.remove_suffix(1);
    return instance_of_name(value, names, trimmed);
}

std::string js_typeof(Value const& value) {
    // Must come before the general type name, since a class object is stored as a map and would
    // otherwise be reported as one.
    if (is_class_object(value)) return "function";
    if (auto host = postman::PmObject::host_of(value); host && host->is_callable()) return "function";
    std::string_view name = helpers::value_type_name(value);
    // Only array is renamed; the other names pass through as value_type_name gives them.
    return name == "array" ? "object" : std::string(name);
}

// Its answers differ from js_typeof: object is true for maps but not for arrays, and function only
// for function pointers, not for class objects. An unknown type name gives false.
bool js_type_is(Value const& value, std::string_view t) {
    rhai::Kind kind = js::read_kind(value);
    if (t == "map" || t == "object") return kind == rhai::Kind::Map;
    if (t == "bool" || t == "boolean") return kind == rhai::Kind::Bool;
    // Unit stands for both null and undefined, so the two names give the same answer.
    if (t == "null" || t == "undefined") return kind == rhai::Kind::Unit;
    if (t == "array") {
        if (kind == rhai::Kind::Array) return true;
        // The value may be unreadable, giving null, so it is tested before the host lookup. A host
        // object that presents itself as an array also counts.
        Value const* v = js::read_value(value);
        auto host = v ? postman::PmObject::host_of(*v) : nullptr;
        return host && host->is_array();
    }
    if (t == "string") return kind == rhai::Kind::String;
    if (t == "number") return js::is_number_kind(kind);
    if (t == "function") return kind == rhai::Kind::Fn;
    return false;
}

std::vector<js::Registration> object_registrations() {
    using namespace js::param;
    return {
        {"truthy",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js::is_js_truthy(js::arg::any(a, 0)));
         }},
        {"js_eq",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Equality is decided by helpers::values_equal, not by the deep comparison that the
             // array helper any uses.
             return Value::boolean(helpers::values_equal(js::arg::any(a, 0), js::arg::any(a, 1)));
         }},
        {"js_delete",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_delete(js::arg::any(a, 0), js::arg::any(a, 1));
         }},
        {"js_instanceof",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js_instanceof(js::arg::any(a, 0), js::arg::any(a, 1)));
         }},
        {"object_values",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return object_values(js::arg::map(a, 0)); }},
        {"object_entries",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return object_entries(js::arg::map(a, 0)); }},
    };
}

std::vector<js::Registration> type_registrations() {
    using namespace js::param;
    // One function serves both type_of and typeof, which report the plain type name; js_typeof has
    // its own row because it treats classes, callable hosts and arrays differently.
    rhai::NativeFn type_name = [](CallContext&, Args a) -> rhai::NativeResult {
        return Value::string(std::string(helpers::value_type_name(js::arg::any(a, 0))));
    };
    return {
        {"object_assign",
         {map(), array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(object_assign(js::arg::map(a, 0), js::arg::list(a, 1)));
         }},
        {"type_of", {any()}, false, false, type_name},
        {"typeof", {any()}, false, false, type_name},
        {"js_typeof",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(js_typeof(js::arg::any(a, 0)));
         }},
        {"js_type_is",
         {any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js_type_is(js::arg::any(a, 0), js::arg::text(a, 1)));
         }},
    };
}

}  // namespace domain::script::js_ops
