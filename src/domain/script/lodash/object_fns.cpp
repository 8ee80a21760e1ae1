// The object, number and type functions of the lodash dispatcher.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/iteratee.h"
#include "platform/text/white_space.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An empty path finds nothing; a missing key that an object inherits is a
// function.
rhai::NativeResult get(Call const& c) {
    Path path = to_path_in(c.subject, c.arg(1));
    if (path.empty()) return c.arg(2);
    auto found = get_path(c.subject, path);
    if (!found) {
        // Copied out because pop_back destroys the element. The parent is looked up only after the
        // full path has failed, so a key the object really has comes before an inherited name.
        std::string last = path.back();
        path.pop_back();
        auto parent = get_path(c.subject, path);
        Kind k = parent ? js::read_kind(*parent) : Kind::Unit;
        if (parent && (k == Kind::Map || k == Kind::Array) && !js::is_js_null(*parent) &&
            js::is_object_prototype_name(last))
            return Value::fn(last);
    }
    // A stored undefined gives the default too, just like a path that leads nowhere.
    if (!found || is_undefined(*found)) return c.arg(2);
    return *found;
}

// Finds the parent first and asks it for the last key. Unlike get, it does not consult the names
// an object inherits, so a name that get answers with a function can still be false here.
rhai::NativeResult has(Call const& c) {
    Path path = to_path_in(c.subject, c.arg(1));
    if (path.empty()) return Value::boolean(false);
    std::string last = path.back();
    path.pop_back();
    auto parent = get_path(c.subject, path);
    return Value::boolean(parent && has_own(last, *parent));
}

rhai::NativeResult set(Call const& c) {
    // A value that is no object is given back as it is.
    Kind k = js::read_kind(c.subject);
    if ((k != Kind::Map && k != Kind::Array) || js::is_js_null(c.subject)) return c.subject;
    // The path is resolved and written on the copy, and the copy is the result, so a script has to
    // use what the call returns.
    Value copy = c.subject;
    auto ok =
        set_path(copy, to_path_in(copy, c.arg(1)), c.arg(2), js_extras::max_array_items(c.ctx.engine()));
    if (!ok) return platform::unexpected(ok.error());
    return copy;
}

rhai::NativeResult unset(Call const& c) {
    Value copy = c.subject;
    // Whether the path was there is not reported; the copy is returned in both cases.
    unset_path(copy, to_path_in(copy, c.arg(1)));
    return copy;
}

rhai::NativeResult defaults_deep_fn(Call const& c) {
    Value result = c.subject;
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        // Each source is applied to the result so far, so a later one meets what earlier ones
        // filled in. The first error ends the call, and without sources the subject comes back as
        // it is.
        auto next = defaults_deep(result, c.args[i]);
        if (!next) return next;
        result = std::move(*next);
    }
    return result;
}

// When two entries hold the same value the later key replaces the earlier: {a: 1, b: 1} gives
// {"1": "b"}.
rhai::NativeResult invert(Call const& c) {
    rhai::Map out;
    for (auto const& e : collection_entries(c.subject))
        out.set(js::to_plain_string(e.value), Value::string(key_text(e.key)));
    return Value::map(std::move(out));
}

rhai::NativeResult by_entry(Call const& c) {
    Iteratee it = iteratee_arg(c.args);
    rhai::Map out;
    for (auto const& e : collection_entries(c.subject)) {
        auto r = apply_iteratee(c.ctx, it, e.value, key_value(e.key), c.subject);
        if (!r) return r;
        if (c.name == "pickBy" || c.name == "omitBy") {
            // Keeps the entry when its truthiness agrees with the name: truthy results for pickBy,
            // falsy ones for omitBy. The original value is stored, not the iteratee's result.
            if (js::is_js_truthy(*r) == (c.name == "pickBy")) out.set(key_text(e.key), e.value);
        } else if (c.name == "mapKeys") {
            // Entries whose new keys read the same collapse into one, and the last of them stays.
            out.set(js::to_plain_string(*r), e.value);
        } else {
            // This is mapValues, and also where a name without a test above would end up.
            out.set(key_text(e.key), std::move(*r));
        }
    }
    return Value::map(std::move(out));
}

rhai::NativeResult is_match_fn(Call const& c) {
    Value source = c.arg(1);
    // is_match accepts any object for a source that is not a map, so that case has to be answered
    // with false here.
    if (js::read_kind(source) != Kind::Map) return Value::boolean(false);
    auto r = is_match(c.subject, source);
    if (!r) return platform::unexpected(r.error());
    return Value::boolean(*r);
}

