// Stand-ins for the JavaScript value model's functions, for test programs
// built before that model's own bodies; include from exactly one .cpp of a
// test program.
#pragma once

#include <cmath>
#include <string>

#include "domain/script/js/callbacks.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

// Builds, inspects and compares script values by JavaScript's rules. A JavaScript null is a custom
// value that holds a JsNull, and is_js_null knows it by that held type; the text and truth tests
// ask it first, before they switch on the value's kind. JSON input goes through one recursive
// converter, from_json, whose flag decides whether null becomes this custom value or the script's
// own unit value. No state is kept between calls.
rhai::Value js_null() { return rhai::Value::custom("null", std::make_shared<JsNull>()); }

bool is_js_null(rhai::Value const& value) {
    // The readable pointer can be null, and such a value counts as not null rather than being
    // read.
    rhai::Value const* v = rhai::readable(value);
    return v && v->custom_as<JsNull>() != nullptr;
}

std::string to_plain_string(rhai::Value const& value) {
    rhai::Value const& v = value.deref();
    // Tested before the switch, since a custom value would otherwise reach the default case and be
    // written as display text.
    if (is_js_null(v)) return "null";
    switch (v.kind()) {
        case rhai::Kind::String: return v.text();
        case rhai::Kind::Unit: return "";
        case rhai::Kind::Float: {
            double d = v.as_float();
            if (std::isnan(d)) return "NaN";
            if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
            // Whole floats lose their decimal point, so 3.0 gives "3" and -0.0 gives "0". The 1e15
            // bound also keeps the cast within the range of long long; larger and fractional
            // values go to append_double.
            if (d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
            std::string out;
            platform::json::append_double(out, d);
            return out;
        }
        default: return rhai::display_text(v);
    }
}

bool is_js_truthy(rhai::Value const& value) {
    rhai::Value const& v = value.deref();
    if (is_js_null(v)) return false;
    switch (v.kind()) {
        case rhai::Kind::Unit: return false;
        case rhai::Kind::Bool: return v.as_bool();
        case rhai::Kind::Int: return v.as_int() != 0;
        case rhai::Kind::Float: return v.as_float() != 0 && !std::isnan(v.as_float());
        case rhai::Kind::String: return !v.text().empty();
        // Arrays and maps land here, so empty ones are truthy as in JavaScript.
        default: return true;
    }
}

bool js_deep_equal(rhai::Value const& x, rhai::Value const& y) {
    rhai::Value const& a = x.deref();
    rhai::Value const& b = y.deref();
    // Reads an Int or a Float as a double and reports whether it could, so that 2 equals 2.0
    // although their kinds differ.
    auto number = [](rhai::Value const& v, double& out) {
        if (v.kind() == rhai::Kind::Int) return out = static_cast<double>(v.as_int()), true;
        if (v.kind() == rhai::Kind::Float) return out = v.as_float(), true;
        return false;
    };
    double m, n;
    // NaN equals NaN here, unlike with ==. m and n are read only when both calls have set them.
    if (number(a, m) && number(b, n)) return m == n || (std::isnan(m) && std::isnan(n));
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case rhai::Kind::Unit: return true;
        case rhai::Kind::Bool: return a.as_bool() == b.as_bool();
        case rhai::Kind::String: return a.text() == b.text();
        case rhai::Kind::Array: {
            if (a.items().size() != b.items().size()) return false;
            for (std::size_t i = 0; i < a.items().size(); ++i)
                if (!js_deep_equal(a.items()[i], b.items()[i])) return false;
            return true;
        }
        case rhai::Kind::Map: {
            if (a.entries().size() != b.entries().size()) return false;
            // With equal sizes and unique keys, finding each key of a in b is enough; b needs no
            // pass of its own.
            for (auto const& [k, v] : a.entries().items()) {
                auto const* other = b.entries().find(k);
                if (!other || !js_deep_equal(v, *other)) return false;
            }
            return true;
        }
        default: return false;
    }
}

// The first value under a key is stored bare and the next turns it into a list: pushing 1, 2 and 3
// gives 1, then [1, 2], then [1, 2, 3].
void map_push_value(rhai::Map& map, std::string_view key, rhai::Value value) {
    auto* existing = map.find(key);
    if (!existing) {
        map.set(key, std::move(value));
        return;
    }
    if (existing->kind() != rhai::Kind::Array) *existing = rhai::Value::array({*existing});
    existing->make_unique();
    existing->items().push_back(std::move(value));
}

namespace {
// The flag is handed down through arrays and objects, so a nested null is converted like one at
// the top.
rhai::Value from_json(platform::json::Value const& j, bool js) {
    using K = platform::json::Kind;
    switch (j.kind()) {
        case K::Null: return js ? js_null() : rhai::Value();
        case K::Bool: return rhai::Value::boolean(j.as_bool());
        case K::UInt: return rhai::Value::integer(static_cast<std::int64_t>(j.as_uint()));
        case K::Int: return rhai::Value::integer(j.as_int());
        case K::Float: return rhai::Value::floating(j.as_float());
        case K::String: return rhai::Value::string(j.as_string());
        case K::Array: {
            std::vector<rhai::Value> items;
            for (auto const& e : j.as_array()) items.push_back(from_json(e, js));
            return rhai::Value::array(std::move(items));
        }
        case K::Object: {
            rhai::Map m;
            for (auto const& member : j.as_object()) m.set(member.key, from_json(member.value, js));
            return rhai::Value::map(std::move(m));
        }
    }
    return {};
}
}  // namespace

rhai::Value json_to_js_value(platform::json::Value json) { return from_json(json, true); }
rhai::Value json_to_script_value(platform::json::Value json) { return from_json(json, false); }

rhai::Value var_value_to_js(std::string_view text, VarValueKind kind, bool null_as_js_null) {
    switch (kind) {
        case VarValueKind::Boolean:
            if (text == "true") return rhai::Value::boolean(true);
            if (text == "false") return rhai::Value::boolean(false);
            break;
        case VarValueKind::Number:
        case VarValueKind::Json:
            // Text that does not parse, such as "12px", falls through and is returned as a string.
            // The parsed kind is not compared with the declared one.
            if (auto parsed = platform::json::parse(text)) return from_json(*parsed, null_as_js_null);
            break;
        default: break;
    }
    return rhai::Value::string(std::string(text));
}

rhai::NativeResult call_js_function_with_this(rhai::CallContext& ctx, rhai::Value const& fn,
                                              rhai::Value* this_value, std::vector<rhai::Value> args) {
    // Fits the arguments to the function's parameter count: |x| called with value, index and list
    // gets just the value, while missing arguments become default values. With no known count the
    // list is passed as it is.
    if (auto params = ctx.fn_param_count(fn)) args.resize(*params);
    return ctx.call_fn_ptr(fn, std::move(args), this_value);
}

}  // namespace domain::script::js
