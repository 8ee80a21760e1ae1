/*
 * Supplies the JavaScript-like conversions and algorithms that native script functions share.
 * value_to_number and number_to_position are the base: slice bounds, comparator answers and radix
 * arguments pass through them. Both sorts use one merge template, which lets a failing script
 * callback stop the work. The remaining functions take URLs, forms, JSON paths, UTF-8, calendar
 * units and nested arrays apart. They keep no state between calls, and values are looked at
 * through rhai::readable or deref so that a shared value acts like its content; a null from
 * readable is handled as its own case.
 */
#include "domain/script/helpers/value_helpers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "platform/ascii.h"
#include "platform/rhai/ast.h"
#include "platform/text/white_space.h"
#include "platform/time/civil.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::script::helpers {

namespace {

constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();
// 2^63, the first double above the int64 range; the largest int64 itself has no exact double.
constexpr double kTwo63 = 9223372036854775808.0;

bool is_undefined(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    return v && v->is_unit();
}

std::size_t clamp_position(std::int64_t position, std::size_t length) {
    // The negative case must go first, as the cast below would make it a huge position.
    if (position <= 0) return 0;
    return std::min(static_cast<std::size_t>(position), length);
}

// A position counted from the end when negative, kept within 0..length.
std::size_t relative_position(rhai::Value const& value, std::size_t length) {
    std::int64_t p = number_to_position(value_to_number(value));
    if (p < 0) {
        // Negating the smallest int64 would overflow, so one is added before the negation and
        // again after it in unsigned arithmetic. For -3 and length 10, back is 2 + 1 = 3 and the
        // position 7.
        auto back = static_cast<std::uint64_t>(-(p + 1)) + 1;
        return back >= length ? 0 : length - static_cast<std::size_t>(back);
    }
    return clamp_position(p, length);
}

// Stable top-down merge sort: `before(a, b)` tells whether b, from the second
// half, must come before a, from the first; it may fail.
template <class Item, class Before>
bool merge_sort(std::vector<Item>& items, Before&& before) {
    if (items.size() <= 1) return true;
    std::size_t half = items.size() / 2;
    std::vector<Item> left(std::make_move_iterator(items.begin()),
                           std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(half)));
    std::vector<Item> right(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(half)),
                            std::make_move_iterator(items.end()));
    if (!merge_sort(left, before) || !merge_sort(right, before)) return false;
    items.clear();
    std::size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        auto b_first = before(left[i], right[j]);
        if (!b_first) return false;
        // On a tie the left item goes first, which is what makes the sort stable.
        if (*b_first)
            items.push_back(std::move(right[j++]));
        else
            items.push_back(std::move(left[i++]));
    }
    while (i < left.size()) items.push_back(std::move(left[i++]));
    while (j < right.size()) items.push_back(std::move(right[j++]));
    return true;
}

bool is_closure(rhai::Value const& function) {
    rhai::Value const& f = function.deref();
    if (f.kind() != rhai::Kind::Fn) return false;
    auto const& fn = f.fn_ptr();
    // Two marks are accepted: the definition's own flag, or the name prefix when no definition is
    // attached.
    return (fn.def && fn.def->anonymous) || fn.name.starts_with("anon$");
}

// The view points into the function's own name and is valid no longer than that value.
std::string_view function_name(rhai::Value const& function) {
    rhai::Value const& f = function.deref();
    return f.kind() == rhai::Kind::Fn ? std::string_view(f.fn_ptr().name) : std::string_view();
}

}  // namespace

double value_to_number(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v) return kQuietNaN;
    switch (v->kind()) {
        case rhai::Kind::Unit: return 0;
        case rhai::Kind::Bool: return v->as_bool() ? 1 : 0;
        case rhai::Kind::Int: return static_cast<double>(v->as_int());
        case rhai::Kind::Float: return v->as_float();
        case rhai::Kind::String: return js_text_to_number(v->text());
        // An array is judged by its text, so one whose text reads as a number counts as that
        // number.
        case rhai::Kind::Array: return js_text_to_number(js::plain_or_joined_text(*v));
        // Number(null) is 0 in JavaScript; other host objects have no number.
        case rhai::Kind::Custom: return js::is_js_null(*v) ? 0 : kQuietNaN;
        default: return kQuietNaN;
    }
}

