// Building the rows of a record's table from member pointers: the reader of
// each path is deduced from the member's type, and a codec of the field's own
// may replace any of them for the odd cases.
#pragma once

#include <concepts>
#include <string_view>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/records/json_read.h"
#include "platform/records/table.h"
#include "platform/records/write.h"
#include "platform/records/yaml_content.h"
#include "platform/records/yaml_reader.h"
#include "platform/records/yaml_text.h"
#include "platform/records/yaml_value.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::records {

template <class P>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
    using Class = C;
    using Type = M;
};

// A field codec with nothing of its own: every path uses the member type's reader.
struct DefaultCodec {};

// A codec of a field's own is a struct with any of these static functions,
// each taking the member by reference:
//   json_text(json::Reader&, M&)        json_value(json::Value const&, M&)
//   yaml_text(YamlReader&, M&)          yaml_value(yaml::Value const&, M&)
//   yaml_content(yaml::Value const&, M&)
//   json_write(Sink&, M const&)
// Paths it leaves out use the member type's reader and writer.
template <auto Member, class Codec>
struct FieldThunks {
    using T = typename MemberOf<decltype(Member)>::Class;
    using M = typename MemberOf<decltype(Member)>::Type;

    static constexpr bool own_json_text = requires(json::Reader & r, M& m) { Codec::json_text(r, m); };
    static constexpr bool own_json_value = requires(json::Value const& v, M& m) { Codec::json_value(v, m); };
    static constexpr bool own_yaml_text = requires(YamlReader & r, M& m) { Codec::yaml_text(r, m); };
    static constexpr bool own_yaml_value = requires(yaml::Value const& v, M& m) { Codec::yaml_value(v, m); };
    static constexpr bool own_yaml_content = requires(yaml::Value const& v, M& m) {
        Codec::yaml_content(v, m);
    };

    static constexpr bool own_json_write = requires(Sink & s, M const& m) { Codec::json_write(s, m); };

    static M& member(void* record) { return static_cast<T*>(record)->*Member; }
    static M const& member(void const* record) { return static_cast<T const*>(record)->*Member; }

    // Writability is judged here, when the thunk is instantiated, because a
    // record's own table is still incomplete while its rows are built.
    static void json_write(Sink& s, void const* record) {
        if constexpr (own_json_write)
            Codec::json_write(s, member(record));
        else if constexpr (JsonWritable<M>)
            JsonWrite<M>::write(s, member(record));
        else
            fatal("a record field has no JSON writer");
    }
    static bool is_absent_value(void const* record) {
        static T const absent{};
        return member(record) == absent.*Member;
    }

    static Result<void> json_text(json::Reader& r, void* record) {
        if constexpr (own_json_text)
            return Codec::json_text(r, member(record));
        else
            return JsonText<M>::read(r, member(record));
    }
    static Result<void> json_value(json::Value const& v, void* record) {
        if constexpr (own_json_value)
            return Codec::json_value(v, member(record));
        else
            return JsonValue<M>::read(v, member(record));
    }
    static Result<void> yaml_text(YamlReader& r, void* record) {
        if constexpr (own_yaml_text)
            return Codec::yaml_text(r, member(record));
        else
            return YamlText<M>::read(r, member(record));
    }
    static Result<void> yaml_value(yaml::Value const& v, void* record) {
        if constexpr (own_yaml_value)
            return Codec::yaml_value(v, member(record));
        else
            return YamlValue<M>::read(v, member(record));
    }
    static Result<void> yaml_content(yaml::Value const& v, void* record) {
        if constexpr (own_yaml_content)
            return Codec::yaml_content(v, member(record));
        else
            return YamlContent<M>::read(v, member(record));
    }
};

// One row: `field<&Info::name>("name")`, with `.also("other")` for another
// spelling and `.required()` for a key that must be present.
template <auto Member, class Codec = DefaultCodec>
constexpr FieldInfo field(std::string_view key) {
    using Th = FieldThunks<Member, Codec>;
    using M = typename Th::M;
    FieldInfo f;
    f.spellings[0] = key;
    f.spelling_count = 1;
    if constexpr (Th::own_json_text || Readable<M>::json) f.json_text = &Th::json_text;
    if constexpr (Th::own_json_value || Readable<M>::json) f.json_value = &Th::json_value;
    if constexpr (Th::own_yaml_text || Readable<M>::yaml) f.yaml_text = &Th::yaml_text;
    if constexpr (Th::own_yaml_value || Readable<M>::yaml) f.yaml_value = &Th::yaml_value;
    if constexpr (Th::own_yaml_content || Readable<M>::yaml) f.yaml_content = &Th::yaml_content;
    f.json_write = &Th::json_write;
    return f;
}

// A row whose key the writers leave out while the member holds the value
// that its absence reads as (an empty list, a false flag, no value), so that
// a written record still reads back equal. The member needs `==`.
template <auto Member, class Codec = DefaultCodec>
constexpr FieldInfo omissible(std::string_view key) {
    FieldInfo f = field<Member, Codec>(key);
    f.is_absent_value = &FieldThunks<Member, Codec>::is_absent_value;
    f.omit_when_default = true;
    return f;
}

}  // namespace platform::records
