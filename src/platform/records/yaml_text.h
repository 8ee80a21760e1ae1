// The YAML text readers of record fields, node by node from the document's
// events: records from a mapping or an empty node, texts from any scalar,
// flags and integers from plain scalars, null handling of optional fields,
// lists, maps from text, kept values, enumerations by name or local tag and
// untagged choices read whole.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/records/choice.h"
#include "platform/records/messages.h"
#include "platform/records/table.h"
#include "platform/records/yaml_reader.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::records {

namespace yaml_text_detail {

Result<void> read_record(YamlReader& r, RecordInfo const& record, void* out);
Result<std::size_t> read_enum(YamlReader& r, std::span<std::string_view const> names);
Result<std::string> read_text(YamlReader& r);
Result<bool> read_flag(YamlReader& r);
// A plain scalar in the integer form within [min, max]; non-negative values
// come as unsigned, negative ones as signed.
Result<std::variant<std::uint64_t, std::int64_t>> read_integer(YamlReader& r, std::string_view expected,
                                                               std::int64_t min, std::uint64_t max);
Result<double> read_float(YamlReader& r, std::string_view expected);
// For an optional field: true when the node is null (and was passed), false
// when the field's own reader is to read it.
Result<bool> read_null(YamlReader& r, yaml::Event const* node);
// A list or map node: Sequence/Mapping start (entered), or an empty node
// (passed over). Returns false for the empty node.
Result<bool> begin_collection(YamlReader& r, yaml::Event const* node, yaml::EventKind start,
                              std::string_view expected);
// The key of a map entry as text (aliases followed).
Result<std::string> read_key(YamlReader& r);
// A node read whole for a choice: local tags refused.
Result<yaml::Value> read_choice_value(YamlReader& r, yaml::Mark& at);
// Whether a parser error quotes the scalar or key it failed on.
bool quotes_a_scalar(Error const& e);
bool has_local_tag(yaml::Value const& v);

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

}  // namespace yaml_text_detail

template <>
struct YamlText<std::string> {
    static Result<void> read(YamlReader& r, std::string& out) {
        out = TRY(yaml_text_detail::read_text(r));
        return {};
    }
};

template <>
struct YamlText<bool> {
    static Result<void> read(YamlReader& r, bool& out) {
        out = TRY(yaml_text_detail::read_flag(r));
        return {};
    }
};

template <yaml_text_detail::Integer I>
struct YamlText<I> {
    static Result<void> read(YamlReader& r, I& out) {
        auto v = TRY(yaml_text_detail::read_integer(r, integer_name<I>(), std::numeric_limits<I>::min(),
                                                    std::numeric_limits<I>::max()));
        out = std::visit([](auto n) { return static_cast<I>(n); }, v);
        return {};
    }
};

template <std::floating_point F>
struct YamlText<F> {
    static Result<void> read(YamlReader& r, F& out) {
        out = static_cast<F>(TRY(yaml_text_detail::read_float(r, float_name<F>())));
        return {};
    }
};

template <class X>
struct YamlText<std::optional<X>> {
    static Result<void> read(YamlReader& r, std::optional<X>& out) {
        return r.node([&](yaml::Event const* e) -> Result<void> {
            if (TRY(yaml_text_detail::read_null(r, e))) {
                out.reset();
                return {};
            }
            X x{};
            TRY(YamlText<X>::read(r, x));
            out = std::move(x);
            return {};
        });
    }
};

template <class X>
struct YamlText<std::vector<X>> {
    static Result<void> read(YamlReader& r, std::vector<X>& out) {
        return r.node([&](yaml::Event const* e) -> Result<void> {
            out.clear();
            if (!TRY(yaml_text_detail::begin_collection(r, e, yaml::EventKind::SequenceStart,
                                                        messages::a_sequence)))
                return {};
            for (std::size_t i = 0; r.more(); ++i) {
                PathScope scope(r, i);
                X x{};
                TRY(YamlText<X>::read(r, x));
                out.push_back(std::move(x));
            }
            r.leave();
            return {};
        });
    }
};

// A key given twice keeps its later value.
template <class X>
struct YamlText<std::map<std::string, X>> {
    static Result<void> read(YamlReader& r, std::map<std::string, X>& out) {
        return r.node([&](yaml::Event const* e) -> Result<void> {
            out.clear();
            if (!TRY(
                    yaml_text_detail::begin_collection(r, e, yaml::EventKind::MappingStart, messages::a_map)))
                return {};
            while (r.more()) {
                auto key = TRY(yaml_text_detail::read_key(r));
                PathScope scope(r, key);
                X x{};
                TRY(YamlText<X>::read(r, x));
                out.insert_or_assign(std::move(key), std::move(x));
            }
            r.leave();
            return {};
        });
    }
};

template <>
struct YamlText<yaml::Value> {
    static Result<void> read(YamlReader& r, yaml::Value& out) {
        out = TRY(r.parse_value());
        return {};
    }
};

template <IsRecord T>
struct YamlText<T> {
    static Result<void> read(YamlReader& r, T& out) {
        return yaml_text_detail::read_record(r, record_info<T>(), &out);
    }
};

template <IsEnum E>
struct YamlText<E> {
    static Result<void> read(YamlReader& r, E& out) {
        out = static_cast<E>(TRY(yaml_text_detail::read_enum(r, enum_names<E>())));
        return {};
    }
};

// Read whole, then tried as each alternative by the rules for values read
// whole; when none fits, one error names the choice.
template <IsChoice T>
struct YamlText<T> {
    static Result<void> read(YamlReader& r, T& out) {
        yaml::Mark at;
        auto read = yaml_text_detail::read_choice_value(r, at);
        if (!read) {
            // A choice that holds secrets turns the parser's errors that quote
            // what it read (a bad tagged scalar, a repeated key) into its one
            // message.
            if constexpr (choice_hides_causes<T>)
                if (yaml_text_detail::quotes_a_scalar(read.error()))
                    return unexpected(r.error(messages::no_variant_matched(Choice<T>::name), at));
            return unexpected(std::move(read.error()));
        }
        auto& value = *read;
        if (!try_alternatives<YamlContent>(value, as_variant(out)))
            return unexpected(r.error(messages::no_variant_matched(Choice<T>::name), at));
        return {};
    }
};

}  // namespace platform::records
