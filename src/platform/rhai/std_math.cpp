// The standard package for numbers: arithmetic functions, parsing and math.
// Math functions take floats only; integer functions are checked.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"
#include "platform/rhai/std_math_parse.h"
#include "platform/rhai/std_register.h"

namespace platform::rhai {

namespace {

using coll::Args;
using reg::add;
using reg::add_with_property;
using reg::params;

// Gives scripts integer and float functions, number parsing, and max and min over numbers, strings
// and characters. Functions are registered by name and argument kinds, so one name such as "abs"
// can have an integer and a float version, and the lambdas read their arguments as the kind they
// were registered for. Failures are returned as arithmetic errors and not thrown. Similar float
// functions sit in tables of name and function pointer, and a loop registers one wrapper for each
// row.
constexpr Kind kInteger = Kind::Int;
constexpr Kind kFloat = Kind::Float;

int64_t math_int_arg(Args a, size_t i) { return a[i]->deref().as_int(); }
double float_arg(Args a, size_t i) { return a[i]->deref().as_float(); }
// An int or float argument as a float.
double number_arg(Args a, size_t i) {
    // Lets one lambda serve mixed pairs. Integers beyond 2^53 may round on the way:
    // 9007199254740993 becomes 9007199254740992.0.
    Value const& v = a[i]->deref();
    return v.kind() == Kind::Int ? static_cast<double>(v.as_int()) : v.as_float();
}

NativeResult arithmetic_error(std::string text) {
    return platform::unexpected(make_error(ErrorKind::Arithmetic, std::move(text)));
}

void register_integer(Engine& e) {
    add(e, "abs", {kInteger}, [](CallContext&, Args a) -> NativeResult {
        int64_t x = math_int_arg(a, 0);
        // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so negating it would
        // overflow, which is undefined in C++.
        if (x == INT64_MIN) return arithmetic_error("Negation overflow: -" + std::to_string(x));
        return Value::integer(x < 0 ? -x : x);
    });
    add(e, "sign", {kInteger}, [](CallContext&, Args a) -> NativeResult {
        int64_t x = math_int_arg(a, 0);
        return Value::integer(x < 0 ? -1 : x > 0 ? 1 : 0);
    });
    add_with_property(e, "is_zero", kInteger, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(math_int_arg(a, 0) == 0);
    });
    add_with_property(e, "is_odd", kInteger, [](CallContext&, Args a) -> NativeResult {
        // The remainder takes the sign of the dividend, -3 % 2 being -1, so the test is against
        // zero and not against 1.
        return Value::boolean(math_int_arg(a, 0) % 2 != 0);
    });
    add_with_property(e, "is_even", kInteger, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(math_int_arg(a, 0) % 2 == 0);
    });
    // Returns the integer unchanged, so the call is also valid on a value that needs no
    // conversion.
    add(e, "to_int", {kInteger},
        [](CallContext&, Args a) -> NativeResult { return Value::integer(math_int_arg(a, 0)); });
    add(e, "to_int", {Kind::Char}, [](CallContext&, Args a) -> NativeResult {
        // Gives the numeric code of the character: 'A' becomes 65.
        return Value::integer(static_cast<int64_t>(a[0]->deref().as_char()));
    });
    struct Radix {
        char const* name;
        unsigned radix;
    };
    for (Radix r : {Radix{"to_hex", 16}, Radix{"to_octal", 8}, Radix{"to_binary", 2}}) {
        // Copied to a local that the lambda captures by value, so the registered function does not
        // depend on the loop variable.
        unsigned radix = r.radix;
        add(e, r.name, {kInteger}, [radix](CallContext&, Args a) -> NativeResult {
            return Value::string(math_text::to_radix(math_int_arg(a, 0), radix));
        });
    }
}

NativeResult parse_int(std::string const& text, int64_t radix) {
    // Has to come before the cast below, which would turn -1 into a huge unsigned radix. The upper
    // bound of 36 matches ten digits plus 26 letters.
    if (radix < 2 || radix > 36) return arithmetic_error("Invalid radix: '" + std::to_string(radix) + "'");
    auto r = math_text::parse_int(text, static_cast<unsigned>(radix));
    // The message joins the full input text with the parser's own reason, so a script can report
    // both.
    if (!r) return arithmetic_error("Error parsing integer number '" + text + "': " + r.error());
    return Value::integer(*r);
}

