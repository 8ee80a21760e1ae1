#include "domain/script/translate/stub_runtime.h"

#include "platform/rhai/interp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace translate_test {

namespace rhai = platform::rhai;
using rhai::CallContext;
using rhai::Kind;
using rhai::NativeResult;
using rhai::Value;
using Args = std::span<Value* const>;
using P = rhai::ParamType;

namespace {

struct JsNull {};

struct PromiseState {
    enum class State { pending, fulfilled, rejected } state = State::pending;
    Value value;
    std::vector<std::function<void(CallContext&, bool, Value const&)>> reactions;
};

struct Timer {
    Value fn;
    std::vector<Value> args;
    std::int64_t interval = -1;
};

struct Loop {
    std::int64_t now = 0;
    std::uint64_t next_id = 1;
    // By (due time, timer id): same-time timers run in the order they were set.
    std::map<std::pair<std::int64_t, std::uint64_t>, Timer> timers;
};

Value const& plain(Value const* v) { return v->deref(); }

bool is_null(Value const& v) { return v.custom_as<JsNull>() != nullptr; }

PromiseState* promise_of(Value const& v) {
    auto* box = v.custom_as<std::shared_ptr<PromiseState>>();
    return box ? box->get() : nullptr;
}

Value* map_key(Value const& v, std::string_view key) {
    auto const& d = v.deref();
    if (d.kind() != Kind::Map) return nullptr;
    return d.entries().find(key);
}

bool is_class(Value const& v) { return map_key(v, "__js_name") && map_key(v, "__js_proto"); }

double to_number(Value const& raw) {
    auto const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: return NAN;
        case Kind::Bool: return v.as_bool() ? 1 : 0;
        case Kind::Int: return static_cast<double>(v.as_int());
        case Kind::Float: return v.as_float();
        case Kind::String: {
            auto const& t = v.text();
            if (t.empty()) return 0;
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            return end && *end == 0 ? d : NAN;
        }
        default: return is_null(v) ? 0 : NAN;
    }
}

Value number(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
        return Value::integer(static_cast<std::int64_t>(d));
    return Value::floating(d);
}

std::string number_text(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == std::trunc(d) && std::fabs(d) < 1e21) return std::to_string(static_cast<std::int64_t>(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

bool truthy(Value const& raw) {
    auto const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: return false;
        case Kind::Bool: return v.as_bool();
        case Kind::Int: return v.as_int() != 0;
        case Kind::Float: return v.as_float() != 0 && !std::isnan(v.as_float());
        case Kind::String: return !v.text().empty();
        default: return !is_null(v);
    }
}

bool is_number(Value const& v) { return v.deref().kind() == Kind::Int || v.deref().kind() == Kind::Float; }

bool deep_equal(Value const& ra, Value const& rb) {
    auto const& a = ra.deref();
    auto const& b = rb.deref();
    if (is_number(a) && is_number(b)) return to_number(a) == to_number(b);
    if (is_null(a) || is_null(b)) return is_null(a) && is_null(b);
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Unit: return true;
        case Kind::Bool: return a.as_bool() == b.as_bool();
        case Kind::String: return a.text() == b.text();
        case Kind::Array: {
            auto const& x = a.items();
            auto const& y = b.items();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!deep_equal(x[i], y[i])) return false;
            return true;
        }
        case Kind::Map: {
            auto const& x = a.entries().items();
            auto const& y = b.entries();
            if (x.size() != y.size()) return false;
            for (auto const& [k, v] : x) {
                auto const* other = y.find(k);
                if (!other || !deep_equal(v, *other)) return false;
            }
            return true;
        }
        default: return false;
    }
}

std::string typeof_text(Value const& raw) {
    auto const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: return "undefined";
        case Kind::Bool: return "boolean";
        case Kind::Int:
        case Kind::Float: return "number";
        case Kind::String:
        case Kind::Char: return "string";
        case Kind::Fn: return "function";
        case Kind::Map: return is_class(v) ? "function" : "object";
        default: return "object";
    }
}

Value text(std::string s) { return Value::string(std::move(s)); }

Value array(std::vector<Value> items) { return Value::array(std::move(items)); }

platform::unexpected<rhai::EvalError> fail(std::string message) {
    return platform::unexpected(rhai::runtime_error(text(std::move(message))));
}

// What a rejected promise or a failed test carries of an error: the thrown
// value, or for an engine error its text.
Value error_value(rhai::EvalError const& error) {
    rhai::EvalError const* e = &error;
    while (e->inner) e = e->inner.get();
    if (!e->value.deref().is_unit()) return e->value.deref();
    return Value::string(e->to_string());
}

// Calls a script function JavaScript-style: missing arguments are unit and
// a last "__rest_" parameter collects the surplus.
NativeResult call_js(CallContext& c, Value const& f, std::vector<Value> args, Value* self = nullptr) {
    if (f.deref().kind() != Kind::Fn) return fail("TypeError: " + display(f) + " is not a function");
    if (auto params = c.fn_params(f.deref())) {
        auto n = params->size();
        if (n > 0 && (*params)[n - 1].starts_with("__rest_")) {
            std::vector<Value> rest;
            for (std::size_t i = n - 1; i < args.size(); ++i) rest.push_back(args[i]);
            args.resize(n - 1);
            args.push_back(array(std::move(rest)));
        } else {
            args.resize(n);
        }
    }
    return c.call_fn_ptr(f.deref(), std::move(args), self);
}

