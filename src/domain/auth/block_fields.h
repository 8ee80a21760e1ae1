// Table rows for members kept in a `SharedBlock`: a whole block read and
// written as its own record (`block_field`), and one member of a block under
// a key of the outer record (`in_block`, `omissible_in_block`), so the stored
// form stays flat. A read that leaves a value as it was keeps the block
// shared. Used by the auth record's table.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "domain/auth/shared_block.h"
#include "platform/records/record.h"

namespace domain::auth {

namespace block_detail {

namespace records = platform::records;

// Reads into a copy of the current value and stores it only when it changed.
template <class V, class Store, class Read>
platform::Result<void> update(V const& current, Store store, Read read) {
    V value = current;
    TRY(read(value));
    if (!(value == current)) store(std::move(value));
    return {};
}

// Every path of the record readers and the JSON writer over a value that
// `Access` reaches inside the block.
template <class Box, class V, class Access>
struct Codec {
    template <class Read>
    static platform::Result<void> put(Box& box, Read read) {
        return update(
            Access::get(box), [&](V value) { Access::set(box, std::move(value)); }, read);
    }
    static platform::Result<void> json_text(platform::json::Reader& r, Box& box) {
        return put(box, [&](V& v) { return records::JsonText<V>::read(r, v); });
    }
    static platform::Result<void> json_value(platform::json::Value const& j, Box& box) {
        return put(box, [&](V& v) { return records::JsonValue<V>::read(j, v); });
    }
    static platform::Result<void> yaml_text(records::YamlReader& r, Box& box) {
        return put(box, [&](V& v) { return records::YamlText<V>::read(r, v); });
    }
    static platform::Result<void> yaml_value(platform::yaml::Value const& y, Box& box) {
        return put(box, [&](V& v) { return records::YamlValue<V>::read(y, v); });
    }
    static platform::Result<void> yaml_content(platform::yaml::Value const& y, Box& box) {
        return put(box, [&](V& v) { return records::YamlContent<V>::read(y, v); });
    }
    static void json_write(records::Sink& s, Box const& box) {
        records::JsonWrite<V>::write(s, Access::get(box));
    }
};

template <class T>
struct Whole {
    static T const& get(SharedBlock<T> const& box) { return *box; }
    static void set(SharedBlock<T>& box, T value) { box = SharedBlock<T>(std::move(value)); }
};

template <auto Inner>
struct Member {
    using Block = typename records::MemberOf<decltype(Inner)>::Class;
    using V = typename records::MemberOf<decltype(Inner)>::Type;
    static V const& get(SharedBlock<Block> const& box) { return (*box).*Inner; }
    static void set(SharedBlock<Block>& box, V value) { box.mut().*Inner = std::move(value); }
};

// Whether the member holds what a record without its key reads as.
template <auto Outer, auto Inner>
bool member_is_absent(void const* record) {
    using T = typename records::MemberOf<decltype(Outer)>::Class;
    static T const absent{};
    return (*(static_cast<T const*>(record)->*Outer)).*Inner == (*(absent.*Outer)).*Inner;
}

}  // namespace block_detail

// The block read and written as the record it holds.
template <auto Outer>
constexpr platform::records::FieldInfo block_field(std::string_view key) {
    using Box = typename platform::records::MemberOf<decltype(Outer)>::Type;
    using T = std::remove_cvref_t<decltype(*std::declval<Box const&>())>;
    return platform::records::field<Outer, block_detail::Codec<Box, T, block_detail::Whole<T>>>(key);
}

// The block's member `Inner` under `key` of the record holding the block at `Outer`.
template <auto Outer, auto Inner>
constexpr platform::records::FieldInfo in_block(std::string_view key) {
    using Box = typename platform::records::MemberOf<decltype(Outer)>::Type;
    using M = block_detail::Member<Inner>;
    return platform::records::field<Outer, block_detail::Codec<Box, typename M::V, M>>(key);
}

// The same, left out by the writers while the member holds what a record
// without the key reads as.
template <auto Outer, auto Inner>
constexpr platform::records::FieldInfo omissible_in_block(std::string_view key) {
    platform::records::FieldInfo f = in_block<Outer, Inner>(key);
    f.is_absent_value = &block_detail::member_is_absent<Outer, Inner>;
    f.omit_when_default = true;
    return f;
}

}  // namespace domain::auth