// Turns a double into an integer without an undefined cast: NaN becomes 0, values out of range
// stick to the nearest limit, and the rest is cut toward zero, so -3.7 gives -3.
std::int64_t number_to_position(double number) {
    if (std::isnan(number)) return 0;
    if (number >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (number <= -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(number));
}

// The method name selects the reading of the two arguments. With n = 10, substring(7, 2) gives 2
// to 7, substr(-3, 2) gives 7 to 9, and slice(-3, -1) gives 7 to 9. The bounds are in whatever
// unit the caller counted n in.
SliceBounds js_slice_bounds(std::size_t n, rhai::Value const& start_value, rhai::Value const& end_value,
                            std::string_view method) {
    SliceBounds b;
    if (method == "substring") {
        b.start = is_undefined(start_value)
                      ? 0
                      : clamp_position(number_to_position(value_to_number(start_value)), n);
        b.end =
            is_undefined(end_value) ? n : clamp_position(number_to_position(value_to_number(end_value)), n);
        // substring accepts its ends in either order; the other methods do not swap.
        if (b.start > b.end) std::swap(b.start, b.end);
        return b;
    }
    b.start = is_undefined(start_value) ? 0 : relative_position(start_value, n);
    if (method == "substr") {
        if (is_undefined(end_value)) {
            b.end = n;
        } else {
            double length = value_to_number(end_value);
            std::int64_t count = std::isnan(length) || length < 0 ? 0 : number_to_position(length);
            auto room = n - b.start;
            // The count is limited to the room left before it is added, so the sum can neither
            // overflow nor pass n.
            b.end = b.start + std::min(static_cast<std::size_t>(count), room);
        }
        return b;
    }
    // Here start may end up greater than end, as for slice(5, 2), and the caller has to treat that
    // as empty.
    b.end = is_undefined(end_value) ? n : relative_position(end_value, n);
    return b;
}

// The order of a sort without a comparator: by text, undefined last. The numbers 9, 10, 1 come out
// as 1, 10, 9. Texts are compared by UTF-16 code units, so a character above U+FFFF, stored as
// surrogates, sorts before U+FF5E although its code point is larger. Keys are built once per
// value, not once per comparison.
std::vector<rhai::Value> merge_sort_values(std::vector<rhai::Value> values) {
    struct Keyed {
        bool undefined;
        std::u16string key;
        rhai::Value value;
    };
    std::vector<Keyed> items;
    items.reserve(values.size());
    for (auto& v : values) {
        bool undefined = is_undefined(v);
        // Braced initialisers run from left to right, so the key is read from v before v is moved
        // away.
        items.push_back({undefined, undefined ? std::u16string() : js::to_utf16(js::plain_or_joined_text(v)),
                         std::move(v)});
    }
    merge_sort(items, [](Keyed const& a, Keyed const& b) -> std::optional<bool> {
        // With two undefined values this test answers first and keeps their order. The lambda
        // gives an answer in every case, so the sort's result needs no check.
        if (b.undefined) return false;
        if (a.undefined) return true;
        return b.key < a.key;
    });
    std::vector<rhai::Value> out;
    out.reserve(items.size());
    for (auto& item : items) out.push_back(std::move(item.value));
    return out;
}

rhai::NativeResult merge_sort_with_comparator(std::vector<rhai::Value> values, rhai::CallContext& context,
                                              rhai::Value const& comparator) {
    // The sort can report just that it failed, so the callback's error is parked here. It is set
    // on the one path that makes the sort return false, which is why it can be dereferenced below.
    std::optional<rhai::EvalError> failure;
    bool sorted = merge_sort(values, [&](rhai::Value const& a, rhai::Value const& b) -> std::optional<bool> {
        auto answer = call_js_callback(context, comparator, {a, b});
        if (!answer) {
            failure = std::move(answer.error());
            return std::nullopt;
        }
        // A positive answer puts b before a. Zero, a negative number and NaN fail the comparison
        // and keep the present order.
        return value_to_number(*answer) > 0;
    });
    if (!sorted) return platform::unexpected(std::move(*failure));
    return rhai::Value::array(std::move(values));
}

// Close to typeof, but an array is told apart as "array". A value that cannot be read counts as
// "object".
std::string_view value_type_name(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v) return "object";
    switch (v->kind()) {
        case rhai::Kind::Unit: return "undefined";
        case rhai::Kind::Bool: return "boolean";
        case rhai::Kind::String: return "string";
        case rhai::Kind::Int:
        case rhai::Kind::Float: return "number";
        case rhai::Kind::Array: return "array";
        case rhai::Kind::Fn: return "function";
        default: return "object";
    }
}

