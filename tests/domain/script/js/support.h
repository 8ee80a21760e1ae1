// Builders for script values in the value-model tests, and an engine whose
// native probe hands a test its call context.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/script/js/null.h"
#include "domain/script/postman/host_object.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/format.h"
#include "platform/rhai/value.h"

namespace js_test {

namespace rhai = platform::rhai;
using rhai::Value;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline Value str(std::string s) { return Value::string(std::move(s)); }
inline Value num(int64_t i) { return Value::integer(i); }
inline Value flt(double d) { return Value::floating(d); }
inline Value boolean(bool b) { return Value::boolean(b); }
inline Value undef() { return Value(); }
inline Value null() { return domain::script::js::js_null(); }
inline Value arr(std::vector<Value> items = {}) { return Value::array(std::move(items)); }
inline Value obj(std::initializer_list<std::pair<char const*, Value>> entries = {}) {
    rhai::Map m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return Value::map(std::move(m));
}
inline Value cell(Value v) { return Value::shared(std::move(v)); }
inline Value fn(std::string name, std::vector<Value> curried = {}) {
    return Value::fn(std::move(name), std::move(curried));
}

// `depth` arrays, each holding the next, the innermost holding `leaf`.
inline Value nested_arrays(size_t depth, Value leaf = Value::integer(1)) {
    Value v = std::move(leaf);
    for (size_t i = 0; i < depth; ++i) v = Value::array({std::move(v)});
    return v;
}

// A shared cell whose array holds the cell itself; `release` breaks the
// cycle so the test leaks nothing.
struct SelfHolding {
    Value cell = Value::shared(Value::array());
    SelfHolding() { cell.cell().value.items().push_back(cell); }
    ~SelfHolding() { cell.cell().value = Value(); }
};

// Same, through a map member "self".
struct SelfHoldingMap {
    Value cell = Value::shared(Value::map());
    SelfHoldingMap() {
        cell.cell().value.entries().set("a", Value::integer(1));
        cell.cell().value.entries().set("self", cell);
    }
    ~SelfHoldingMap() { cell.cell().value = Value(); }
};

// Runs `body` with the call context of a native function called from a
// script of `engine`; script functions defined in `script` are callable.
inline rhai::NativeResult with_context(rhai::Engine& engine, std::string const& script,
                                       std::function<rhai::NativeResult(rhai::CallContext&)> body) {
    engine.register_fn("__probe", {},
                       [&body](rhai::CallContext& ctx, std::span<Value* const>) { return body(ctx); });
    return engine.eval(script + "\n__probe()");
}

// A host object whose answers a test sets.
struct TestHost : domain::script::postman::HostObject {
    std::string name = "Thing";
    std::optional<std::string> display;
    Value json = Value::map();
    bool callable = false;
    std::optional<domain::script::postman::InspectionForm> form;
    std::optional<std::vector<Value>> array;
    std::vector<std::string> key_list;
    // Answers of call_method by name; other names have no such method.
    std::vector<std::pair<std::string, Value>> methods;
    std::optional<Value> constructed;

    std::string_view type_name() const override { return name; }
    Value to_json() const override { return json; }
    platform::expected<std::string, rhai::EvalError> to_display() const override {
        if (display) return *display;
        return HostObject::to_display();
    }
    bool is_callable() const override { return callable; }
    std::optional<domain::script::postman::InspectionForm> inspection_form() const override { return form; }
    std::optional<std::vector<Value>> as_array() const override { return array; }
    std::vector<std::string> keys() const override { return key_list; }
    std::optional<rhai::NativeResult> call_method(rhai::CallContext&,
                                                  domain::script::postman::HostHandle const&,
                                                  std::string_view method, std::vector<Value> args) override {
        for (auto const& [m, answer] : methods)
            if (m == method) return rhai::NativeResult(Value::array({answer, Value::array(std::move(args))}));
        return std::nullopt;
    }
    rhai::NativeResult call(rhai::CallContext& ctx, std::vector<Value> args) override {
        if (!callable) return HostObject::call(ctx, std::move(args));
        return Value::array(std::move(args));
    }
    std::optional<rhai::NativeResult> construct(rhai::CallContext&, std::vector<Value>) override {
        if (!constructed) return std::nullopt;
        return rhai::NativeResult(*constructed);
    }
};

inline Value host_value(std::shared_ptr<TestHost> host) {
    return domain::script::postman::pm_object_value(std::move(host));
}
template <class F>
Value make_host(F&& setup) {
    auto h = std::make_shared<TestHost>();
    setup(*h);
    return host_value(std::move(h));
}

inline bool same_number(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace js_test
