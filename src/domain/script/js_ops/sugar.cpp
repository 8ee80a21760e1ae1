/*
 * Builds the table of native functions through which scripts reach the number, text, array, date
 * and once helpers. Each row pairs a script name and parameter types with a small lambda that
 * unpacks its arguments and hands them to a helper here, to format_time or to js_extras. Names
 * such as format and camelize occur in several rows that differ in their parameter types. The
 * helpers keep no state of their own; the state of a once wrapper travels inside the function
 * pointer that is returned. Date arithmetic goes through double and is brought back to 64 bits by
 * saturate, so out-of-range results stop at the integer limits.
 */
#include "domain/script/js_ops/sugar.h"

#include <cmath>
#include <limits>

#include "domain/script/js/equality.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/js_extras.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// The digit separators are only for reading: 24 * 60 * 60 * 1000 milliseconds, kept as a double
// because days_from multiplies in floating point.
constexpr double kDayMs = 86'400'000.0;

// A number value as a double, NaN for everything else (a cell being written too).
double number_or_nan(Value const& value) {
    Value const* v = js::read_value(value);
    if (!v || !js::is_number_kind(v->kind())) return std::numeric_limits<double>::quiet_NaN();
    return js::number_of(*v);
}

// Converts to a 64-bit integer, dropping the fraction toward zero. Casting NaN or an out-of-range
// double is undefined behaviour in C++, so those cases are answered before the cast.
std::int64_t saturate(double d) {
    if (std::isnan(d)) return 0;
    // The literal is not representable as a double and rounds up to 2^63, one above the largest
    // integer. The test therefore has to be >=, as 2^63 itself must not reach the cast.
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Writes lower-case digits without prefix or padding, lowest digit first, each inserted at the
// front: 255 gives f, then ff. A negative number appears as its two's complement, so -1 becomes
// sixteen f digits.
std::string hex_text(std::int64_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    auto u = static_cast<std::uint64_t>(n);
    std::string out;
    // The body runs before the test so that zero still yields the single digit 0.
    do {
        out.insert(out.begin(), kDigits[u & 15]);
        u >>= 4;
    } while (u);
    return out;
}

rhai::NativeResult string_result(std::string s) { return Value::string(std::move(s)); }

bool contains_deep_equal(std::vector<Value> const& items, Value const& value) {
    for (auto const& item : items)
        if (js::js_deep_equals(item, value)) return true;
    return false;
}

}  // namespace

