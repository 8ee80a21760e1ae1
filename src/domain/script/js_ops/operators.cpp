/*
 * Carries out JavaScript's operators and conversions on the engine's values. The registered
 * functions serve scripts that call them by name, while js_mixed_operator takes an operator's text
 * and either computes the result or returns false to decline. Arithmetic on converted operands
 * ends in integral_result, so whole results come back as integers instead of floats.
 */
#include "domain/script/js_ops/operators.h"

#include <cmath>
#include <optional>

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

// One operand of these kinds is enough to make js_add join texts. Maps and blobs belong here
// because JavaScript's + turns objects into text; text_kind further down is narrower.
bool string_like(rhai::Kind k) {
    return k == rhai::Kind::String || k == rhai::Kind::Char || k == rhai::Kind::Array ||
           k == rhai::Kind::Blob || k == rhai::Kind::Map;
}

rhai::NativeResult text_result(std::string s) { return Value::string(std::move(s)); }

}  // namespace

Value integral_result(double n) {
    // Below 9e15 a double holds every whole number exactly, so the cast loses nothing. NaN and the
    // infinities fail the first test and never reach the cast. -0 stays a float because an integer
    // can't carry its sign: 6.0 becomes 6, while 2.5 and -0.0 stay as they are.
    if (std::fabs(n) < 9e15 && n == std::trunc(n) && !(n == 0 && std::signbit(n)))
        return Value::integer(static_cast<std::int64_t>(n));
    return Value::floating(n);
}

// The order of the cases matters: two integers are added exactly in 64 bits, then text is looked
// for, and only then are both sides turned into numbers. So 1 + "2" is "12", but true + 1 is 2.
Value js_add(Value const& a, Value const& b) {
    Value const* x = js::read_value(a);
    Value const* y = js::read_value(b);
    if (x && y && x->kind() == rhai::Kind::Int && y->kind() == rhai::Kind::Int) {
        std::int64_t sum = 0;
        if (!__builtin_add_overflow(x->as_int(), y->as_int(), &sum)) return Value::integer(sum);
        // Each side is converted before adding, since the integer sum has just overflowed: the
        // largest 64-bit integer plus 1 gives about 9.22e18.
        return Value::floating(static_cast<double>(x->as_int()) + static_cast<double>(y->as_int()));
    }
    if (string_like(js::read_kind(a)) || string_like(js::read_kind(b)))
        return Value::string(js::to_js_string(a) + js::to_js_string(b));
    return integral_result(js::to_js_number(a) + js::to_js_number(b));
}

namespace {

// What JavaScript turns into a number or a text for an operator; host
// objects and dates keep the operators registered for them.
bool plain_operand(Value const& v) {
    // null is held as a custom value, so Custom is let in for it alone. Maps and blobs land in the
    // default and are refused.
    switch (v.kind()) {
        case rhai::Kind::Int:
        case rhai::Kind::Float:
        case rhai::Kind::Bool:
        case rhai::Kind::Unit:
        case rhai::Kind::String:
        case rhai::Kind::Char:
        case rhai::Kind::Array: return true;
        case rhai::Kind::Custom: return js::is_js_null(v);
        default: return false;
    }
}

bool text_kind(rhai::Kind k) { return k == rhai::Kind::String || k == rhai::Kind::Char; }

// Gives nullopt only for an operator that isn't one of the four orderings, and only on the numeric
// path; the text path takes anything else as ">=". The caller therefore checks the operator first.
std::optional<bool> ordered(std::string_view op, Value const& a, Value const& b) {
    // An array orders by its text, as JavaScript's ToPrimitive gives it.
    bool const ta = text_kind(a.kind()) || a.kind() == rhai::Kind::Array;
    bool const tb = text_kind(b.kind()) || b.kind() == rhai::Kind::Array;
    if (ta && tb) {
        // Compares byte by byte, not by numeric value: an array [10] against "9" compares "10"
        // with "9" and comes out smaller.
        int const c = js::to_js_string(a).compare(js::to_js_string(b));
        if (op == "<") return c < 0;
        if (op == "<=") return c <= 0;
        if (op == ">") return c > 0;
        return c >= 0;
    }
    // Reached when at least one side is neither text nor array, so "10" > 9 compares 10 with 9. If
    // a side becomes NaN all four orderings are false, which is why none may be written as the
    // negation of another.
    double const x = js::to_js_number(a), y = js::to_js_number(b);
    if (op == "<") return x < y;
    if (op == "<=") return x <= y;
    if (op == ">") return x > y;
    if (op == ">=") return x >= y;
    return std::nullopt;
}

}  // namespace

// `out` is written only when the result is true, so a caller can keep its old value after a
// refusal.
bool js_mixed_operator(std::string_view op, Value const& a, Value const* b, Value& out) {
    if (!plain_operand(a) || (b && !plain_operand(*b))) return false;
    if (!b) {
        if (op != "-") return false;
        // Negating happens in floating point, so the integer 0 gives -0 and stays a float, as in
        // JavaScript.
        out = integral_result(-js::to_js_number(a));
        return true;
    }
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        auto const ka = a.kind(), kb = b->kind();
        if ((text_kind(ka) && text_kind(kb)) || (ka == rhai::Kind::Bool && kb == rhai::Kind::Bool))
            return false;
        // The dereference holds because the operator was just checked to be one of the four that
        // `ordered` answers.
        out = Value::boolean(*ordered(op, a, *b));
        return true;
    }
    // With a text or an array, + means joining and is declined here; what remains is numeric, such
    // as true + true giving 2.
    if (op == "+") {
        if (text_kind(a.kind()) || text_kind(b->kind()) || a.kind() == rhai::Kind::Array ||
            b->kind() == rhai::Kind::Array)
            return false;
        out = integral_result(js::to_js_number(a) + js::to_js_number(*b));
        return true;
    }
    // Working in doubles lets division by zero give an infinity or NaN instead of trapping. fmod
    // keeps the sign of the left operand, as JavaScript's % does: -7 % 3 is -1.
    double const x = js::to_js_number(a), y = js::to_js_number(*b);
    if (op == "-")
        out = integral_result(x - y);
    else if (op == "*")
        out = integral_result(x * y);
    else if (op == "/")
        out = integral_result(x / y);
    else if (op == "%")
        out = integral_result(std::fmod(x, y));
    else if (op == "**")
        out = integral_result(std::pow(x, y));
    else
        return false;
    return true;
}

// A value that can't be read counts as not nullish.
bool js_nullish(Value const& value) {
    Value const* v = js::read_value(value);
    return v && (v->is_unit() || js::is_js_null(*v));
}

std::vector<js::Registration> operator_registrations() {
    using namespace js::param;
    // Null is a custom type to the engine, so its equality and printing are registered below. The
    // parameter types already ensure that both operands are null, hence the constant answers.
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
             // Whole results become integers: "42" gives the integer 42, while a text that is no
             // number gives NaN as a float.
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