std::vector<Value> items_of(Value const& v) {
    auto const& d = v.deref();
    if (d.kind() == Kind::Array) return d.items();
    return {};
}

// One class and its ancestors, the class itself first.
std::vector<Value> class_chain(Value const& cls) {
    std::vector<Value> chain;
    Value current = cls.deref();
    for (int i = 0; i < 64 && current.kind() == Kind::Map; ++i) {
        chain.push_back(current);
        auto* parent = current.entries().find("__js_parent");
        if (!parent) break;
        current = parent->deref();
    }
    return chain;
}

NativeResult run_fields(CallContext& c, Value const& cls, Value& self) {
    auto* fields = map_key(cls, "__js_fields");
    if (!fields || fields->deref().kind() != Kind::Fn) return Value();
    return call_js(c, *fields, {}, &self);
}

NativeResult construct(CallContext& c, Value& self, Value const& cls, std::vector<Value> const& args);

NativeResult construct_parent(CallContext& c, Value& self, Value const& parent,
                              std::vector<Value> const& args) {
    auto const& p = parent.deref();
    if (p.kind() == Kind::Map) return construct(c, self, p, args);
    if (p.kind() == Kind::String) {
        auto& m = self.deref_mut().entries();
        m.set("message", text(args.empty() ? std::string() : display(args[0])));
        if (!m.contains("name")) m.set("name", p);
    }
    return Value();
}

NativeResult construct(CallContext& c, Value& self, Value const& cls, std::vector<Value> const& args) {
    auto* ctor = map_key(cls, "__js_ctor");
    auto* parent = map_key(cls, "__js_parent");
    bool has_ctor = ctor && ctor->deref().kind() == Kind::Fn;
    bool has_parent = parent && !parent->deref().is_unit();
    if (!has_ctor) {
        if (has_parent) {
            auto r = construct_parent(c, self, *parent, args);
            if (!r) return r;
        }
        return run_fields(c, cls, self);
    }
    if (!has_parent) {
        auto r = run_fields(c, cls, self);
        if (!r) return r;
    }
    auto r = call_js(c, *ctor, args, &self);
    if (!r) return r;
    return Value();
}

NativeResult new_instance(CallContext& c, Value const& cls, std::vector<Value> const& args) {
    if (is_class(cls)) {
        Value self = Value::map();
        auto chain = class_chain(cls);
        std::vector<Value> names;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (auto* proto = map_key(*it, "__js_proto"); proto && proto->deref().kind() == Kind::Map)
                for (auto const& [k, v] : proto->deref().entries().items()) self.entries().set(k, v);
        for (auto const& k : chain) names.push_back(*map_key(k, "__js_name"));
        if (auto* last = map_key(chain.back(), "__js_parent"); last && last->deref().kind() == Kind::String) {
            names.push_back(last->deref());
            if (last->deref().text() != "Error") names.push_back(text("Error"));
        }
        self.entries().set("__js_class", array(std::move(names)));
        auto r = construct(c, self, cls, args);
        if (!r) return r;
        return self;
    }
    if (cls.deref().kind() == Kind::Fn) {
        Value self = Value::map();
        auto r = call_js(c, cls, args, &self);
        if (!r) return r;
        if (r->deref().kind() == Kind::Map) return *r;
        return self;
    }
    return fail("TypeError: " + display(cls) + " is not a constructor");
}

std::string inspect(Value const& raw, int depth) {
    auto const& v = raw.deref();
    if (v.kind() == Kind::String) return depth == 0 ? v.text() : "'" + v.text() + "'";
    if (v.kind() == Kind::Array) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.items().size(); ++i)
            out += (i ? ", " : " ") + inspect(v.items()[i], depth + 1);
        return out + (v.items().empty() ? "]" : " ]");
    }
    if (v.kind() == Kind::Map && !is_class(v)) {
        std::string out = "{";
        bool first = true;
        for (auto const& [k, x] : v.entries().items()) {
            if (k.starts_with("__js_") || x.deref().kind() == Kind::Fn) continue;
            out += (first ? " " : ", ") + k + ": " + inspect(x, depth + 1);
            first = false;
        }
        return out + (first ? "}" : " }");
    }
    return display(v);
}

std::string json(Value const& raw) {
    auto const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: return "null";
        case Kind::Bool: return v.as_bool() ? "true" : "false";
        case Kind::Int:
        case Kind::Float: return number_text(to_number(v));
        case Kind::String: {
            std::string out = "\"";
            for (char ch : v.text()) {
                if (ch == '"' || ch == '\\') out += '\\';
                out += ch;
            }
            return out + "\"";
        }
        case Kind::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < v.items().size(); ++i) out += (i ? "," : "") + json(v.items()[i]);
            return out + "]";
        }
        case Kind::Map: {
            std::string out = "{";
            bool first = true;
            for (auto const& [k, x] : v.entries().items()) {
                if (k.starts_with("__js_") || x.deref().kind() == Kind::Fn || x.deref().is_unit()) continue;
                out += (first ? "\"" : ",\"") + k + "\":" + json(x);
                first = false;
            }
            return out + "}";
        }
        default: return is_null(v) ? "null" : "{}";
    }
}

}  // namespace