rhai::NativeResult type_test(Call const& c) {
    Value const* v = js::read_value(c.subject);
    // Kind::Shared stands in when there is no readable value. The branches below look through v
    // only after a kind that rules this out, so the kind test must stay in front of each use of v.
    Kind k = v ? v->kind() : Kind::Shared;
    std::string_view n = c.name;
    bool r = false;
    // The kinds are tested without conversion: isNaN is false for the text "abc", and isEmpty is
    // true for a number. isInteger accepts 3.0 but not 3.5, and needs the isfinite test because an
    // infinity equals its own truncation.
    if (n == "isEmpty")
        r = (k == Kind::String || k == Kind::Array || k == Kind::Map) ? collection_entries(*v).empty() : true;
    else if (n == "isNaN")
        r = k == Kind::Float && std::isnan(v->as_float());
    else if (n == "isFinite")
        r = k == Kind::Int || (k == Kind::Float && std::isfinite(v->as_float()));
    else if (n == "isInteger")
        r = k == Kind::Int ||
            (k == Kind::Float && std::isfinite(v->as_float()) && v->as_float() == std::trunc(v->as_float()));
    else if (n == "isArrayLike")
        r = k == Kind::String || k == Kind::Array;
    else if (n == "isFunction")
        r = k == Kind::Fn;
    return Value::boolean(r);
}

// An array as lodash's toString writes it.
std::string trimmed_text(Value const& v) {
    Value const* read = js::read_value(v);
    bool const array = read && read->kind() == Kind::Array;
    return std::string(platform::text::trim(array ? lodash_to_string(v) : js::to_plain_string(v)));
}

// lodash's toNumber: null and false are 0, true 1, undefined NaN, an
// object its String() read as a number, and texts may be binary, octal or
// hexadecimal literals.
double lodash_number(Value const& value) {
    if (auto n = as_number(value)) return *n;
    Value const* v = js::read_value(value);
    if (!v || v->is_unit()) return kNaN;
    if (js::is_js_null(*v)) return 0;
    if (v->kind() == Kind::Bool) return v->as_bool() ? 1 : 0;
    std::string s(platform::text::trim(v->kind() == Kind::Array || v->kind() == Kind::Map
                                           ? js::to_js_string(value)
                                           : js::to_plain_string(value)));
    // Blank texts count as 0, and so does an empty array, whose text is empty.
    if (s.empty()) return 0;
    // Catches "0" followed by a letter, as in "0x1F". The letter e is left out because "0e5" is a
    // decimal number with an exponent, and or-ing 0x20 makes an ASCII letter lower case. Texts
    // with a sign in front do not start with "0" and go to to_js_number.
    if (s.size() > 2 && s[0] == '0' && (s[1] | 0x20) != 'e' &&
        std::isalpha(static_cast<unsigned char>(s[1]))) {
        int base = (s[1] | 0x20) == 'x' ? 16 : (s[1] | 0x20) == 'o' ? 8 : (s[1] | 0x20) == 'b' ? 2 : 0;
        if (base == 0) return kNaN;
        double total = 0;
        for (std::size_t i = 2; i < s.size(); ++i) {
            // 99 is above all the bases, so a character that is neither digit nor letter fails the
            // next test. "0x1F" adds up as 1 * 16 + 15 = 31, while "0b102" stops at the 2 and is
            // NaN.
            int d = std::isdigit(static_cast<unsigned char>(s[i]))   ? s[i] - '0'
                    : std::isalpha(static_cast<unsigned char>(s[i])) ? (s[i] | 0x20) - 'a' + 10
                                                                     : 99;
            if (d >= base) return kNaN;
            total = total * base + d;
        }
        return total;
    }
    return js::to_js_number(Value::string(s));
}

rhai::NativeResult to_number(Call const& c) {
    double n = lodash_number(c.subject);
    if (std::isnan(n)) return Value::floating(kNaN);
    return number_result(n);
}

