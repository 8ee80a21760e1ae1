// The order of the git panel's changes list (`ChangesSortKey`): a first
// text, the path's components, a second text and the entry's position,
// compared one after the other, texts byte by byte and a prefix first; the
// position keeps equal entries in the order they had.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <string>
#include <vector>

namespace app::collection_git {

struct ChangesSortKey {
    std::string first;
    std::vector<std::string> components;
    std::string second;
    std::size_t position = 0;

    friend auto operator<=>(ChangesSortKey const&, ChangesSortKey const&) = default;
};

// Sorts the entries by the key `key_of(entry, position)` gives each.
template <class T, class KeyOf>
void sort_changes(std::vector<T>& entries, KeyOf key_of) {
    std::vector<std::pair<ChangesSortKey, T>> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(key_of(entries[i], i), std::move(entries[i]));
    std::sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    entries.clear();
    for (auto& [key, entry] : keyed) entries.push_back(std::move(entry));
}

}  // namespace app::collection_git