std::string ordinalize(std::int64_t n) {
    // The magnitude is taken in unsigned arithmetic because negating the smallest 64-bit integer
    // as a signed value would overflow.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char const* suffix = "th";
    // Numbers ending in 11, 12 or 13 keep th whatever their last digit: 111 % 100 is 11, giving
    // 111th, while 21 goes on to the switch and gives 21st. The sign plays no part, so -1 gives
    // -1st.
    if (m % 100 < 11 || m % 100 > 13) {
        switch (m % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(n) + suffix;
}

std::int64_t days_from(std::int64_t days, Value const& time, int sign) {
    // NaN passes through the addition and becomes 0 in saturate. With days 2, time 1000 and sign
    // -1 the result is 1000 - 172800000 = -172799000.
    return saturate(number_or_nan(time) + sign * static_cast<double>(days) * kDayMs);
}

std::string shift_text(std::string_view text, std::int64_t n) {
    // Keeping the low 16 bits makes a negative n work as a backward shift: -1 becomes 0xFFFF, and
    // adding that to b (0x62) wraps to 0x61, which is a.
    auto k = static_cast<char16_t>(static_cast<std::uint64_t>(n) & 0xFFFF);
    std::u16string units = js::to_utf16(text);
    // The sum is computed as int and cut back to 16 bits, so it wraps at 65536. A character
    // outside the basic plane is two units, and each is shifted separately.
    for (auto& u : units) u = static_cast<char16_t>(u + k);
    return js::from_utf16(units);
}

Value average(std::vector<Value> const& items) {
    // Answered before the division, which would otherwise have a zero count as its divisor.
    if (items.empty()) return Value::floating(std::numeric_limits<double>::quiet_NaN());
    // Minus zero is the neutral start for floating-point addition: adding it leaves the first
    // element exactly as it is.
    double sum = -0.0;
    // One element that is no number turns the sum into NaN, and no later element can bring it
    // back.
    for (auto const& item : items) sum += number_or_nan(item);
    double mean = sum / static_cast<double>(items.size());
    // NaN fails the first comparison and infinity the second, so both leave as floats. The limit
    // lies below 2^53, where each whole double is exact. For example 1, 2 and 3 give the integer
    // 2, while 1 and 2 give the float 1.5.
    if (mean == std::trunc(mean) && std::fabs(mean) < 9e15)
        return Value::integer(static_cast<std::int64_t>(mean));
    return Value::floating(mean);
}

Value once(Value const& f) {
    rhai::Map state;
    state.set("fn", f);
    state.set("done", Value::boolean(false));
    // The state map is bound as the first argument of the pointer, wrapped as a shared value
    // rather than a plain map. The name given here must match the rows added at the end of
    // sugar_registrations.
    return Value::fn("sugar_once_call", {Value::shared(Value::map(std::move(state)))});
}

std::vector<js::Registration> sugar_registrations() {
    using namespace js::param;
    auto floating = [] { return of(rhai::Kind::Float); };
    // Rows capture this lambda by copy, since they are returned and outlive the function; a
    // reference to the local would dangle.
    auto grouped = [](double x) { return string_result(js_extras::format_number_grouped(x)); };
    std::vector<js::Registration> rows = {
        {"isEven",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Testing the lowest bit also suits negative numbers: -3 & 1 is 1, whereas -3 % 2
             // would be -1.
             return Value::boolean((js::arg::integer(a, 0) & 1) == 0);
         }},
        {"isOdd",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean((js::arg::integer(a, 0) & 1) != 0);
         }},
        {"hex",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(hex_text(js::arg::integer(a, 0)));
         }},
        {"ordinalize",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(ordinalize(js::arg::integer(a, 0)));
         }},
        {"format",
         {integer()},
         false,
         false,
         [grouped](CallContext&, Args a) -> rhai::NativeResult {
             // The integer shares the float formatter, so beyond 2^53 the digits are those of the
             // nearest double.
             return grouped(static_cast<double>(js::arg::integer(a, 0)));
         }},
        {"format",
         {floating()},
         false,
         false,
         [grouped](CallContext&, Args a) -> rhai::NativeResult { return grouped(js::arg::floating(a, 0)); }},
        {"format",
         {integer(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(format_time(js::arg::integer(a, 0), js::arg::text(a, 1)));
         }},
        {"daysAfter",
         {integer(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::integer(days_from(js::arg::integer(a, 0), js::arg::any(a, 1), 1));
         }},
        {"daysBefore",
         {integer(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::integer(days_from(js::arg::integer(a, 0), js::arg::any(a, 1), -1));
         }},
        {"has",
         {text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // A byte-wise, case-sensitive search; an empty second text is found at position 0 and
             // gives true.
             return Value::boolean(js::arg::text(a, 0).find(js::arg::text(a, 1)) != std::string::npos);
         }},
        {"shift",
         {text(), integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(shift_text(js::arg::text(a, 0), js::arg::integer(a, 1)));
         }},
        {"camelize",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(js_extras::camelize(js::arg::text(a, 0), true));
         }},
        {"camelize",
         {text(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(js_extras::camelize(js::arg::text(a, 0), js::arg::boolean(a, 1)));
         }},
        {"spacify",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Starts from the same separated words as underscore and then changes each underscore
             // to a space.
             std::string words = js_extras::separate_words(js::arg::text(a, 0));
             for (char& c : words)
                 if (c == '_') c = ' ';
             return string_result(std::move(words));
         }},
        {"underscore",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return string_result(js_extras::separate_words(js::arg::text(a, 0)));
         }},
        {"none",
         {array(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The exact negation of any, so an empty array gives true here and false there.
             return Value::boolean(!contains_deep_equal(js::arg::list(a, 0), js::arg::any(a, 1)));
         }},
        {"any",
         {array(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(contains_deep_equal(js::arg::list(a, 0), js::arg::any(a, 1)));
         }},
        {"average",
         {array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return average(js::arg::list(a, 0)); }},
        {"once",
         {function()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return once(js::arg::value(a, 0)); }},
    };
    // The wrapper `once` returns takes up to five arguments besides its state.
    for (std::size_t count = 0; count <= 6; ++count) {
        // A parameter list has a fixed length, so each argument count needs its own row; the
        // longest, with 6, is the state plus five arguments.
        js::Registration call{"sugar_once_call", std::vector<rhai::ParamType>(count, any()), true, true,
                              js_extras::sugar_once_call};
        call.is_volatile = true;
        rows.push_back(std::move(call));
    }
    return rows;
}

}  // namespace domain::script::js_ops
