/*
 * Carries out JavaScript division and remainder, the Number functions and constants, and the Math
 * functions for script values. Arithmetic stays in 64-bit integers where the result is exact and
 * otherwise goes through doubles. Functions and constants are picked by comparing names, with a
 * fallback result for a name that is not listed. Math results pass through one last step that
 * turns whole numbers back into engine integers, whereas the parsing functions return floats.
 */
#include "domain/script/js/number_builtins.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "domain/script/helpers/number_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/value_access.h"
#include "platform/random/random.h"

namespace domain::script::js {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2 to the power 53. Below it a double holds every whole number exactly; above it neighbours start
// to merge.
constexpr double kTwo53 = 9007199254740992.0;

// `out` is written only on success, so callers may read it only after a true result.
bool as_integer(rhai::Value const& v, int64_t& out) {
    rhai::Value const* r = read_value(v);
    if (!r || r->kind() != rhai::Kind::Int) return false;
    out = r->as_int();
    return true;
}

bool number_argument(rhai::Value const& v, double& out) {
    rhai::Value const* r = read_value(v);
    if (!r || !is_number_kind(r->kind())) return false;
    out = number_of(*r);
    return true;
}

// 4.0 becomes the integer 4, while 2.5, NaN, the infinities and anything from 2^53 up stay floats.
// The range test has to come before the cast, which is undefined for a double that does not fit.
rhai::Value integral_or_float(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < kTwo53)
        return rhai::Value::integer(static_cast<int64_t>(d));
    return rhai::Value::floating(d);
}

int32_t clamp_int32(double d) {
    if (std::isnan(d)) return 0;
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(d);
}

double random_unit() {
    std::array<uint8_t, 8> bytes{};
    if (!platform::random::fill_random(bytes)) return 0;
    uint64_t n = 0;
    for (uint8_t b : bytes) n = (n << 8) | b;
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly. Scaling by 2^-53
    // gives at least 0 and at most 1 - 2^-53, so the result never rounds up to 1.
    return static_cast<double>(n >> 11) * 0x1p-53;
}

// `known` tells an unlisted name from a listed function whose result is NaN, such as sqrt of -1.
double unary(std::string const& name, double x, bool& known) {
    known = true;
    if (name == "abs") return std::fabs(x);
    if (name == "cos") return std::cos(x);
    if (name == "sin") return std::sin(x);
    if (name == "tan") return std::tan(x);
    if (name == "exp") return std::exp(x);
    if (name == "log") return std::log(x);
    if (name == "acos") return std::acos(x);
    if (name == "asin") return std::asin(x);
    if (name == "atan") return std::atan(x);
    if (name == "cbrt") return std::cbrt(x);
    if (name == "ceil") return std::ceil(x);
    if (name == "cosh") return std::cosh(x);
    if (name == "sinh") return std::sinh(x);
    if (name == "tanh") return std::tanh(x);
    if (name == "sqrt") return std::sqrt(x);
    if (name == "log2") return std::log2(x);
    if (name == "log10") return std::log10(x);
    if (name == "log1p") return std::log1p(x);
    if (name == "expm1") return std::expm1(x);
    if (name == "floor") return std::floor(x);
    if (name == "trunc") return std::trunc(x);
    if (name == "acosh") return std::acosh(x);
    if (name == "asinh") return std::asinh(x);
    if (name == "atanh") return std::atanh(x);
    if (name == "fround") return static_cast<double>(static_cast<float>(x));
    // NaN and both zeros are returned as they are, which keeps the sign of a negative zero.
    if (name == "sign") return std::isnan(x) || x == 0 ? x : (x < 0 ? -1.0 : 1.0);
    if (name == "round") {
        // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. std::round would
        // give -3 for the latter, as it rounds halves away from zero.
        double r = std::floor(x + 0.5);
        return r == 0 && x < 0 ? -0.0 : r;
    }
    if (name == "clz32") {
        uint32_t n = std::isnan(x) || x <= 0 ? 0 : x >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(x);
        // countl_zero is defined for 0 too and gives 32; for 1 it gives 31.
        return static_cast<double>(std::countl_zero(n));
    }
    known = false;
    return kNaN;
}

}  // namespace

rhai::Value js_div(rhai::Value const& a, rhai::Value const& b) {
    int64_t x, y;
    // 6 / 3 gives the integer 2; 7 / 2 leaves a remainder and falls through to the float 3.5. The
    // tests for a zero divisor and for the minimum divided by -1 must stand before x % y, since
    // both make that expression undefined. A zero divisor is left to floating division, which
    // yields an infinity or NaN.
    if (as_integer(a, x) && as_integer(b, y) && y != 0 && !(x == INT64_MIN && y == -1) && x % y == 0)
        return rhai::Value::integer(x / y);
    return rhai::Value::floating(helpers::value_to_number(a) / helpers::value_to_number(b));
}

rhai::Value js_mod(rhai::Value const& a, rhai::Value const& b) {
    int64_t x, y;
    // Any integer divided by -1 leaves 0, and answering that directly avoids the undefined
    // INT64_MIN % -1. The result takes the sign of the dividend, so -7 % 3 is -1; fmod below
    // follows the same rule.
    if (as_integer(a, x) && as_integer(b, y) && y != 0) return rhai::Value::integer(y == -1 ? 0 : x % y);
    return rhai::Value::floating(std::fmod(helpers::value_to_number(a), helpers::value_to_number(b)));
}