rhai::Map url_to_map(std::string_view text) {
    rhai::Map map;
    auto parsed = platform::url::parse(text);
    // A text that does not parse gives an empty map rather than an error, so callers see missing
    // keys.
    if (!parsed) return map;
    auto const& url = *parsed;
    std::string host = platform::url::host(url);
    auto put = [&](std::string_view key, std::string value) {
        map.set(key, rhai::Value::string(std::move(value)));
    };
    put("href", platform::url::href(url));
    put("origin", url.scheme + "://" + host);
    put("protocol", platform::url::protocol(url));
    put("host", host);
    put("hostname", platform::url::hostname(url));
    put("port", platform::url::port(url));
    put("username", url.username);
    put("password", url.password);
    std::string path = platform::url::pathname(url);
    put("pathname", path);
    put("path", path);
    // `search` and `hash` carry their leading mark, `query` does not: for "?a=1" they are "?a=1"
    // and "a=1". `path` is the same text as `pathname`, without the query.
    put("search", url.query ? "?" + *url.query : std::string());
    put("query", url.query.value_or(std::string()));
    put("hash", url.fragment ? "#" + *url.fragment : std::string());
    return map;
}

rhai::Map form_text_to_map(std::string_view text) {
    rhai::Map map;
    text = platform::text::trim(text);
    while (text.starts_with('?')) text.remove_prefix(1);
    while (!text.empty()) {
        auto amp = text.find('&');
        auto piece = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Skips what doubled or trailing separators leave behind, as in "a=1&&b=2&".
        if (piece.empty()) continue;
        // The split is at the first "=", so "a=b=c" gives the value "b=c". Decoding comes after
        // both splits; otherwise an encoded "&" or "=" inside a value would act as a separator.
        auto eq = piece.find('=');
        auto name = platform::url::form_urlencoded_decode(piece.substr(0, eq));
        auto value = eq == std::string_view::npos
                         ? std::string()
                         : platform::url::form_urlencoded_decode(piece.substr(eq + 1));
        js::map_push_value(map, name, rhai::Value::string(std::move(value)));
    }
    return map;
}

