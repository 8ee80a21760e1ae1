/*
 * Applies JavaScript's bitwise operators by bringing the operands through js_number and to_int32
 * and then choosing the operation by its text.
 */
#include "domain/script/js/bitwise.h"

#include <cmath>

#include "domain/script/js/number_builtins.h"

namespace domain::script::js {

std::int32_t to_int32(double number) {
    if (!std::isfinite(number)) return 0;
    // The remainder keeps its sign, so the cast goes through a 64-bit integer: -1 becomes
    // 4294967295 and then -1 again, and 4294967297 becomes 1.
    double const wrapped = std::fmod(std::trunc(number), 4294967296.0);
    auto const bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped));
    return static_cast<std::int32_t>(bits);
}

std::optional<rhai::Value> js_bitwise(std::string_view op, rhai::Value const& a, rhai::Value const& b) {
    std::int32_t const x = to_int32(js_number(a));
    std::int32_t const y = to_int32(js_number(b));
    auto const ux = static_cast<std::uint32_t>(x);
    // Only the low five bits count: a shift by 33 shifts by 1.
    auto const shift = static_cast<std::uint32_t>(y) & 31u;
    // 64 bits wide, since -1 >>> 0 is 4294967295.
    std::int64_t out = 0;
    if (op == "&")
        out = x & y;
    else if (op == "|")
        out = x | y;
    else if (op == "^")
        out = x ^ y;
    else if (op == "<<")
        out = static_cast<std::int32_t>(ux << shift);
    else if (op == ">>")
        out = x >> shift;
    else if (op == ">>>")
        out = ux >> shift;
    else
        return std::nullopt;
    return rhai::Value::integer(out);
}

rhai::Value js_bit_not(rhai::Value const& a) { return rhai::Value::integer(~to_int32(js_number(a))); }

}  // namespace domain::script::js