double js_number(rhai::Value const& value) { return helpers::value_to_number(value); }

double js_parse_int(rhai::Value const& value, rhai::Value const& radix) {
    return helpers::parse_int_text(plain_or_joined_text(value), radix);
}

rhai::Value js_number_static(std::string const& name, std::vector<rhai::Value> const& args) {
    // These tests never convert: only numbers pass them.
    double x = kNaN;
    bool number = !args.empty() && number_argument(args[0], x);
    bool integral = number && std::isfinite(x) && x == std::trunc(x);
    if (name == "isNaN") return rhai::Value::boolean(number && std::isnan(x));
    if (name == "isFinite") return rhai::Value::boolean(number && std::isfinite(x));
    if (name == "isInteger") return rhai::Value::boolean(integral);
    // The limit is 2^53 - 1, because 2^53 + 1 has no double of its own and rounds to 2^53, which
    // would make 2^53 ambiguous.
    if (name == "isSafeInteger") return rhai::Value::boolean(integral && std::fabs(x) <= kTwo53 - 1);
    if (name == "parseInt") {
        if (args.empty()) return rhai::Value::floating(kNaN);
        return rhai::Value::floating(js_parse_int(args[0], args.size() > 1 ? args[1] : rhai::Value()));
    }
    if (name == "parseFloat") {
        if (args.empty()) return rhai::Value::floating(kNaN);
        return rhai::Value::floating(helpers::parse_float_text(plain_or_joined_text(args[0])));
    }
    return rhai::Value();
}

double js_number_constant(std::string const& name) {
    if (name == "EPSILON") return std::numeric_limits<double>::epsilon();
    if (name == "MAX_VALUE") return std::numeric_limits<double>::max();
    // denorm_min is the smallest positive double, about 5e-324; numeric_limits::min would be the
    // smallest normal one, about 2.2e-308.
    if (name == "MIN_VALUE") return std::numeric_limits<double>::denorm_min();
    if (name == "MAX_SAFE_INTEGER") return kTwo53 - 1;
    if (name == "MIN_SAFE_INTEGER") return -(kTwo53 - 1);
    if (name == "POSITIVE_INFINITY") return kInf;
    if (name == "NEGATIVE_INFINITY") return -kInf;
    return kNaN;
}

double js_math_constant(std::string const& name) {
    if (name == "E") return std::numbers::e;
    if (name == "PI") return std::numbers::pi;
    if (name == "LN2") return std::numbers::ln2;
    if (name == "LN10") return std::numbers::ln10;
    if (name == "LOG2E") return std::numbers::log2e;
    if (name == "LOG10E") return std::numbers::log10e;
    if (name == "SQRT2") return std::numbers::sqrt2;
    // 1/√2 equals √2/2, so it is derived from the library constant.
    if (name == "SQRT1_2") return std::numbers::sqrt2 / 2;
    return kNaN;
}

rhai::Value js_math(std::string const& name, std::vector<rhai::Value> const& args) {
    if (name == "random") return rhai::Value::floating(random_unit());
    std::vector<double> xs;
    xs.reserve(args.size());
    // Unlike the Number tests above, Math converts its arguments, and it converts all of them
    // before the name is looked at, apart from "random".
    for (auto const& a : args) xs.push_back(helpers::value_to_number(a));
    // A missing argument counts as NaN, which then carries through functions such as abs or atan2.
    double x = xs.empty() ? kNaN : xs[0];
    double y = xs.size() < 2 ? kNaN : xs[1];
    double result = kNaN;
    if (name == "pow") {
        result = std::pow(x, y);
    } else if (name == "atan2") {
        result = std::atan2(x, y);
    } else if (name == "max" || name == "min") {
        bool max = name == "max";
        // Starting from the opposite infinity lets the first number win, and makes max without
        // arguments -Infinity and min Infinity.
        result = max ? -kInf : kInf;
        for (double v : xs) {
            // NaN needs its own test: comparisons with it are false, so std::max and std::min
            // would keep the old result and lose it.
            if (std::isnan(v)) {
                result = kNaN;
                break;
            }
            result = max ? std::max(result, v) : std::min(result, v);
        }
    } else if (name == "hypot") {
        result = 0;
        // Folds pairwise: 3, 4, 12 goes from 0 to 3, to 5, to 13. Without arguments the result
        // stays 0.
        for (double v : xs) result = std::hypot(result, v);
    } else if (name == "imul") {
        // Multiplies as unsigned, where overflow wraps modulo 2^32, as signed overflow would be
        // undefined. 2147483647 times 2 gives 4294967294, which the cast back to signed turns into
        // -2.
        uint32_t product = static_cast<uint32_t>(clamp_int32(x)) * static_cast<uint32_t>(clamp_int32(y));
        result = static_cast<double>(static_cast<int32_t>(product));
    } else {
        bool known = false;
        result = unary(name, x, known);
    }
    return integral_or_float(result);
}

}  // namespace domain::script::js