// lodash's toInteger: toNumber, NaN 0, the infinities the largest numbers.
rhai::NativeResult to_integer(Call const& c) {
    double x = lodash_number(c.subject);
    // NaN has to be handled before the clamp, which would let it through.
    if (std::isnan(x)) return Value::integer(0);
    x = std::clamp(x, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    return number_result(std::trunc(x));
}

// JavaScript's parseInt: a sign, then no radix (or 0) is 10, or 16 after a
// "0x"; the digits that read in the radix.
rhai::NativeResult parse_int(Call const& c) {
    std::int64_t radix = to_integer_or(c.arg(1), 0);
    std::string const s = trimmed_text(c.subject);
    std::string_view rest(s);
    bool negative = false;
    // The sign is taken off before the prefix is looked for, so "-0x1F" reads as -31.
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // With another radix the prefix stays: "0x1F" in radix 10 reads only the leading "0". A bare
    // "0x" has no digits left after this and ends as NaN.
    if ((radix == 0 || radix == 16) && rest.size() >= 2 && rest[0] == '0' && (rest[1] | 0x20) == 'x') {
        rest.remove_prefix(2);
        radix = 16;
    }
    if (radix == 0) radix = 10;
    // 36 is the most that ten digits and 26 letters can express. The test follows the default
    // above, so a radix of 0 has already become 10.
    if (radix < 2 || radix > 36) return Value::floating(kNaN);
    auto digit_value = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
        return 99;
    };
    std::size_t run = 0;
    while (run < rest.size() && digit_value(rest[run]) < radix) ++run;
    // Reading stops at the first character that is no digit of the radix, so "12px" gives 12,
    // while "px" has no digits and gives NaN.
    if (run == 0) return Value::floating(kNaN);
    // Summed as a double, so a very long run of digits loses precision where an integer would
    // overflow.
    double total = 0;
    for (char ch : rest.substr(0, run)) total = total * static_cast<double>(radix) + digit_value(ch);
    return number_result(negative ? -total : total);
}

rhai::NativeResult random(Call const& c) {
    double lower = 0, upper = 1;
    // One number is the upper end, two are lower and upper. If the first argument is no number the
    // second is not looked at and the range stays 0 to 1.
    if (auto a = as_number(c.arg(0))) {
        if (auto b = as_number(c.arg(1))) {
            lower = *a;
            upper = *b;
        } else {
            upper = *a;
        }
    }
    Value floating_arg = c.arg(2);
    Value const* f = js::read_value(floating_arg);
    bool floating = f && f->kind() == Kind::Bool && f->as_bool();
    auto draw = js_extras::random_u64();
    if (!draw) return platform::unexpected(draw.error());
    // The shift leaves 53 bits, which a double holds exactly, and the divisor is 2 to the power of
    // 53, so r is at least 0 and below 1.
    double r = static_cast<double>(*draw >> 11) / 9007199254740992.0;
    auto integral = [](double x) { return std::isfinite(x) && x == std::trunc(x); };
    // Whole ends give a whole number with both ends possible: for 1 and 6, floor(6 * r) is 0 to 5,
    // so the result is 1 to 6. A third argument of true, or an end with a fraction, leads to the
    // floating result below.
    if (!floating && integral(lower) && integral(upper))
        return Value::integer(js_extras::saturating_int(lower + std::floor((upper - lower + 1) * r)));
    return Value::floating(lower + (upper - lower) * r);
}

rhai::NativeResult in_range(Call const& c) {
    // A value that is no number becomes NaN, for which both comparisons at the end are false.
    double n = as_number(c.arg(0)).value_or(kNaN);
    double start = 0, end = 0;
    if (c.args.size() >= 3) {
        start = as_number(c.arg(1)).value_or(0);
        end = as_number(c.arg(2)).value_or(0);
    } else {
        end = as_number(c.arg(1)).value_or(0);
    }
    // Ends in reverse order are swapped, so -3 lies in the range from -2 to -6. The upper end is
    // excluded: 5 is not in the range up to 5.
    double low = std::min(start, end), high = std::max(start, end);
    return Value::boolean(low <= n && n < high);
}

rhai::NativeResult same_function(Call const& c) { return c.subject; }
rhai::NativeResult always_false(Call const&) { return Value::boolean(false); }

}  // namespace

// by_entry and type_test compare c.name with the names listed here, so a changed spelling has to
// be changed in both places. A name added for type_test without a branch there answers false.
void add_object_functions(Table& t) {
    t["get"] = get;
    t["has"] = has;
    t["set"] = set;
    t["unset"] = unset;
    t["defaultsDeep"] = defaults_deep_fn;
    t["invert"] = invert;
    for (auto n : {"pickBy", "omitBy", "mapKeys", "mapValues"}) t[n] = by_entry;
    t["isMatch"] = is_match_fn;
    for (auto n : {"isEmpty", "isNaN", "isFinite", "isInteger", "isArrayLike", "isFunction"})
        t[n] = type_test;
    for (auto n : {"isDate", "isError", "isRegExp", "isSymbol"}) t[n] = always_false;
    t["toNumber"] = to_number;
    t["toInteger"] = to_integer;
    t["parseInt"] = parse_int;
    t["random"] = random;
    t["inRange"] = in_range;
    for (auto n : {"flip", "once", "negate"}) t[n] = same_function;
}

}  // namespace domain::script::lodash