void register_parsing(Engine& e) {
    add(e, "parse_int", {Kind::String},
        [](CallContext&, Args a) -> NativeResult { return parse_int(a[0]->deref().text(), 10); });
    add(e, "parse_int", {Kind::String, kInteger}, [](CallContext&, Args a) -> NativeResult {
        return parse_int(a[0]->deref().text(), math_int_arg(a, 1));
    });
    add(e, "parse_float", {Kind::String}, [](CallContext&, Args a) -> NativeResult {
        std::string const& text = a[0]->deref().text();
        auto r = math_text::parse_float(text);
        if (!r) return arithmetic_error("Error parsing floating-point number '" + text + "': " + r.error());
        return Value::floating(*r);
    });
}

// max/min: ties give the first argument.
void register_max_min(Engine& e) {
    add(e, "max", {kInteger, kInteger}, [](CallContext&, Args a) -> NativeResult {
        return Value::integer(math_int_arg(a, 0) >= math_int_arg(a, 1) ? math_int_arg(a, 0)
                                                                       : math_int_arg(a, 1));
    });
    add(e, "min", {kInteger, kInteger}, [](CallContext&, Args a) -> NativeResult {
        return Value::integer(math_int_arg(a, 0) <= math_int_arg(a, 1) ? math_int_arg(a, 0)
                                                                       : math_int_arg(a, 1));
    });
    // A pair of integers is left out because the versions above compare it exactly. Mixed pairs
    // give a float even when the integer wins: the max of 2 and 1.5 is 2.0.
    for (auto [x, y] :
         {std::pair{kFloat, kFloat}, std::pair{kInteger, kFloat}, std::pair{kFloat, kInteger}}) {
        add(e, "max", {x, y}, [](CallContext&, Args a) -> NativeResult {
            double p = number_arg(a, 0), q = number_arg(a, 1);
            // A comparison with NaN is false, so the second argument is returned: NaN and 1.0 give
            // 1.0, while 1.0 and NaN give NaN. The min below follows the same rule.
            return Value::floating(p >= q ? p : q);
        });
        add(e, "min", {x, y}, [](CallContext&, Args a) -> NativeResult {
            double p = number_arg(a, 0), q = number_arg(a, 1);
            return Value::floating(p <= q ? p : q);
        });
    }
    add(e, "max", {Kind::String, Kind::String}, [](CallContext&, Args a) -> NativeResult {
        // Strings compare byte by byte, not by numeric value or alphabet: the max of "10" and "9"
        // is "9", and "Z" sorts before "a".
        return a[0]->deref().text() >= a[1]->deref().text() ? a[0]->deref() : a[1]->deref();
    });
    add(e, "min", {Kind::String, Kind::String}, [](CallContext&, Args a) -> NativeResult {
        return a[0]->deref().text() <= a[1]->deref().text() ? a[0]->deref() : a[1]->deref();
    });
    add(e, "max", {Kind::Char, Kind::Char}, [](CallContext&, Args a) -> NativeResult {
        // Characters compare by numeric code, so the max of 'Z' and 'a' is 'a'.
        return a[0]->deref().as_char() >= a[1]->deref().as_char() ? a[0]->deref() : a[1]->deref();
    });
    add(e, "min", {Kind::Char, Kind::Char}, [](CallContext&, Args a) -> NativeResult {
        return a[0]->deref().as_char() <= a[1]->deref().as_char() ? a[0]->deref() : a[1]->deref();
    });
}