// Walks a path such as "data.items[1].name": `current` moves to data, then to items, then to its
// element 1, then to name. A missing member, a non-array or an index past the end stops the walk
// with no result. Empty segments are passed over, and an empty path gives the whole value. The
// result is a copy, independent of the input.
std::optional<platform::json::Value> json_value_at_path(platform::json::Value const& value,
                                                        std::string_view path) {
    platform::json::Value const* current = &value;
    auto member = [&](std::string_view key) {
        // This may leave `current` null, so callers of the lambda must return at once when it
        // answers false.
        current = current->is_object() ? current->as_object().find(key) : nullptr;
        return current != nullptr;
    };
    while (!path.empty()) {
        auto dot = path.find('.');
        auto segment = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (segment.empty()) continue;
        auto open = segment.find('[');
        auto close = segment.find(']');
        // A "]" before the "[" makes the segment a plain key.
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
            if (!member(segment)) return std::nullopt;
            continue;
        }
        auto key = segment.substr(0, open);
        auto index_text = segment.substr(open + 1, close - open - 1);
        if (index_text.starts_with('+')) index_text.remove_prefix(1);
        std::optional<std::uint64_t> index;
        if (!index_text.empty() &&
            std::all_of(index_text.begin(), index_text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            std::uint64_t n = 0;
            auto [end, ec] = std::from_chars(index_text.data(), index_text.data() + index_text.size(), n);
            if (ec == std::errc() && end == index_text.data() + index_text.size()) index = n;
        }
        // An empty key is allowed, so "[0]" indexes the current value itself.
        if (!key.empty() && !member(key)) return std::nullopt;
        if (index) {
            // The size is compared in 64 bits before the cast to size_t.
            if (!current->is_array() || *index >= current->as_array().size()) return std::nullopt;
            current = &current->as_array()[static_cast<std::size_t>(*index)];
        }
    }
    return *current;
}