std::string display(Value const& raw) {
    auto const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: return "undefined";
        case Kind::Bool: return v.as_bool() ? "true" : "false";
        case Kind::Int: return std::to_string(v.as_int());
        case Kind::Float: return number_text(v.as_float());
        case Kind::String: return v.text();
        case Kind::Array: {
            std::string out;
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                if (i) out += ",";
                auto const& e = v.items()[i].deref();
                if (!e.is_unit() && !is_null(e)) out += display(e);
            }
            return out;
        }
        case Kind::Map: return is_class(v) ? "class " + display(*map_key(v, "__js_name")) : "[object Object]";
        case Kind::Fn: return "function";
        default:
            if (is_null(v)) return "null";
            if (promise_of(v)) return "[object Promise]";
            return "?";
    }
}

StubRuntime::StubRuntime() : record_(std::make_shared<RuntimeRecord>()) {
    auto& e = engine_;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    e.limits.max_expr_depth = 0;
    e.limits.max_fn_expr_depth = 0;
    e.limits.max_call_levels = 256;
    e.register_type_with_name<JsNull>("JsNull");
    e.register_type_with_name<std::shared_ptr<PromiseState>>("Promise");
    auto record = record_;
    auto loop = std::make_shared<Loop>();
    auto any = P::any_value();
    auto reg = [&e, record](std::string name, std::vector<P> params, rhai::NativeFn fn, bool by_ref = false) {
        auto recorded = [record, name, fn = std::move(fn)](CallContext& c, Args a) {
            record->calls.push_back(name);
            return fn(c, a);
        };
        e.register_fn(name, std::move(params), std::move(recorded), by_ref, !by_ref);
    };
    auto new_promise = [&e]() {
        auto state = std::make_shared<std::shared_ptr<PromiseState>>(std::make_shared<PromiseState>());
        return e.make_custom(std::move(state));
    };

    // Values, conversions and operators.
    reg("js_null", {},
        [&e](CallContext&, Args) -> NativeResult { return e.make_custom(std::make_shared<JsNull>()); });
    for (auto name : {"js_truthy", "truthy"})
        reg(name, {any}, [](CallContext&, Args a) -> NativeResult { return Value::boolean(truthy(*a[0])); });
    reg("js_nullish", {any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(plain(a[0]).is_unit() || is_null(plain(a[0])));
    });
    reg("js_strict_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& x = plain(a[0]);
        auto const& y = plain(a[1]);
        if (is_number(x) != is_number(y)) return Value::boolean(false);
        return Value::boolean(deep_equal(x, y) && !(is_number(x) && std::isnan(to_number(x))));
    });
    reg("js_loose_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& x = plain(a[0]);
        auto const& y = plain(a[1]);
        bool xn = x.is_unit() || is_null(x);
        bool yn = y.is_unit() || is_null(y);
        if (xn || yn) return Value::boolean(xn && yn);
        if (is_number(x) || is_number(y)) return Value::boolean(to_number(x) == to_number(y));
        return Value::boolean(deep_equal(x, y));
    });
    reg("js_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(deep_equal(*a[0], *a[1]) || display(*a[0]) == display(*a[1]));
    });
    for (auto name : {"js_typeof", "js_type_of"})
        reg(name, {any}, [](CallContext&, Args a) -> NativeResult { return text(typeof_text(*a[0])); });
    reg("js_type_is", {any, P::of(Kind::String)}, [](CallContext&, Args a) -> NativeResult {
        auto const& kind = plain(a[1]).text();
        auto const& v = plain(a[0]);
        if (kind == "array") return Value::boolean(v.kind() == Kind::Array);
        if (kind == "object") return Value::boolean(v.kind() == Kind::Map);
        return Value::boolean(typeof_text(v) == kind);
    });
    for (auto name : {"js_str", "js_string"})
        reg(name, {any}, [](CallContext&, Args a) -> NativeResult { return text(display(*a[0])); });
    reg("js_number", {any}, [](CallContext&, Args a) -> NativeResult { return number(to_number(*a[0])); });
    reg("js_add", {any, any}, [](CallContext&, Args a) -> NativeResult {
        if (is_number(*a[0]) && is_number(*a[1])) return number(to_number(*a[0]) + to_number(*a[1]));
        return text(display(*a[0]) + display(*a[1]));
    });
    reg("js_div", {any, any},
        [](CallContext&, Args a) -> NativeResult { return number(to_number(*a[0]) / to_number(*a[1])); });
    reg("js_mod", {any, any}, [](CallContext&, Args a) -> NativeResult {
        return number(std::fmod(to_number(*a[0]), to_number(*a[1])));
    });
    reg("js_number_constant", {P::of(Kind::String)}, [](CallContext&, Args a) -> NativeResult {
        auto const& n = plain(a[0]).text();
        if (n == "POSITIVE_INFINITY") return Value::floating(INFINITY);
        if (n == "NEGATIVE_INFINITY") return Value::floating(-INFINITY);
        if (n == "MAX_SAFE_INTEGER") return Value::integer(9007199254740991);
        return Value::floating(NAN);
    });
    reg("js_math", {P::of(Kind::String), any}, [](CallContext&, Args a) -> NativeResult {
        auto const& m = plain(a[0]).text();
        auto args = items_of(*a[1]);
        std::vector<double> x;
        for (auto const& v : args) x.push_back(to_number(v));
        if (m == "max" || m == "min") {
            double r = m == "max" ? -INFINITY : INFINITY;
            for (double d : x) r = m == "max" ? std::max(r, d) : std::min(r, d);
            return number(r);
        }
        double v = x.empty() ? NAN : x[0];
        if (m == "floor") return number(std::floor(v));
        if (m == "ceil") return number(std::ceil(v));
        if (m == "round") return number(std::floor(v + 0.5));
        if (m == "abs") return number(std::fabs(v));
        if (m == "pow") return number(std::pow(v, x.size() > 1 ? x[1] : NAN));
        if (m == "sqrt") return number(std::sqrt(v));
        return fail("stub: Math." + m);
    });
    reg("js_instanceof", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        auto const& c = plain(a[1]);
        std::string name;
        if (c.kind() == Kind::String) {
            name = c.text();
            if (name == "Array") return Value::boolean(v.kind() == Kind::Array);
            if (name == "Object") return Value::boolean(v.kind() == Kind::Map);
        } else if (is_class(c)) {
            name = display(*map_key(c, "__js_name"));
        }
        for (auto const& n : items_of(map_key(v, "__js_class") ? *map_key(v, "__js_class") : Value()))
            if (display(n) == name) return Value::boolean(true);
        return Value::boolean(false);
    });
    reg("js_caught", {any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        if (v.kind() != Kind::String) return v;
        auto m = Value::map();
        auto colon = v.text().find(": ");
        bool kind = colon != std::string::npos && v.text().substr(0, colon).ends_with("Error");
        m.entries().set("name", text(kind ? v.text().substr(0, colon) : "Error"));
        m.entries().set("message", text(kind ? v.text().substr(colon + 2) : v.text()));
        return m;
    });
    reg("to_json", {any}, [](CallContext&, Args a) -> NativeResult { return text(json(*a[0])); });

    // Objects and arrays.
    reg("js_length", {any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        if (v.kind() == Kind::String) return Value::integer(static_cast<std::int64_t>(v.text().size()));
        if (v.kind() == Kind::Array) return Value::integer(static_cast<std::int64_t>(v.items().size()));
        if (auto* n = map_key(v, "length")) return *n;
        return Value();
    });
    // A read made by destructuring goes through getters, as js_get.
    reg("js_index", {any, any}, [](CallContext& c, Args a) -> NativeResult {
        Value self = plain(a[0]);
        if (self.kind() == Kind::Array && is_number(*a[1])) {
            auto i = static_cast<std::size_t>(to_number(*a[1]));
            return i < self.items().size() ? self.items()[i] : Value();
        }
        auto key = display(*a[1]);
        if (auto* getter = map_key(self, "__js_get_" + key)) return call_js(c, Value(*getter), {}, &self);
        if (auto* x = map_key(self, key)) return *x;
        return Value();
    });
    reg("js_at", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        auto i = static_cast<std::int64_t>(to_number(*a[1]));
        if (v.kind() == Kind::String) {
            auto n = static_cast<std::int64_t>(v.text().size());
            if (i < 0) i += n;
            return i >= 0 && i < n ? text(v.text().substr(static_cast<std::size_t>(i), 1)) : Value();
        }
        auto items = items_of(v);
        auto n = static_cast<std::int64_t>(items.size());
        if (i < 0) i += n;
        return i >= 0 && i < n ? items[static_cast<std::size_t>(i)] : Value();
    });
    reg("js_delete", {any, any}, [](CallContext&, Args a) -> NativeResult {
        Value copy = plain(a[0]);
        if (copy.kind() == Kind::Map) {
            copy.make_unique();
            copy.entries().remove(display(*a[1]));
        }
        return copy;
    });
    reg("js_array_push", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto items = items_of(*a[0]);
        items.push_back(plain(a[1]));
        return array(std::move(items));
    });
    reg("js_array_extend", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto items = items_of(*a[0]);
        auto const& more = plain(a[1]);
        if (more.kind() == Kind::String)
            for (char ch : more.text()) items.push_back(text(std::string(1, ch)));
        for (auto const& v : items_of(more)) items.push_back(v);
        return array(std::move(items));
    });
    reg("js_array_from", {any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        if (v.kind() == Kind::String) {
            std::vector<Value> out;
            for (char ch : v.text()) out.push_back(text(std::string(1, ch)));
            return array(std::move(out));
        }
        return array(items_of(v));
    });
    reg("js_array_slice", {any, any, any}, [](CallContext&, Args a) -> NativeResult {
        auto items = items_of(*a[0]);
        auto n = static_cast<std::int64_t>(items.size());
        auto start = std::clamp<std::int64_t>(static_cast<std::int64_t>(to_number(*a[1])), 0, n);
        auto end = plain(a[2]).is_unit()
                       ? n
                       : std::clamp<std::int64_t>(static_cast<std::int64_t>(to_number(*a[2])), 0, n);
        std::vector<Value> out;
        for (auto i = start; i < end; ++i) out.push_back(items[static_cast<std::size_t>(i)]);
        return array(std::move(out));
    });
    reg("js_object_keys", {any}, [](CallContext&, Args a) -> NativeResult {
        std::vector<Value> keys;
        auto const& v = plain(a[0]);
        if (v.kind() == Kind::Map)
            for (auto const& [k, x] : v.entries().items())
                if (!k.starts_with("__js_")) keys.push_back(text(k));
        if (v.kind() == Kind::Array)
            for (std::size_t i = 0; i < v.items().size(); ++i) keys.push_back(text(std::to_string(i)));
        return array(std::move(keys));
    });
    reg("object_assign", {any, any}, [](CallContext&, Args a) -> NativeResult {
        Value target = plain(a[0]);
        if (target.kind() != Kind::Map) target = Value::map();
        target.make_unique();
        for (auto const& s : items_of(*a[1]))
            if (s.deref().kind() == Kind::Map)
                for (auto const& [k, v] : s.deref().entries().items()) target.entries().set(k, v);
        return target;
    });
    reg("js_object_with", {any, any, any}, [](CallContext&, Args a) -> NativeResult {
        Value target = plain(a[0]);
        target.make_unique();
        target.entries().set(display(*a[1]), plain(a[2]));
        return target;
    });
    reg(
        "js_push", {P::of(Kind::Array), any},
        [](CallContext&, Args a) -> NativeResult {
            auto& items = a[0]->deref_mut().items();
            for (auto const& v : items_of(*a[1])) items.push_back(v);
            return Value::integer(static_cast<std::int64_t>(items.size()));
        },
        true);
    reg("js_join", {any, any}, [](CallContext&, Args a) -> NativeResult {
        std::string out;
        auto items = items_of(*a[0]);
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? display(*a[1]) : "") + display(items[i]);
        return text(out);
    });
    reg("js_search", {any, P::of(Kind::String), any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        bool includes = plain(a[1]).text() == "includes";
        std::int64_t found = -1;
        if (v.kind() == Kind::Array) {
            auto const& items = v.items();
            for (std::size_t i = 0; i < items.size() && found < 0; ++i)
                if (deep_equal(items[i], *a[2])) found = static_cast<std::int64_t>(i);
        } else {
            auto at = display(v).find(display(*a[2]));
            if (at != std::string::npos) found = static_cast<std::int64_t>(at);
        }
        return includes ? Value::boolean(found >= 0) : Value::integer(found);
    });
    reg("js_get", {any, P::of(Kind::String)}, [](CallContext& c, Args a) -> NativeResult {
        Value self = plain(a[0]);
        auto const& key = plain(a[1]).text();
        if (auto* getter = map_key(self, "__js_get_" + key)) return call_js(c, *getter, {}, &self);
        if (auto* v = map_key(self, key)) return *v;
        return Value();
    });
    reg(
        "js_set", {P::of(Kind::Map), P::of(Kind::String), any},
        [](CallContext& c, Args a) -> NativeResult {
            auto& self = a[0]->deref_mut();
            auto const key = plain(a[1]).text();
            if (auto* setter = map_key(self, "__js_set_" + key))
                return call_js(c, Value(*setter), {plain(a[2])}, &self);
            self.entries().set(key, plain(a[2]));
            return Value();
        },
        true);

    // Iteration and generators.
    reg("js_iter", {any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        if (v.kind() == Kind::String) {
            std::vector<Value> out;
            for (char ch : v.text()) out.push_back(text(std::string(1, ch)));
            return array(std::move(out));
        }
        if (auto* values = map_key(v, "__js_generator")) {
            auto all = items_of(*values);
            auto pos = static_cast<std::size_t>(std::max<std::int64_t>(0, map_key(v, "__js_pos")->as_int()));
            std::vector<Value> rest;
            for (auto i = pos; i < all.size(); ++i) rest.push_back(all[i]);
            return array(std::move(rest));
        }
        if (v.kind() == Kind::Array) return v;
        return fail("TypeError: " + display(v) + " is not iterable");
    });
    reg("js_generator", {P::of(Kind::Fn), P::of(Kind::Fn)}, [](CallContext& c, Args a) -> NativeResult {
        Value result;
        auto r = c.call_fn_ptr(plain(a[0]), {});
        if (!r) {
            rhai::EvalError const* e = &r.error();
            while (e->inner) e = e->inner.get();
            if (e->value.deref().kind() != Kind::String || e->value.deref().text() != "__js_generator_limit")
                return r;
        } else {
            result = *r;
        }
        auto values = c.call_fn_ptr(plain(a[1]), {});
        if (!values) return values;
        auto g = Value::map();
        g.entries().set("__js_generator", array(items_of(*values)));
        g.entries().set("__js_pos", Value::integer(0));
        g.entries().set("__js_return", result);
        return g;
    });
    reg("js_generator_yielded", {P::of(Kind::Int)}, [](CallContext&, Args a) -> NativeResult {
        if (a[0]->deref().as_int() < 1000) return Value();
        return platform::unexpected(rhai::runtime_error(text("__js_generator_limit")));
    });
    auto next = [](CallContext&, Args a) -> NativeResult {
        auto& g = a[0]->deref_mut();
        auto* values = map_key(g, "__js_generator");
        if (!values) return fail("TypeError: next is not a function");
        auto all = items_of(*values);
        auto pos = static_cast<std::size_t>(std::max<std::int64_t>(0, map_key(g, "__js_pos")->as_int()));
        auto step = Value::map();
        if (pos < all.size()) {
            step.entries().set("value", all[pos]);
            step.entries().set("done", Value::boolean(false));
        } else {
            step.entries().set("value", pos == all.size() ? *map_key(g, "__js_return") : Value());
            step.entries().set("done", Value::boolean(true));
        }
        g.entries().set("__js_pos", Value::integer(static_cast<std::int64_t>(std::min(pos, all.size()) + 1)));
        return step;
    };
    reg("next", {P::of(Kind::Map)}, next, true);
    reg("next", {P::of(Kind::Map), any}, next, true);

    // Classes and calls.
    reg("js_class", {P::of(Kind::Map)}, [](CallContext&, Args a) -> NativeResult {
        Value cls = plain(a[0]);
        cls.make_unique();
        if (auto* parent = cls.entries().find("__js_parent"); parent && parent->deref().kind() == Kind::Map) {
            Value p = parent->deref();
            for (auto const& [k, v] : p.entries().items())
                if (!k.starts_with("__js_") && !cls.entries().contains(k)) cls.entries().set(k, v);
        }
        return cls;
    });
    reg("js_new", {any, any},
        [](CallContext& c, Args a) -> NativeResult { return new_instance(c, plain(a[0]), items_of(*a[1])); });
    reg("js_call", {any, any}, [](CallContext& c, Args a) -> NativeResult {
        if (is_class(*a[0])) return fail("TypeError: Class constructor cannot be invoked without 'new'");
        return call_js(c, plain(a[0]), items_of(*a[1]));
    });
    reg(
        "js_call_with_this", {any, any, any},
        [](CallContext& c, Args a) -> NativeResult {
            auto& self = a[0]->deref_mut();
            if (is_class(*a[1])) {
                auto r = construct(c, self, plain(a[1]), items_of(*a[2]));
                if (!r) return r;
                return Value();
            }
            return call_js(c, plain(a[1]), items_of(*a[2]), &self);
        },
        true);
    reg(
        "js_super_init", {any, any, any},
        [](CallContext& c, Args a) -> NativeResult {
            auto& self = a[0]->deref_mut();
            Value cls = plain(a[1]);
            if (cls.kind() != Kind::Map) return fail("'super' outside of a class");
            auto* parent = map_key(cls, "__js_parent");
            auto r = construct_parent(c, self, parent ? *parent : Value(), items_of(*a[2]));
            if (!r) return r;
            r = run_fields(c, cls, self);
            if (!r) return r;
            return Value();
        },
        true);
    reg(
        "js_super_call", {any, any, P::of(Kind::String), any},
        [](CallContext& c, Args a) -> NativeResult {
            auto& self = a[0]->deref_mut();
            auto const& name = plain(a[2]).text();
            auto* parent = map_key(plain(a[1]), "__js_parent");
            if (!parent || parent->deref().kind() != Kind::Map)
                return fail("TypeError: (intermediate value)." + name + " is not a function");
            bool on_class = is_class(self);
            for (auto const& k : class_chain(*parent)) {
                auto* holder = on_class ? &k : map_key(k, "__js_proto");
                if (auto* f = holder ? map_key(*holder, name) : nullptr)
                    return call_js(c, Value(*f), items_of(*a[3]), &self);
            }
            return fail("TypeError: (intermediate value)." + name + " is not a function");
        },
        true);
    reg("js_static_call", {any, P::of(Kind::String), any}, [](CallContext& c, Args a) -> NativeResult {
        Value cls = plain(a[0]);
        auto const& name = plain(a[1]).text();
        auto* f = map_key(cls, name);
        if (!f) return fail("TypeError: " + name + " is not a function");
        Value copy = cls;
        copy.make_unique();
        auto r = call_js(c, Value(*f), items_of(*a[2]), &copy);
        if (!r) return r;
        auto changed = Value::map();
        for (auto const& [k, v] : copy.deref().entries().items()) {
            auto* before = map_key(cls, k);
            if (!before || !deep_equal(*before, v)) changed.entries().set(k, v);
        }
        return array({*r, changed});
    });

    // Console and tests.
    reg("js_console", {P::of(Kind::String), any}, [record](CallContext&, Args a) -> NativeResult {
        std::string line;
        for (auto const& v : items_of(*a[1])) line += (line.empty() ? "" : " ") + inspect(v, 0);
        record->console.push_back(line);
        return Value();
    });

    // Promises and timers on a fake clock. A reaction gets the outcome
    // passed in, so that no promise holds a closure that holds itself.
    using Reaction = std::function<void(CallContext&, bool, Value const&)>;
    struct Promises {
        std::function<void(CallContext&, Value const&, bool, Value)> settle;
        std::function<void(CallContext&, Value const&, NativeResult)> adopt;
    };
    auto promises = std::make_shared<Promises>();
    hooks_ = promises;
    Promises* h = promises.get();
    h->settle = [](CallContext& c, Value const& p, bool ok, Value v) {
        auto* s = promise_of(p);
        if (!s || s->state != PromiseState::State::pending) return;
        s->state = ok ? PromiseState::State::fulfilled : PromiseState::State::rejected;
        s->value = std::move(v);
        auto reactions = std::move(s->reactions);
        for (auto& r : reactions) r(c, ok, s->value);
    };
    auto on_settled = [](Value const& p, CallContext& c, Reaction r) {
        auto* s = promise_of(p);
        if (s->state == PromiseState::State::pending)
            s->reactions.push_back(
                [r = std::move(r)](CallContext& cc, bool ok, Value const& v) { r(cc, ok, v); });
        else
            r(c, s->state == PromiseState::State::fulfilled, s->value);
    };
    auto resolver = [h](Value p, bool ok) {
        return rhai::native_fn_ptr(ok ? "resolve" : "reject",
                                   [h, p, ok](CallContext& c, Args a) -> NativeResult {
                                       h->settle(c, p, ok, a.empty() ? Value() : plain(a[0]));
                                       return Value();
                                   });
    };
    auto settled = [new_promise, h](CallContext& c, bool ok, Value v) {
        auto p = new_promise();
        h->settle(c, p, ok, std::move(v));
        return p;
    };
    // Settles `target` with what a callback gave: a promise it follows, else the value.
    h->adopt = [h, on_settled](CallContext& c, Value const& target, NativeResult r) {
        if (!r) return h->settle(c, target, false, error_value(r.error()));
        if (promise_of(*r)) {
            on_settled(*r, c, [h, target](CallContext& cc, bool ok, Value const& v) {
                h->settle(cc, target, ok, v);
            });
            return;
        }
        h->settle(c, target, true, *r);
    };
    auto react = [new_promise, h, on_settled](CallContext& c, Value const& p, Value on_ok, Value on_fail) {
        auto q = new_promise();
        if (!promise_of(p)) {
            h->adopt(c, q, on_ok.deref().kind() == Kind::Fn ? call_js(c, on_ok, {p}) : NativeResult(p));
            return q;
        }
        on_settled(p, c, [h, q, on_ok, on_fail](CallContext& cc, bool ok, Value const& v) {
            Value const& handler = ok ? on_ok : on_fail;
            if (handler.deref().kind() != Kind::Fn) return h->settle(cc, q, ok, v);
            h->adopt(cc, q, call_js(cc, handler, {v}));
        });
        return q;
    };
    reg("js_promise_all", {any}, [new_promise, h, on_settled](CallContext& c, Args a) -> NativeResult {
        auto all = new_promise();
        auto items = items_of(*a[0]);
        struct Gather {
            std::vector<Value> values;
            std::size_t left = 0;
        };
        auto gather = std::make_shared<Gather>();
        gather->values.resize(items.size());
        gather->left = items.size();
        if (items.empty()) h->settle(c, all, true, array({}));
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto done = [h, all, gather, i](CallContext& cc, bool ok, Value const& v) {
                if (!ok) return h->settle(cc, all, false, v);
                gather->values[i] = v;
                if (--gather->left == 0) h->settle(cc, all, true, array(gather->values));
            };
            if (promise_of(items[i]))
                on_settled(items[i], c, done);
            else
                done(c, true, items[i]);
        }
        return all;
    });
    auto run_timers_until = [loop](CallContext& c,
                                   std::function<bool()> done) -> platform::expected<void, rhai::EvalError> {
        while (!done() && !loop->timers.empty()) {
            auto node = loop->timers.extract(loop->timers.begin());
            loop->now = node.key().first;
            auto timer = std::move(node.mapped());
            if (timer.interval >= 0)
                loop->timers.emplace(
                    std::pair{loop->now + std::max<std::int64_t>(timer.interval, 1), node.key().second},
                    timer);
            auto r = call_js(c, timer.fn, timer.args);
            if (!r) return platform::unexpected(r.error());
        }
        return {};
    };
    reg("js_promise_new", {any}, [new_promise, resolver](CallContext& c, Args a) -> NativeResult {
        auto p = new_promise();
        if (plain(a[0]).kind() == Kind::Fn) {
            auto r = call_js(c, plain(a[0]), {resolver(p, true), resolver(p, false)});
            if (!r) {
                auto reject = resolver(p, false);
                c.call_fn_ptr(reject, {r.error().value});
            }
        }
        return p;
    });
    reg("js_promise_resolve", {any}, [settled](CallContext& c, Args a) -> NativeResult {
        if (promise_of(*a[0])) return plain(a[0]);
        return settled(c, true, plain(a[0]));
    });
    reg("js_promise_resolve", {},
        [settled](CallContext& c, Args) -> NativeResult { return settled(c, true, Value()); });
    reg("js_promise_reject", {any},
        [settled](CallContext& c, Args a) -> NativeResult { return settled(c, false, plain(a[0])); });
    reg("js_promise_then", {any, any}, [react](CallContext& c, Args a) -> NativeResult {
        return react(c, plain(a[0]), plain(a[1]), Value());
    });
    reg("js_promise_then", {any, any, any}, [react](CallContext& c, Args a) -> NativeResult {
        return react(c, plain(a[0]), plain(a[1]), plain(a[2]));
    });
    reg("js_promise_catch", {any, any}, [react](CallContext& c, Args a) -> NativeResult {
        return react(c, plain(a[0]), Value(), plain(a[1]));
    });
    reg("js_async", {P::of(Kind::Fn)}, [h, new_promise](CallContext& c, Args a) -> NativeResult {
        auto p = new_promise();
        h->adopt(c, p, c.call_fn_ptr(plain(a[0]), {}));
        return p;
    });
    reg("js_await", {any}, [run_timers_until](CallContext& c, Args a) -> NativeResult {
        Value p = plain(a[0]);
        auto* s = promise_of(p);
        if (!s) return p;
        auto ran = run_timers_until(c, [s] { return s->state != PromiseState::State::pending; });
        if (!ran) return platform::unexpected(ran.error());
        if (s->state == PromiseState::State::pending)
            return fail("await: the promise never settles (nothing is left to run)");
        if (s->state == PromiseState::State::rejected)
            return platform::unexpected(rhai::runtime_error(s->value));
        return s->value;
    });
    auto set_timer = [loop](Args a, bool repeat) -> NativeResult {
        auto id = loop->next_id++;
        auto delay = std::max<std::int64_t>(0, static_cast<std::int64_t>(to_number(*a[1])));
        Timer t{plain(a[0]), items_of(*a[2]), repeat ? delay : -1};
        loop->timers.emplace(std::pair{loop->now + delay, id}, std::move(t));
        return Value::integer(static_cast<std::int64_t>(id));
    };
    reg("js_set_timeout", {any, any, any}, [set_timer](CallContext&, Args a) { return set_timer(a, false); });
    reg("js_set_interval", {any, any, any}, [set_timer](CallContext&, Args a) { return set_timer(a, true); });
    reg("js_clear_timer", {any}, [loop](CallContext&, Args a) -> NativeResult {
        for (auto it = loop->timers.begin(); it != loop->timers.end(); ++it)
            if (static_cast<double>(it->first.second) == to_number(*a[0])) {
                loop->timers.erase(it);
                break;
            }
        return Value();
    });
    auto run_test = [record, run_timers_until](CallContext& c, std::string name,
                                               Value const& body) -> NativeResult {
        TestRow row{std::move(name), true, {}};
        if (body.deref().kind() == Kind::Fn) {
            auto r = call_js(c, body, {});
            if (r) {
                if (auto* s = promise_of(*r)) {
                    auto ran = run_timers_until(c, [s] { return s->state != PromiseState::State::pending; });
                    if (!ran)
                        r = platform::unexpected(ran.error());
                    else if (s->state == PromiseState::State::rejected)
                        r = platform::unexpected(rhai::runtime_error(s->value));
                }
            }
            if (!r) {
                row.passed = false;
                rhai::EvalError const* e = &r.error();
                while (e->inner) e = e->inner.get();
                auto const& v = e->value.deref();
                row.error = v.kind() == Kind::String ? v.text() : e->to_string();
            }
        }
        record->tests.push_back(std::move(row));
        return Value();
    };
    for (auto name : {"test", "pm_test"})
        reg(name, {any, any},
            [run_test](CallContext& c, Args a) { return run_test(c, display(*a[0]), plain(a[1])); });
    reg("pm_test", {any},
        [run_test](CallContext& c, Args a) { return run_test(c, display(*a[0]), Value()); });

    // Script variables, as the Bruno API sets and reads them; a Postman
    // sandbox global is also a variable of the run's scope.
    auto vars = std::make_shared<std::map<std::string, Value>>();
    for (auto name : {"bru_set_var", "bru_set_env_var", "pm_global_set"})
        reg(name, {any, any}, [record, vars, name](CallContext& c, Args a) -> NativeResult {
            (*vars)[display(*a[0])] = plain(a[1]);
            record->variables.emplace_back(display(*a[0]), display(*a[1]));
            if (std::string_view(name) == "pm_global_set" && c.interp().scope)
                c.interp().scope->set_or_push(display(*a[0]), plain(a[1]));
            return Value();
        });
    for (auto name : {"bru_get_var", "get_env_var", "pm_global_get"})
        reg(name, {any}, [vars](CallContext&, Args a) -> NativeResult {
            auto it = vars->find(display(*a[0]));
            return it == vars->end() ? Value() : it->second;
        });
    reg("pm_global_declare", {any}, [](CallContext& c, Args a) -> NativeResult {
        if (c.interp().scope && !c.interp().scope->contains(display(*a[0])))
            c.interp().scope->push(display(*a[0]), Value());
        return Value();
    });
}