void register_float(Engine& e) {
    add(e, "abs", {kFloat},
        [](CallContext&, Args a) -> NativeResult { return Value::floating(std::fabs(float_arg(a, 0))); });
    add(e, "sign", {kFloat}, [](CallContext&, Args a) -> NativeResult {
        double x = float_arg(a, 0);
        // NaN fails both comparisons below and would otherwise come out as 0.
        if (std::isnan(x)) return arithmetic_error("Sign of NaN is undefined");
        // The sign of a float is an integer, and -0.0 gives 0 because it is neither below nor
        // above zero.
        return Value::integer(x < 0 ? -1 : x > 0 ? 1 : 0);
    });
    add_with_property(e, "is_zero", kFloat, [](CallContext&, Args a) -> NativeResult {
        // True for -0.0 as well, which compares equal to 0.0; NaN gives false.
        return Value::boolean(float_arg(a, 0) == 0.0);
    });
    add(e, "to_float", {kFloat},
        [](CallContext&, Args a) -> NativeResult { return Value::floating(float_arg(a, 0)); });

    using Unary = double (*)(double);
    // Holds plain function pointers. Captureless lambdas convert to them, and their double
    // parameter settles which overload of the std function is meant.
    struct Fn1 {
        char const* name;
        Unary f;
    };
    // "ln" is the natural logarithm and "log" with one argument is base 10. Input outside a
    // function's domain is not turned into a script error; the square root of -1.0 is NaN.
    static constexpr Fn1 kUnary[] = {
        {"sin", [](double x) { return std::sin(x); }},
        {"cos", [](double x) { return std::cos(x); }},
        {"tan", [](double x) { return std::tan(x); }},
        {"sinh", [](double x) { return std::sinh(x); }},
        {"cosh", [](double x) { return std::cosh(x); }},
        {"tanh", [](double x) { return std::tanh(x); }},
        {"asin", [](double x) { return std::asin(x); }},
        {"acos", [](double x) { return std::acos(x); }},
        {"atan", [](double x) { return std::atan(x); }},
        {"asinh", [](double x) { return std::asinh(x); }},
        {"acosh", [](double x) { return std::acosh(x); }},
        {"atanh", [](double x) { return std::atanh(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
        {"exp", [](double x) { return std::exp(x); }},
        {"ln", [](double x) { return std::log(x); }},
        {"log", [](double x) { return std::log10(x); }},
        {"to_degrees", [](double x) { return x * (180.0 / std::numbers::pi); }},
        {"to_radians", [](double x) { return x * (std::numbers::pi / 180.0); }},
    };
    for (Fn1 const& f : kUnary) {
        // The closure keeps the pointer itself and no reference to the table row.
        Unary fn = f.f;
        add(e, f.name, {kFloat},
            [fn](CallContext&, Args a) -> NativeResult { return Value::floating(fn(float_arg(a, 0))); });
    }
    // Rounding always gives a float.
    static constexpr Fn1 kRounding[] = {
        {"floor", [](double x) { return std::floor(x); }},
        {"ceiling", [](double x) { return std::ceil(x); }},
        {"round", [](double x) { return std::round(x); }},
        {"int", [](double x) { return std::trunc(x); }},
        {"fraction", [](double x) { return x - std::trunc(x); }},
    };
    // Halves round away from zero, so 2.5 gives 3.0 and -2.5 gives -3.0. "int" cuts toward zero,
    // and "fraction" keeps the sign: -1.75 gives -1.0 and -0.75.
    for (Fn1 const& f : kRounding) {
        Unary fn = f.f;
        add_with_property(e, f.name, kFloat, [fn](CallContext&, Args a) -> NativeResult {
            return Value::floating(fn(float_arg(a, 0)));
        });
    }
    using Test = bool (*)(double);
    struct FnTest {
        char const* name;
        Test f;
    };
    static constexpr FnTest kTests[] = {
        {"is_nan", [](double x) { return std::isnan(x); }},
        {"is_finite", [](double x) { return std::isfinite(x); }},
        {"is_infinite", [](double x) { return std::isinf(x); }},
    };
    // These have their own table and loop because they return a boolean and not a float.
    for (FnTest const& f : kTests) {
        Test fn = f.f;
        add_with_property(e, f.name, kFloat, [fn](CallContext&, Args a) -> NativeResult {
            return Value::boolean(fn(float_arg(a, 0)));
        });
    }
    add(e, "atan", {kFloat, kFloat}, [](CallContext&, Args a) -> NativeResult {
        // The first argument is y and the second x. Both signs count in choosing the quadrant: 1.0
        // and -1.0 give about 2.356, where the atan of their quotient would give about -0.785.
        return Value::floating(std::atan2(float_arg(a, 0), float_arg(a, 1)));
    });
    add(e, "hypot", {kFloat, kFloat}, [](CallContext&, Args a) -> NativeResult {
        // hypot avoids overflow in the intermediate squares, which the square root of x*x + y*y
        // would not for large inputs.
        return Value::floating(std::hypot(float_arg(a, 0), float_arg(a, 1)));
    });
    add(e, "log", {kFloat, kFloat}, [](CallContext&, Args a) -> NativeResult {
        // The second argument is the base, applied by dividing natural logarithms: 8.0 with base
        // 2.0 gives about 3. Both steps round, so the last digits may differ from the exact
        // result.
        return Value::floating(std::log(float_arg(a, 0)) / std::log(float_arg(a, 1)));
    });
    // Constants are functions without parameters, so a script gets the number by calling PI().
    add(e, "PI", {}, [](CallContext&, Args) -> NativeResult { return Value::floating(std::numbers::pi); });
    add(e, "E", {}, [](CallContext&, Args) -> NativeResult { return Value::floating(std::numbers::e); });
}

}  // namespace

// The groups share names such as "abs", "sign" and "is_zero"; their argument kinds differ, which
// keeps the versions apart.
void register_math_package(Engine& e) {
    register_integer(e);
    register_parsing(e);
    register_max_min(e);
    register_float(e);
}

}  // namespace platform::rhai
