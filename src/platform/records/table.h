// The field tables that typed records declare once: keys, other spellings,
// required marks and one reader per path (JSON text, JSON value, YAML text,
// YAML value, YAML value read whole), plus the traits for enumerations and
// untagged choices. Every record reader and the record modules use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/records/messages.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::records {

class YamlReader;
class Sink;

// A record describes itself by specialising this template:
//   template <> struct platform::records::Record<Info> {
//       static constexpr std::string_view name = "Info";
//       static constexpr FieldInfo fields[] = {field<&Info::name>("name"), ...};
//   };
// A field's value when its key is absent is the member's value in a
// default-constructed record. `json_array_form = false` refuses the JSON
// array form (for records that gather unknown keys).
template <class T>
struct Record;

// An enumeration names its members in order: member i is static_cast<E>(i).
//   template <> struct platform::records::Enum<Syntax> {
//       static constexpr std::string_view names[] = {"rhai", "postman", "bruno"};
//   };
template <class E>
struct Enum;

// An untagged choice: a type derived from (or equal to) a std::variant whose
// alternatives are tried in order on a value read whole.
//   template <> struct platform::records::Choice<Auth> {
//       static constexpr std::string_view name = "Auth";
//   };
template <class T>
struct Choice;

template <class T>
concept IsRecord = requires {
    { Record<T>::name } -> std::convertible_to<std::string_view>;
    Record<T>::fields;
};

template <class T>
concept IsEnum = std::is_enum_v<T> && requires {
    Enum<T>::names;
};

template <class T>
concept IsChoice = requires {
    { Choice<T>::name } -> std::convertible_to<std::string_view>;
};

// A choice whose Choice<T> sets `hides_causes` reports every failure to read
// it as its one no-match message, because its values are secrets.
template <class T>
constexpr bool choice_hides_causes = requires {
    requires Choice<T>::hides_causes;
};

// The readers of one kind of value on each path. Specialised per kind in
// json_read.h, yaml_text.h, yaml_value.h and yaml_content.h; a kind that a
// path cannot read has no specialisation there.
template <class X>
struct JsonText;
template <class X>
struct JsonValue;
template <class X>
struct YamlText;
template <class X>
struct YamlValue;
template <class X>
struct YamlContent;

// Which formats a kind can be read from: kept values belong to their own
// format. Records are not looked into here (a record's table may still be
// under construction when this is asked); a record holding a field that a
// format cannot read fails loudly when that field is met.
template <class X>
struct Readable {
    static constexpr bool json = true;
    static constexpr bool yaml = true;
};
template <>
struct Readable<json::Value> {
    static constexpr bool json = true;
    static constexpr bool yaml = false;
};
template <>
struct Readable<yaml::Value> {
    static constexpr bool json = false;
    static constexpr bool yaml = true;
};
template <>
struct Readable<json::Object> {
    static constexpr bool json = true;
    static constexpr bool yaml = false;
};
template <class A, class B>
struct Readable<std::pair<A, B>> {
    static constexpr bool json = true;
    static constexpr bool yaml = false;
};
template <class X>
struct Readable<std::optional<X>> : Readable<X> {};
template <class X>
struct Readable<std::vector<X>> : Readable<X> {};
template <class X>
struct Readable<std::map<std::string, X>> : Readable<X> {};

// One row of a record's table. The readers take the record as void* so that
// the loops over a table are written once, not per record type.
struct FieldInfo {
    static constexpr std::size_t kMaxSpellings = 4;
    std::array<std::string_view, kMaxSpellings> spellings{};
    std::size_t spelling_count = 0;
    bool is_required = false;
    // Given again in one mapping, the key is passed over as an unknown key
    // is, rather than failing with the duplicate-field error.
    bool is_repeatable = false;
    Result<void> (*json_text)(json::Reader&, void*) = nullptr;
    Result<void> (*json_value)(json::Value const&, void*) = nullptr;
    Result<void> (*yaml_text)(YamlReader&, void*) = nullptr;
    Result<void> (*yaml_value)(yaml::Value const&, void*) = nullptr;
    Result<void> (*yaml_content)(yaml::Value const&, void*) = nullptr;
    // Writes the member's value (not its key).
    void (*json_write)(Sink&, void const*) = nullptr;
    // Set by `omissible`: whether the member holds what an absent key reads
    // as, in which case the writers leave the key out.
    bool (*is_absent_value)(void const*) = nullptr;
    bool omit_when_default = false;

    // The first spelling names the field in messages.
    constexpr std::string_view name() const { return spellings[0]; }
    constexpr std::span<std::string_view const> names() const { return {spellings.data(), spelling_count}; }

    // Another spelling of the same key.
    constexpr FieldInfo also(std::string_view spelling) const {
        FieldInfo f = *this;
        if (f.spelling_count == kMaxSpellings) fatal_too_many_spellings();
        f.spellings[f.spelling_count++] = spelling;
        return f;
    }
    // A repeat of the key is passed over; the first one read counts.
    constexpr FieldInfo repeatable() const {
        FieldInfo f = *this;
        f.is_repeatable = true;
        return f;
    }
    // An absent key fails the read with the missing-field error.
    constexpr FieldInfo required() const {
        FieldInfo f = *this;
        f.is_required = true;
        return f;
    }

private:
    // Not constexpr: calling it makes a constant table fail to compile.
    static void fatal_too_many_spellings();
};

// A record's table with the bits the record loops need.
struct RecordInfo {
    std::string_view name;
    std::span<FieldInfo const> fields;
    bool json_array_form = true;
};

template <class T>
RecordInfo const& record_info() {
    static RecordInfo const info = [] {
        RecordInfo r{Record<T>::name, std::span<FieldInfo const>(Record<T>::fields), true};
        if constexpr (requires { Record<T>::json_array_form; })
            r.json_array_form = Record<T>::json_array_form;
        return r;
    }();
    return info;
}

// The field that a key names, matched byte for byte with case.
std::optional<std::size_t> field_from_name(RecordInfo const& record, std::string_view key);

template <class E>
std::span<std::string_view const> enum_names() {
    return std::span<std::string_view const>(Enum<E>::names);
}

// The field of T that a key names, or none when the key is to be skipped.
template <IsRecord T>
std::optional<std::size_t> field_from_name(std::string_view key) {
    return field_from_name(record_info<T>(), key);
}

// The member spelled exactly `name`, or the unknown-variant error listing
// every spelling in member order.
template <IsEnum E>
Result<E> variant_from_name(std::string_view name) {
    auto names = enum_names<E>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return fail(messages::unknown_variant(name, names));
}

// The same for the one-member object form, whose value must be null.
template <IsEnum E>
Result<E> variant_from_name(std::string_view name, json::Value const* payload) {
    auto e = TRY(variant_from_name<E>(name));
    if (payload && !payload->is_null())
        return fail(messages::invalid_type(json::describe(*payload), messages::unit));
    return e;
}

// The integer type's name in messages: "i64", "u32", "u64".
template <class I>
constexpr std::string_view integer_name() {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1: return s ? "i8" : "u8";
        case 2: return s ? "i16" : "u16";
        case 4: return s ? "i32" : "u32";
        default: return s ? "i64" : "u64";
    }
}

template <class F>
constexpr std::string_view float_name() {
    return sizeof(F) == 4 ? "f32" : "f64";
}

}  // namespace platform::records
