// The readers of record fields over a YAML value read whole for an untagged
// choice: records from a mapping (text keys, or integer keys selecting fields
// by index) or from a sequence of field values, no null where a value is
// required, and values taken by their resolved kind. Used by choice readers
// on every YAML path and by `from_yaml_content`.
#pragma once

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/records/choice.h"
#include "platform/records/messages.h"
#include "platform/records/table.h"
#include "platform/records/yaml_value.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::records {

namespace yaml_content_detail {

// Fields that `v` does not mention are left alone, so `out` should arrive default-constructed for
// absent keys to read as defaults. It must be of the type that `record` describes.
Result<void> read_record(yaml::Value const& v, RecordInfo const& record, void* out);
// Returns a position in `names` and not the member itself, which keeps the function free of the
// enumeration's type.
Result<std::size_t> read_enum(yaml::Value const& v, std::span<std::string_view const> names);

}  // namespace yaml_content_detail

template <>
struct YamlContent<std::string> {
    static Result<void> read(yaml::Value const& v, std::string& out) {
        if (!v.is_string()) return fail(messages::invalid_type(yaml::describe(v), messages::a_string));
        out = v.as_string();
        return {};
    }
};

template <>
struct YamlContent<bool> {
    static Result<void> read(yaml::Value const& v, bool& out) {
        if (!v.is_bool()) return fail(messages::invalid_type(yaml::describe(v), messages::a_boolean));
        out = v.as_bool();
        return {};
    }
};

// The error for a tagged value names the wanted type, such as u32.
template <yaml_value_detail::Integer I>
struct YamlContent<I> {
    static Result<void> read(yaml::Value const& v, I& out) {
        if (v.is_tagged()) return fail(messages::invalid_type(yaml::describe(v), integer_name<I>()));
        out = TRY(yaml_value_detail::integer<I>(v));
        return {};
    }
};

template <std::floating_point F>
struct YamlContent<F> {
    static Result<void> read(yaml::Value const& v, F& out) {
        out = TRY(yaml_value_detail::floating<F>(v));
        return {};
    }
};

// Null is taken here and never reaches the inner reader. Any other value is read into a temporary
// first, so a failed read leaves `out` as it was.
template <class X>
struct YamlContent<std::optional<X>> {
    static Result<void> read(yaml::Value const& v, std::optional<X>& out) {
        if (v.is_null()) {
            out.reset();
            return {};
        }
        X x{};
        TRY(YamlContent<X>::read(v, x));
        out = std::move(x);
        return {};
    }
};

// The old elements are dropped only once the value is known to be a sequence. If an element fails,
// the ones before it remain in `out`.
template <class X>
struct YamlContent<std::vector<X>> {
    static Result<void> read(yaml::Value const& v, std::vector<X>& out) {
        if (!v.is_sequence()) return fail(messages::invalid_type(yaml::describe(v), messages::a_sequence));
        out.clear();
        for (auto const& item : v.as_sequence()) {
            // A new element each time keeps one item's fields from showing through in the next: a
            // record item that leaves out a key gets that field's default.
            X x{};
            TRY(YamlContent<X>::read(item, x));
            out.push_back(std::move(x));
        }
        return {};
    }
};

// Keys must already be strings; an integer key such as 1 is refused, not turned into text. The
// entries end up in the map's own key order, not the order of the YAML.
template <class X>
struct YamlContent<std::map<std::string, X>> {
    static Result<void> read(yaml::Value const& v, std::map<std::string, X>& out) {
        if (!v.is_mapping()) return fail(messages::invalid_type(yaml::describe(v), messages::a_map));
        out.clear();
        for (auto const& entry : v.as_mapping().entries()) {
            if (!entry.key.is_string())
                return fail(messages::invalid_type(yaml::describe(entry.key), messages::a_string));
            X x{};
            TRY(YamlContent<X>::read(entry.value, x));
            // Should a key come twice, the later value replaces the earlier one.
            out.insert_or_assign(entry.key.as_string(), std::move(x));
        }
        return {};
    }
};

// Takes a value of any kind as it is, null included, so this reader never fails.
template <>
struct YamlContent<yaml::Value> {
    static Result<void> read(yaml::Value const& v, yaml::Value& out) {
        out = v;
        return {};
    }
};

// The record's type is erased here: the table and the pointer both come from T, which is what
// keeps the untyped pointer matched to its rows.
template <IsRecord T>
struct YamlContent<T> {
    static Result<void> read(yaml::Value const& v, T& out) {
        return yaml_content_detail::read_record(v, record_info<T>(), &out);
    }
};

// The cast relies on the names being listed in member order from zero, so index 2 becomes the
// member whose value is 2.
template <IsEnum E>
struct YamlContent<E> {
    static Result<void> read(yaml::Value const& v, E& out) {
        out = static_cast<E>(TRY(yaml_content_detail::read_enum(v, enum_names<E>())));
        return {};
    }
};

// An alternative that does not fit is not an error in itself. When none fits, the reader reports a
// single message with the choice's name in place of the reasons each one failed.
template <IsChoice T>
struct YamlContent<T> {
    static Result<void> read(yaml::Value const& v, T& out) {
        if (!try_alternatives<YamlContent>(v, as_variant(out)))
            return fail(messages::no_variant_matched(Choice<T>::name));
        return {};
    }
};

}  // namespace platform::records