namespace {

// Empties every shared cell reachable from the value, through closures'
// captured values, arrays and maps.
void unlink(Value v) {
    std::vector<Value> pending{std::move(v)};
    while (!pending.empty()) {
        Value cur = std::move(pending.back());
        pending.pop_back();
        switch (cur.kind()) {
            case Kind::Shared: {
                Value inner = std::move(cur.cell().value);
                cur.cell().value = Value();
                pending.push_back(std::move(inner));
                break;
            }
            case Kind::Fn:
                for (auto const& c : cur.fn_ptr().curried) pending.push_back(c);
                break;
            case Kind::Array:
                for (auto const& x : cur.items()) pending.push_back(x);
                break;
            case Kind::Map:
                for (auto const& [k, x] : cur.entries().items()) pending.push_back(x);
                break;
            default: break;
        }
    }
}

}  // namespace

StubRuntime::~StubRuntime() {
    for (auto const& entry : scope_.entries()) unlink(entry.value);
}

std::string StubRuntime::run(std::string const& program) {
    auto r = engine_.eval_with_scope(scope_, program);
    if (r) return {};
    auto const& v = r.error().value.deref();
    if (r.error().kind == rhai::ErrorKind::Runtime && v.kind() == Kind::String) return v.text();
    return r.error().to_string();
}

std::string StubRuntime::variable(std::string const& name) const {
    auto const* v = scope_.get(name);
    if (!v) return "<none>";
    auto const& d = v->deref();
    if (d.kind() == Kind::Array || d.kind() == Kind::Map) return inspect(d, 1);
    return display(d);
}

}  // namespace translate_test
