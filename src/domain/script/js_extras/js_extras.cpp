/*
 * Formats numbers, rewrites the case and separators of words, and runs a function at most once for
 * a given state. The number and word helpers work on their arguments alone and build a new string.
 * The call-once part keeps its progress in a script map that successive calls share, so the order
 * in which it reads and writes that map matters.
 */
#include "domain/script/js_extras/js_extras.h"

#include <unicode/uchar.h>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "domain/script/helpers/patterns.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/error.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/rhai/format.h"
#include "platform/rhai/std_string_text.h"

namespace domain::script::js_extras {

namespace {

using rhai::Kind;
using rhai::Value;

// More than the 1074 fraction digits a double can need, so the expansion is exact, and more than
// the 100 digits a caller may ask for, so the digit after the last kept one exists.
constexpr int kFixedExpansionDigits = 1100;

std::string upper_char(char32_t c) {
    std::string one;
    rhai::utf8_append(one, c);
    return rhai::string_text::to_upper(one);
}

std::string lower_char(char32_t c) {
    std::string one;
    rhai::utf8_append(one, c);
    return rhai::string_text::to_lower(one);
}

}  // namespace

platform::expected<std::string, rhai::EvalError> to_fixed(double x, rhai::Value const& digits) {
    // Stays 0 when `digits` is undefined, unreadable or not a number.
    std::int64_t count = 0;
    if (Value const* d = js::read_value(digits); d && js::is_number_kind(d->kind()))
        count = d->kind() == Kind::Int ? d->as_int() : saturating_int(d->as_float());
    if (count < 0 || count > 100)
        return platform::unexpected(
            js::make_js_error("RangeError", "toFixed() digits argument must be between 0 and 100"));
    // NaN, the infinities and magnitudes from 1e21 up keep their ordinary number text, as in
    // JavaScript. The range check above comes first, so a bad digit count is an error even for
    // these.
    if (!std::isfinite(x) || std::fabs(x) >= 1e21) return js::js_number_to_string(x);

    // The exact expansion: no double has more than 1074 fraction digits.
    std::vector<char> buffer(32 + kFixedExpansionDigits);
    // The magnitude is expanded without its sign. Below 1e21 the integer part has at most 21
    // digits, so the 32 spare bytes hold it and the point.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                   std::chars_format::fixed, kFixedExpansionDigits);
    if (ec != std::errc()) return js::js_number_to_string(x);
    std::string_view expansion(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    std::size_t point = expansion.find('.');
    // Collects the integer and fraction digits without the point, so a carry can run straight
    // across it; integer_digits remembers where the point belongs.
    std::string kept(expansion.substr(0, point));
    std::size_t integer_digits = kept.size();
    kept += expansion.substr(point + 1, static_cast<std::size_t>(count));
    // Rounds the magnitude half up on the exact digits: 2.5 with no digits gives 3, but 1.005 with
    // two gives 1.00, because the stored double lies just below 1.005.
    if (expansion[point + 1 + static_cast<std::size_t>(count)] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        // All kept digits were nines, so the number grows by one digit: 9.99 with one digit keeps
        // "99", becomes "00" and then "100", and is written as 10.0.
        if (i == 0) {
            kept.insert(kept.begin(), '1');
            ++integer_digits;
        } else {
            ++kept[i - 1];
        }
    }
    // Negative zero is not below zero and gets no sign, while -0.001 with two digits gives
    // "-0.00".
    std::string out = x < 0 ? "-" : "";
    out.append(kept, 0, integer_digits);
    if (count > 0) {
        out += '.';
        out.append(kept, integer_digits);
    }
    return out;
}

std::string camelize(std::string_view text, bool first_upper) {
    auto separator = [](char32_t c) { return c == ' ' || c == '-' || c == '_'; };
    std::string out;
    bool after_separators = false;
    bool first = true;
    for (std::size_t i = 0; i < text.size();) {
        // Marks where the character starts, so one that needs no change is copied with its own
        // bytes.
        std::size_t at = i;
        char32_t c = rhai::utf8_next(text, i);
        if (separator(c)) {
            after_separators = true;
            continue;
        }
        // Separators before the first character do not count: "-foo_bar" gives "fooBar" unless
        // first_upper is set.
        bool upper = first ? first_upper : after_separators;
        if (upper)
            out += upper_char(c);
        else
            out.append(text.substr(at, i - at));
        first = false;
        after_separators = false;
    }
    return out;
}

std::string format_number_grouped(double value) {
    std::string text = js::js_number_to_string(value);
    std::string_view rest = text;
    std::string out;
    // The sign is set aside so it is not counted as a digit; otherwise -123 would become "-,123".
    if (rest.starts_with('-')) {
        out += '-';
        rest.remove_prefix(1);
    }
    std::size_t point = rest.find('.');
    std::string_view integer = rest.substr(0, point);
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one before
        // index 1 and one before index 4, giving 1,234,567.
        if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    if (point != std::string_view::npos) out.append(rest.substr(point));
    return out;
}

std::string separate_words(std::string_view text) {
    std::string out;
    bool have_previous = false;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = rhai::utf8_next(text, i);
        // Each space or hyphen becomes its own underscore, so a run of them is not collapsed.
        if (c == ' ' || c == '-') c = '_';
        // Only a capital after a lower-case letter or a digit starts a word, so "HTMLParser" gives
        // "htmlparser".
        if (have_previous && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) &&
            (u_hasBinaryProperty(static_cast<UChar32>(previous), UCHAR_LOWERCASE) ||
             (previous >= '0' && previous <= '9')))
            out += '_';
        out += lower_char(c);
        // Keeps the character before lower-casing, since the test above depends on its original
        // case.
        previous = c;
        have_previous = true;
    }
    return out;
}

rhai::NativeResult sugar_once_call(rhai::CallContext& ctx, std::span<rhai::Value* const> args) {
    Value* state = args.empty() ? nullptr : args[0];
    Value const* readable = state ? js::read_value(*state) : nullptr;
    if (!readable || readable->kind() != Kind::Map)
        return platform::unexpected(helpers::once_state_lost_error());
    // The state is shared between the calls: keep a handle on it while the
    // wrapped function runs.
    Value holder = *state;
    // Looks the map up anew each time, because the wrapped function can change what the shared
    // state holds.
    auto state_map = [&]() -> rhai::Map* {
        Value const* v = js::read_value(holder);
        return v && v->kind() == Kind::Map ? &const_cast<Value*>(v)->entries() : nullptr;
    };
    rhai::Map* map = state_map();
    if (Value const* done = map->find("done")) {
        Value const* d = js::read_value(*done);
        if (d && d->kind() == Kind::Bool && d->as_bool()) {
            // No value is stored while the first call is still running or after it failed; such
            // calls get a default value.
            Value const* value = map->find("value");
            return value ? *value : Value();
        }
    }
    // Set before the function runs, so a call made from inside it does not run it again. An error
    // leaves the mark in place, so there is no second try.
    map->set("done", Value::boolean(true));
    Value fn;
    if (Value const* f = map->find("fn")) fn = f->deref();
    if (fn.kind() != Kind::Fn) return Value();
    std::vector<Value> call_args;
    for (std::size_t i = 1; i < args.size(); ++i) call_args.push_back(*args[i]);
    auto result = js::call_js_function_with_this(ctx, fn, nullptr, std::move(call_args));
    if (!result) return result;
    // If the state is no longer a readable map, the result is still returned but not remembered.
    if (rhai::Map* after = state_map()) after->set("value", *result);
    return result;
}

}  // namespace domain::script::js_extras
