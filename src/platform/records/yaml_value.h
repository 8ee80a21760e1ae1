// The readers of record fields over a parsed YAML value: tags are removed
// before a value is judged, a null reads as an empty record or list, keys
// must be texts, and kept values keep their tags. Used by the value-path
// entry points (`from_yaml_value`).
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/records/choice.h"
#include "platform/records/messages.h"
#include "platform/records/table.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::records {

namespace yaml_value_detail {

// `out` must point to an object of the very type that `record` describes, since the field readers
// write through the untyped pointer.
Result<void> read_record(yaml::Value const& v, RecordInfo const& record, void* out);
// Returns a position in `names`, which the caller casts to its enum type.
Result<std::size_t> read_enum(yaml::Value const& v, std::span<std::string_view const> names);
Result<void> check_choice_value(yaml::Value const& v);

// The value as an I when it is an integer in I's range; fails as invalid
// value outside the range and as invalid type for any other kind.
template <class I>
Result<I> integer(yaml::Value const& v) {
    if (v.is_uint()) {
        // Compared as unsigned 64-bit, so no value wraps before the test. For an 8-bit signed I,
        // 100 is returned, while 200 exceeds 127 and falls through to the invalid value error at
        // the end.
        if (v.as_uint() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return static_cast<I>(v.as_uint());
    } else if (v.is_int()) {
        if constexpr (std::is_signed_v<I>) {
            if (v.as_int() >= static_cast<std::int64_t>(std::numeric_limits<I>::min()))
                return static_cast<I>(v.as_int());
        }
    } else {
        return fail(messages::invalid_type(yaml::describe(v), integer_name<I>()));
    }
    return fail(messages::invalid_value(yaml::describe(v), integer_name<I>()));
}

// Whole numbers are accepted, so 5 reads as 5.0. Integers with more digits than F can hold are
// rounded without an error.
template <class F>
Result<F> floating(yaml::Value const& v) {
    if (v.is_uint()) return static_cast<F>(v.as_uint());
    if (v.is_int()) return static_cast<F>(v.as_int());
    if (v.is_float()) return static_cast<F>(v.as_float());
    return fail(messages::invalid_type(yaml::describe(v), float_name<F>()));
}

// bool and char are integral types in C++. Leaving them out keeps bool with its own specialization
// and gives char no number reader.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

}  // namespace yaml_value_detail

template <>
struct YamlValue<std::string> {
    static Result<void> read(yaml::Value const& value, std::string& out) {
        auto const& v = value.untagged();
        // The value is already resolved, so a plain 5 in the document is an integer here and is
        // refused; the event reader would take it as the text "5".
        if (!v.is_string()) return fail(messages::invalid_type(yaml::describe(v), messages::a_string));
        out = v.as_string();
        return {};
    }
};

template <>
struct YamlValue<bool> {
    static Result<void> read(yaml::Value const& value, bool& out) {
        auto const& v = value.untagged();
        if (!v.is_bool()) return fail(messages::invalid_type(yaml::describe(v), messages::a_boolean));
        out = v.as_bool();
        return {};
    }
};

template <yaml_value_detail::Integer I>
struct YamlValue<I> {
    static Result<void> read(yaml::Value const& value, I& out) {
        // The tag is removed here because integer() judges the value exactly as it is given.
        out = TRY(yaml_value_detail::integer<I>(value.untagged()));
        return {};
    }
};

template <std::floating_point F>
struct YamlValue<F> {
    static Result<void> read(yaml::Value const& value, F& out) {
        out = TRY(yaml_value_detail::floating<F>(value.untagged()));
        return {};
    }
};

// Only an untagged null is none; a tagged null goes to the field's own rule.
template <class X>
struct YamlValue<std::optional<X>> {
    static Result<void> read(yaml::Value const& v, std::optional<X>& out) {
        // Tested on the value with its tag still on. For an optional list, a plain null gives no
        // list at all, while a tagged null goes on to the list reader, which strips the tag and
        // gives an empty list.
        if (v.is_null()) {
            out.reset();
            return {};
        }
        // Read into a local first, so a failure leaves `out` as it was.
        X x{};
        TRY(YamlValue<X>::read(v, x));
        out = std::move(x);
        return {};
    }
};

template <class X>
struct YamlValue<std::vector<X>> {
    static Result<void> read(yaml::Value const& value, std::vector<X>& out) {
        auto const& v = value.untagged();
        // Cleared before any check, so old elements are gone even when the read fails; after a bad
        // item, `out` holds the items before it.
        out.clear();
        if (v.is_null()) return {};
        if (!v.is_sequence()) return fail(messages::invalid_type(yaml::describe(v), messages::a_sequence));
        for (auto const& item : v.as_sequence()) {
            X x{};
            TRY(YamlValue<X>::read(item, x));
            out.push_back(std::move(x));
        }
        return {};
    }
};

template <class X>
struct YamlValue<std::map<std::string, X>> {
    static Result<void> read(yaml::Value const& value, std::map<std::string, X>& out) {
        auto const& v = value.untagged();
        out.clear();
        if (v.is_null()) return {};
        if (!v.is_mapping()) return fail(messages::invalid_type(yaml::describe(v), messages::a_map));
        for (auto const& entry : v.as_mapping().entries()) {
            // Keys are compared without their tags, so two that differ only by tag fall into one
            // entry, and the later value wins.
            auto const& key = entry.key.untagged();
            if (!key.is_string())
                return fail(messages::invalid_type(yaml::describe(key), messages::a_string));
            X x{};
            TRY(YamlValue<X>::read(entry.value, x));
            out.insert_or_assign(key.as_string(), std::move(x));
        }
        return {};
    }
};

template <>
struct YamlValue<yaml::Value> {
    static Result<void> read(yaml::Value const& v, yaml::Value& out) {
        out = v;
        return {};
    }
};

template <IsRecord T>
struct YamlValue<T> {
    static Result<void> read(yaml::Value const& v, T& out) {
        // record_info<T>() and &out must name the same T, because the type is lost in the void
        // pointer.
        return yaml_value_detail::read_record(v, record_info<T>(), &out);
    }
};

template <IsEnum E>
struct YamlValue<E> {
    static Result<void> read(yaml::Value const& v, E& out) {
        // The cast is right only while enum_names<E>() lists the names in the order of E's values,
        // starting at zero.
        out = static_cast<E>(TRY(yaml_value_detail::read_enum(v, enum_names<E>())));
        return {};
    }
};

// Tags are not removed here: a tagged choice value is refused.
template <IsChoice T>
struct YamlValue<T> {
    static Result<void> read(yaml::Value const& v, T& out) {
        // Has to come before the alternatives are tried: readers such as those above strip tags,
        // so a tagged value could otherwise be accepted with its tag silently lost.
        TRY(yaml_value_detail::check_choice_value(v));
        // The alternatives work on the variant inside `out`. If none fits, their separate causes
        // are dropped and one message names the choice.
        if (!try_alternatives<YamlContent>(v, as_variant(out)))
            return fail(messages::no_variant_matched(Choice<T>::name));
        return {};
    }
};

}  // namespace platform::records
