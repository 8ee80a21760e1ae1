// Helpers for untagged choices: the std::variant behind a choice type and
// the in-order tries of its alternatives on one value. Used by the choice
// readers of every path.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform::records {

template <class... Ts>
std::variant<Ts...>& as_variant(std::variant<Ts...>& v) {
    return v;
}

template <class T>
using VariantOf = std::remove_reference_t<decltype(as_variant(std::declval<T&>()))>;

// Reads `in` as each alternative in turn with Path<Alt>::read; the first that
// succeeds is stored. False when none does; their errors are dropped.
template <template <class> class Path, class V, class In>
bool try_alternatives(In const& in, V& out) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
            std::variant_alternative_t<K, V> alt{};
            if (!Path<std::variant_alternative_t<K, V>>::read(in, alt)) return false;
            out.template emplace<K>(std::move(alt));
            return true;
        };
        return (one(std::integral_constant<std::size_t, I>{}) || ...);
    }
    (std::make_index_sequence<std::variant_size_v<V>>{});
}

}  // namespace platform::records
