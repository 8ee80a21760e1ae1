// The JSON readers of record fields, over text (with positions) and over a
// parsed JSON value (without): records in object or array form, enumerations
// as a name or a one-member object, texts, flags, numbers, optional values,
// lists, maps from text, kept values and untagged choices.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/records/choice.h"
#include "platform/records/messages.h"
#include "platform/records/table.h"
#include "platform/result.h"

namespace platform::records {

namespace json_detail {

// `out` must point to an object of the very type the table describes: the rows cast the void
// pointer back to that type without a check.
Result<void> read_record(json::Reader& r, RecordInfo const& record, void* out);
Result<void> read_record(json::Value const& v, RecordInfo const& record, void* out);
// The result is an index into `names`, which the enum readers below cast straight to the enum. The
// names must therefore stand in the order of the enumerators' values, starting at 0.
Result<std::size_t> read_enum(json::Reader& r, std::span<std::string_view const> names);
Result<std::size_t> read_enum(json::Value const& v, std::span<std::string_view const> names);
// A JSON integer: anything else fails as invalid type expecting `expected`.
Result<json::Number> read_integer(json::Reader& r, std::string_view expected);
Result<double> read_float(json::Reader& r, std::string_view expected);

// The value as an I when it lies in I's range.
template <std::integral I>
std::optional<I> fit(json::Number const& n) {
    // The limit is widened to 64 bits before comparing, so nothing is cut off first: for an 8-bit
    // signed target 127 fits and 200 gives no value, while an unsigned one takes 200 and refuses
    // 256.
    if (n.kind == json::Kind::UInt) {
        if (n.u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
        return static_cast<I>(n.u);
    }
    // Only the lower bound is tested, which relies on kind Int standing for negative numbers: -128
    // fits 8 signed bits, -129 does not. An unsigned target skips this and refuses every Int.
    // Float must be ruled out by the caller.
    if constexpr (std::is_signed_v<I>) {
        if (n.i >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) return static_cast<I>(n.i);
    }
    return std::nullopt;
}

// Repacks the value as a json::Number so that both paths share one range check. The value must
// already be known to be an integer, since whatever is not unsigned is taken with as_int().
template <std::integral I>
std::optional<I> fit(json::Value const& v) {
    json::Number n;
    if (v.is_uint()) {
        n.kind = json::Kind::UInt;
        n.u = v.as_uint();
    } else {
        n.kind = json::Kind::Int;
        n.i = v.as_int();
    }
    return fit<I>(n);
}

// Leaves out bool, which has its own reader, and plain char; the 8-bit integer types still count,
// as they are signed char and unsigned char.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

}  // namespace json_detail

// ---- text ----

template <>
struct JsonText<std::string> {
    static Result<void> read(json::Reader& r, std::string& out) {
        out = TRY(r.read_string());
        return {};
    }
};

template <>
struct JsonText<bool> {
    static Result<void> read(json::Reader& r, bool& out) {
        out = TRY(r.read_bool());
        return {};
    }
};

template <json_detail::Integer I>
struct JsonText<I> {
    static Result<void> read(json::Reader& r, I& out) {
        auto n = TRY(json_detail::read_integer(r, integer_name<I>()));
        auto v = json_detail::fit<I>(n);
        // A number of the right kind but out of range is an invalid value; a fraction or a text
        // has already failed as an invalid type in read_integer.
        if (!v)
            return unexpected(
                r.error(messages::invalid_value(json::describe(n.to_value()), integer_name<I>())));
        out = *v;
        return {};
    }
};

template <std::floating_point F>
struct JsonText<F> {
    static Result<void> read(json::Reader& r, F& out) {
        out = static_cast<F>(TRY(json_detail::read_float(r, float_name<F>())));
        return {};
    }
};

template <class X>
struct JsonText<std::optional<X>> {
    static Result<void> read(json::Reader& r, std::optional<X>& out) {
        // Null is handled before X's reader sees it, so an optional json::Value becomes empty on
        // null rather than holding a null.
        if (TRY(r.peek()) == json::Peek::Null) {
            TRY(r.read_null());
            out.reset();
            return {};
        }
        // Read into a fresh X and moved over on success, so a failure leaves `out` as it was.
        X x{};
        TRY(JsonText<X>::read(r, x));
        out = std::move(x);
        return {};
    }
};

template <class X>
struct JsonText<std::vector<X>> {
    static Result<void> read(json::Reader& r, std::vector<X>& out) {
        TRY(r.begin_array());
        // Cleared only once the input has proved to be an array; default elements are replaced,
        // not added to. A failure further on keeps the elements read so far.
        out.clear();
        while (TRY(r.next_element())) {
            X x{};
            TRY(JsonText<X>::read(r, x));
            out.push_back(std::move(x));
        }
        return r.end_array();
    }
};

// A key given twice keeps its later value.
template <class X>
struct JsonText<std::map<std::string, X>> {
    static Result<void> read(json::Reader& r, std::map<std::string, X>& out) {
        TRY(r.begin_object());
        out.clear();
        std::string scratch;
        // With keys a, c, b the first two are appended at the end and b takes the ordinary lookup.
        // A repeated key is not greater than the last one either, so it also goes that way and
        // overwrites.
        while (TRY(r.next_member())) {
            std::string key(TRY(r.read_key(scratch)));
            X x{};
            TRY(JsonText<X>::read(r, x));
            // The files written from a map list their keys in order: each
            // goes at the end without a search.
            if (out.empty() || out.rbegin()->first < key)
                out.emplace_hint(out.end(), std::move(key), std::move(x));
            else
                out.insert_or_assign(std::move(key), std::move(x));
        }
        return r.end_object();
    }
};

// A pair is a two-element array: a header name and its value.
inline constexpr std::string_view tuple_of_two = "a tuple of size 2";

template <class A, class B>
struct JsonText<std::pair<A, B>> {
    static Result<void> read(json::Reader& r, std::pair<A, B>& out) {
        // Checked by hand so that a wrong type is described as a tuple of size 2.
        if (TRY(r.peek()) != json::Peek::Array) return unexpected(r.invalid_type(tuple_of_two));
        TRY(r.begin_array());
        std::size_t count = 0;
        // The second next_element() is nested so that it is not asked for after the array has
        // ended. A third element is never asked for and is left to end_array().
        if (TRY(r.next_element())) {
            TRY(JsonText<A>::read(r, out.first));
            ++count;
            if (TRY(r.next_element())) {
                TRY(JsonText<B>::read(r, out.second));
                ++count;
            }
        }
        // `["a"]` gives "invalid length 1, expected a tuple of size 2", placed behind the closing
        // bracket; `out.first` has been overwritten by then.
        if (count < 2) {
            (void)r.end_array();
            return unexpected(r.error(messages::invalid_length(count, tuple_of_two)));
        }
        return r.end_array();
    }
};

template <>
struct JsonText<json::Value> {
    // Keeps the value as it is, whatever its kind, null included.
    static Result<void> read(json::Reader& r, json::Value& out) {
        out = TRY(json::read_value(r));
        return {};
    }
};

template <IsRecord T>
struct JsonText<T> {
    static Result<void> read(json::Reader& r, T& out) {
        return json_detail::read_record(r, record_info<T>(), &out);
    }
};

template <IsEnum E>
struct JsonText<E> {
    static Result<void> read(json::Reader& r, E& out) {
        out = static_cast<E>(TRY(json_detail::read_enum(r, enum_names<E>())));
        return {};
    }
};

// Declared ahead because the choice reader below passes it as a template argument; its
// specializations follow in the second half.
template <class X>
struct JsonValue;

// The value is read whole, then tried as each alternative over the JSON value.
template <IsChoice T>
struct JsonText<T> {
    static Result<void> read(json::Reader& r, T& out) {
        // Malformed JSON fails here with the reader's own error, before any alternative is tried.
        // Reading whole is also what lets several alternatives look at the same input.
        auto value = TRY(json::read_value(r));
        // The order of the alternatives matters: with a double listed before an integer, 3 is
        // stored as the double. When none matches, `out` keeps its former alternative.
        if (!try_alternatives<JsonValue>(value, as_variant(out)))
            return unexpected(r.error(messages::no_variant_matched(Choice<T>::name)));
        return {};
    }
};

// ---- parsed value ----

template <>
struct JsonValue<std::string> {
    static Result<void> read(json::Value const& v, std::string& out) {
        // No conversion takes place: the number 5 is not accepted as the text "5".
        if (!v.is_string()) return fail(messages::invalid_type(json::describe(v), messages::a_string));
        out = v.as_string();
        return {};
    }
};

template <>
struct JsonValue<bool> {
    static Result<void> read(json::Value const& v, bool& out) {
        if (!v.is_bool()) return fail(messages::invalid_type(json::describe(v), messages::a_boolean));
        out = v.as_bool();
        return {};
    }
};

template <json_detail::Integer I>
struct JsonValue<I> {
    static Result<void> read(json::Value const& v, I& out) {
        // Also guards fit() below, which does not check the kind itself.
        if (!v.is_uint() && !v.is_int())
            return fail(messages::invalid_type(json::describe(v), integer_name<I>()));
        auto n = json_detail::fit<I>(v);
        if (!n) return fail(messages::invalid_value(json::describe(v), integer_name<I>()));
        out = *n;
        return {};
    }
};

template <std::floating_point F>
struct JsonValue<F> {
    static Result<void> read(json::Value const& v, F& out) {
        if (!v.is_number()) return fail(messages::invalid_type(json::describe(v), float_name<F>()));
        out = static_cast<F>(v.to_double());
        return {};
    }
};

template <class X>
struct JsonValue<std::optional<X>> {
    static Result<void> read(json::Value const& v, std::optional<X>& out) {
        // Same rule as over text: null empties the optional, and anything else replaces it only
        // after X was read successfully.
        if (v.is_null()) {
            out.reset();
            return {};
        }
        X x{};
        TRY(JsonValue<X>::read(v, x));
        out = std::move(x);
        return {};
    }
};

template <class X>
struct JsonValue<std::vector<X>> {
    static Result<void> read(json::Value const& v, std::vector<X>& out) {
        if (!v.is_array()) return fail(messages::invalid_type(json::describe(v), messages::a_sequence));
        // Follows the type check, so a value that is no array leaves the old elements in place.
        out.clear();
        for (auto const& item : v.as_array()) {
            X x{};
            TRY(JsonValue<X>::read(item, x));
            out.push_back(std::move(x));
        }
        return {};
    }
};

template <class X>
struct JsonValue<std::map<std::string, X>> {
    static Result<void> read(json::Value const& v, std::map<std::string, X>& out) {
        if (!v.is_object()) return fail(messages::invalid_type(json::describe(v), messages::a_map));
        out.clear();
        for (auto const& m : v.as_object()) {
            // A new X for each member, so nothing carries over from one entry to the next.
            X x{};
            TRY(JsonValue<X>::read(m.value, x));
            out.insert_or_assign(m.key, std::move(x));
        }
        return {};
    }
};

template <class A, class B>
struct JsonValue<std::pair<A, B>> {
    static Result<void> read(json::Value const& v, std::pair<A, B>& out) {
        if (!v.is_array()) return fail(messages::invalid_type(json::describe(v), tuple_of_two));
        auto const& items = v.as_array();
        // The length is known up front here, so unlike over text a wrong one fails before either
        // half is written.
        if (items.size() != 2) return fail(messages::invalid_length(items.size(), tuple_of_two));
        TRY(JsonValue<A>::read(items[0], out.first));
        return JsonValue<B>::read(items[1], out.second);
    }
};

template <>
struct JsonValue<json::Value> {
    static Result<void> read(json::Value const& v, json::Value& out) {
        out = v;
        return {};
    }
};

template <IsRecord T>
struct JsonValue<T> {
    // Uses the same table as the text reader, but goes through each row's json_value instead of
    // json_text.
    static Result<void> read(json::Value const& v, T& out) {
        return json_detail::read_record(v, record_info<T>(), &out);
    }
};

template <IsEnum E>
struct JsonValue<E> {
    static Result<void> read(json::Value const& v, E& out) {
        out = static_cast<E>(TRY(json_detail::read_enum(v, enum_names<E>())));
        return {};
    }
};

template <IsChoice T>
struct JsonValue<T> {
    static Result<void> read(json::Value const& v, T& out) {
        // Alternatives may themselves be records, lists or further choices, each tried through its
        // own JsonValue reader.
        if (!try_alternatives<JsonValue>(v, as_variant(out)))
            return fail(messages::no_variant_matched(Choice<T>::name));
        return {};
    }
};

}  // namespace platform::records
