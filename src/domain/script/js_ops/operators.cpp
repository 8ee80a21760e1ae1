#include "domain/script/js_ops/operators.h"

#include <cmath>

#include "domain/script/js/equality.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

bool string_like(rhai::Kind k) {
    return k == rhai::Kind::String || k == rhai::Kind::Char || k == rhai::Kind::Array ||
           k == rhai::Kind::Blob || k == rhai::Kind::Map;
}

rhai::NativeResult text_result(std::string s) { return Value::string(std::move(s)); }

}  // namespace

Value integral_result(double n) {
    if (std::fabs(n) < 9e15 && n == std::trunc(n) && !(n == 0 && std::signbit(n)))
        return Value::integer(static_cast<std::int64_t>(n));
    return Value::floating(n);
}

Value js_add(Value const& a, Value const& b) {
    Value const* x = js::read_value(a);
    Value const* y = js::read_value(b);
    if (x && y && x->kind() == rhai::Kind::Int && y->kind() == rhai::Kind::Int) {
        std::int64_t sum = 0;
        if (!__builtin_add_overflow(x->as_int(), y->as_int(), &sum)) return Value::integer(sum);
        return Value::floating(static_cast<double>(x->as_int()) + static_cast<double>(y->as_int()));
    }
    if (string_like(js::read_kind(a)) || string_like(js::read_kind(b)))
        return Value::string(js::to_js_string(a) + js::to_js_string(b));
    return integral_result(js::to_js_number(a) + js::to_js_number(b));
}

bool js_nullish(Value const& value) {
    Value const* v = js::read_value(value);
    return v && (v->is_unit() || js::is_js_null(*v));
}

std::vector<js::Registration> operator_registrations() {
    using namespace js::param;
    auto null_type = [] { return rhai::ParamType::custom_type(js::kJsNullTypeName); };
    auto null_text = [](CallContext&, Args) -> rhai::NativeResult { return text_result("null"); };
    return {
        {"js_null", {}, false, false, [](CallContext&, Args) -> rhai::NativeResult { return js::js_null(); }},
        {"js_strict_eq",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js::js_strict_equals(js::arg::any(a, 0), js::arg::any(a, 1)));
         }},
        {"js_loose_eq",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js::js_loose_equals(js::arg::any(a, 0), js::arg::any(a, 1)));
         }},
        {"js_add",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_add(js::arg::any(a, 0), js::arg::any(a, 1));
         }},
        {"js_truthy",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js::is_js_truthy(js::arg::any(a, 0)));
         }},
        {"js_nullish",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js_nullish(js::arg::any(a, 0)));
         }},
        {"js_str",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_result(js::to_js_string(js::arg::any(a, 0)));
         }},
        {"js_to_number",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return integral_result(js::to_js_number(js::arg::any(a, 0)));
         }},
        {"js_type_of",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_result(std::string(js::type_of(js::arg::any(a, 0))));
         }},
        {"==",
         {null_type(), null_type()},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult { return Value::boolean(true); }},
        {"!=",
         {null_type(), null_type()},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult { return Value::boolean(false); }},
        {"to_string", {null_type()}, true, false, null_text},
        {"to_debug", {null_type()}, true, false, null_text},
    };
}

}  // namespace domain::script::js_ops