// Copies well-formed sequences and puts U+FFFD in place of what is not UTF-8. Here n is the length
// of the sequence at i, or 0 when it is malformed. Lead bytes C0 and C1 could spell just overlong
// ASCII, and those from F5 up lie beyond U+10FFFF, so they match no branch and keep n at 0.
std::string decode_utf8_lossy(std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The bounds test comes first, so a sequence cut off at the end of the input reads nothing
    // beyond it.
    auto continuation = [&](std::size_t i) { return i < bytes.size() && (at(i) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = at(i);
        std::size_t n = 0;
        if (b < 0x80) {
            n = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = continuation(i + 1) ? 2 : 0;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (continuation(i + 1) && continuation(i + 2)) {
                unsigned char b1 = at(i + 1);
                // After E0, a second byte below A0 would spell a character under U+0800, which
                // fits two bytes. After ED, one from A0 up would give D800 to DFFF, which UTF-8
                // excludes.
                bool overlong = b == 0xE0 && b1 < 0xA0;
                bool surrogate = b == 0xED && b1 >= 0xA0;
                n = overlong || surrogate ? 0 : 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
                unsigned char b1 = at(i + 1);
                // After F0, a second byte below 90 would spell something under U+10000; after F4,
                // one from 90 up would start at U+110000.
                bool overlong = b == 0xF0 && b1 < 0x90;
                bool too_big = b == 0xF4 && b1 >= 0x90;
                n = overlong || too_big ? 0 : 4;
            }
        }
        if (n == 0) {
            out += kReplacement;
            // One byte is consumed, not the whole presumed sequence, so good text after a broken
            // lead byte survives: C3 41 gives U+FFFD and then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string decode_utf8_lossy(std::span<std::uint8_t const> bytes) {
    return decode_utf8_lossy(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

// Finds the first or last millisecond of the calendar unit, in UTC, that contains the time. Each
// case computes the unit's start and the start of the next one, and the end is one millisecond
// before the latter. For "month" and a time in February 2024, start is 1 February and next 1
// March, so the end is 29 February 23:59:59.999 without a table of month lengths.
std::int64_t time_unit_boundary(std::int64_t time_ms, std::string_view unit_text, bool end) {
    while (unit_text.starts_with('"')) unit_text.remove_prefix(1);
    while (unit_text.ends_with('"')) unit_text.remove_suffix(1);
    // moment's short names; "M" (month) and "m" (minute) differ only by case.
    std::string unit = unit_text == "M"   ? "month"
                       : unit_text == "Q" ? "quarter"
                                          : platform::ascii::lowered(unit_text);
    static constexpr std::pair<std::string_view, std::string_view> kShort[] = {
        {"y", "year"}, {"w", "week"}, {"d", "day"}, {"h", "hour"}, {"m", "minute"}, {"s", "second"}};
    for (auto const& [short_name, long_name] : kShort)
        if (unit == short_name) unit = long_name;
    // An unrecognised unit returns the time itself as start, and one millisecond less as end while
    // the time is in the calendar's range.
    auto unknown = [&] { return end && platform::time::in_calendar_range(time_ms) ? time_ms - 1 : time_ms; };

    auto in = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), unit) != names.end();
    };
    enum class Unit { Year, Quarter, Month, Week, IsoWeek, Day, Hour, Minute, Second };
    Unit u;
    if (in({"year", "years"}))
        u = Unit::Year;
    else if (in({"quarter", "quarters"}))
        u = Unit::Quarter;
    else if (in({"month", "months"}))
        u = Unit::Month;
    else if (in({"week", "weeks"}))
        u = Unit::Week;
    else if (in({"isoweek", "isoweeks"}))
        u = Unit::IsoWeek;
    else if (in({"day", "days", "date"}))
        u = Unit::Day;
    else if (in({"hour", "hours"}))
        u = Unit::Hour;
    else if (in({"minute", "minutes"}))
        u = Unit::Minute;
    else if (in({"second", "seconds"}))
        u = Unit::Second;
    else
        return unknown();

    namespace civil = platform::time;
    using civil::kDayMs;
    auto t = civil::split_ms(time_ms);
    // A time outside the calendar comes back unchanged for start and end alike.
    if (!t) return time_ms;
    std::int64_t day_start = t->days * kDayMs;
    std::int64_t in_day = time_ms - day_start;
    // Month steps from the first of a month never need day clamping.
    auto first_of = [](std::int64_t year, std::int64_t month_index) {
        // A month index beyond 11 carries into the year: first_of(2024, 12) is January 2025. That
        // is how the year, quarter and month cases step over New Year.
        std::int64_t y = year + civil::floor_div(month_index, 12);
        auto m = static_cast<unsigned>(civil::floor_mod(month_index, 12) + 1);
        return civil::days_from_civil(y, m, 1) * kDayMs;
    };
    std::int64_t year = t->date.year;
    std::int64_t month_index = static_cast<std::int64_t>(t->date.month) - 1;

    std::int64_t start = 0;
    std::int64_t next = 0;
    switch (u) {
        case Unit::Year:
            start = first_of(year, 0);
            next = first_of(year, 12);
            break;
        case Unit::Quarter:
            // Integer division finds the quarter's first month: August has index 7, 7 / 3 * 3 is
            // 6, which is July, and adding 3 gives October.
            start = first_of(year, month_index / 3 * 3);
            next = first_of(year, month_index / 3 * 3 + 3);
            break;
        case Unit::Month:
            start = first_of(year, month_index);
            next = first_of(year, month_index + 1);
            break;
        case Unit::Week:
            start = day_start - static_cast<std::int64_t>(t->weekday) * kDayMs;
            next = start + 7 * kDayMs;
            break;
        case Unit::IsoWeek:
            // Shifts the count so that Monday is 0 and Sunday 6. A Sunday therefore belongs to the
            // week that began six days earlier, while the plain week above starts on that Sunday.
            start = day_start - static_cast<std::int64_t>((t->weekday + 6) % 7) * kDayMs;
            next = start + 7 * kDayMs;
            break;
        case Unit::Day:
            start = day_start;
            next = start + kDayMs;
            break;
        case Unit::Hour:
            // Cut from in_day rather than from the time itself, whose division would round toward
            // zero for times before 1970.
            start = day_start + in_day / 3'600'000 * 3'600'000;
            next = start + 3'600'000;
            break;
        case Unit::Minute:
            start = day_start + in_day / 60'000 * 60'000;
            next = start + 60'000;
            break;
        case Unit::Second:
            start = day_start + in_day / 1000 * 1000;
            next = start + 1000;
            break;
    }
    return end ? next - 1 : start;
}

// Calls a script or native function with JavaScript's tolerance for surplus arguments. Closures go
// to the JavaScript call path with the whole list. Other functions are found by name and argument
// count, so the call is retried with one argument fewer while no such function is found. A
// one-parameter function given (value, index, array) is tried with three, two and then one.
rhai::NativeResult call_js_callback(rhai::CallContext& context, rhai::Value const& function,
                                    std::vector<rhai::Value> arguments) {
    if (is_closure(function))
        return js::call_js_function_with_this(context, function, nullptr, std::move(arguments));
    if (arguments.size() > 3) arguments.resize(3);
    std::string name(function_name(function));
    while (true) {
        // The list is passed without a move, since a retry needs it again.
        auto result = context.call_fn_ptr(function, arguments);
        if (result) {
            rhai::Value out = std::move(*result);
            // Hands back the content of a shared value, so the result is not tied to the
            // callback's variable.
            if (out.is_shared()) out = rhai::Value(out.deref());
            return out;
        }
        auto const& e = result.error();
        // The name must occur in the message, so that a lookup failure for a differently named
        // function inside the callback is reported and not retried.
        bool arity = e.kind == rhai::ErrorKind::FunctionNotFound && !name.empty() &&
                     e.message.find(name) != std::string::npos;
        if (!arity || arguments.empty()) return result;
        arguments.pop_back();
    }
}

// Appends the leaves depth first, from left to right. The limit counts arrays as well as leaves:
// [1, [2, [3]]] takes five visits, and with a limit of 4 the answer is false with 1 and 2 already
// in `out`. The stack holds pointers into the arrays, so none of them may change during the walk,
// and `values` must not be a view of `out`.
bool flatten_deep_into(std::span<rhai::Value const> values, std::vector<rhai::Value>& out,
                       std::size_t max_visits) {
    // A stack of positions instead of recursion: nesting of any depth is
    // walked, and the visit count ends arrays that hold themselves.
    std::vector<std::pair<rhai::Value const*, rhai::Value const*>> stack{
        {values.data(), values.data() + values.size()}};
    std::size_t visits = 0;
    while (!stack.empty()) {
        auto& [at, end] = stack.back();
        if (at == end) {
            stack.pop_back();
            continue;
        }
        // `at` refers into the stack, and the push below may move the stack's storage. So it is
        // advanced here, before the push, and not used afterwards; `v` refers to the array element
        // and stays valid.
        rhai::Value const& v = *at++;
        if (++visits > max_visits) return false;
        rhai::Value const* inner = rhai::readable(v);
        if (inner && inner->kind() == rhai::Kind::Array) {
            auto const& items = inner->items();
            stack.push_back({items.data(), items.data() + items.size()});
        } else {
            // The element is appended as it stands, with its shared wrapper if it has one; `inner`
            // serves just for the test.
            out.push_back(v);
        }
    }
    return true;
}

void flatten_values_deep(std::span<rhai::Value const> values, std::vector<rhai::Value>& out) {
    // With the largest possible limit the count does not cut a finite walk short, so the answer is
    // not checked.
    flatten_deep_into(values, out, SIZE_MAX);
}

std::string map_key_text(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    // A value that is not a map and a map without "key" both give an empty text, so callers cannot
    // tell them from an empty key.
    if (!v || v->kind() != rhai::Kind::Map) return {};
    auto const* key = v->entries().find("key");
    return key ? js::to_plain_string(*key) : std::string();
}

rhai::Value optional_text_value(std::optional<std::pair<std::string, variables::VariableKind>> const& stored,
                                bool javascript) {
    if (stored) return js::var_value_to_js(stored->first, stored->second, javascript);
    // A missing variable is undefined for JavaScript and an empty text otherwise.
    return javascript ? rhai::Value() : rhai::Value::string("");
}

}  // namespace domain::script::helpers
