/*
 * Lists and walks the keys of script maps, leaving hidden ones out. One function builds the
 * Object.keys order by splitting index keys from the rest, while the others keep map order and
 * advance a position owned by the caller, which starts at 0 and is passed back unchanged between
 * steps.
 */
#include "domain/script/js/keys.h"

#include <algorithm>
#include <cstdint>

#include "domain/script/js/value_access.h"

namespace domain::script::js {

namespace {

// The array index a key names, when it is one.
std::optional<uint32_t> index_key(std::string const& key) {
    // The largest index has ten digits, so longer keys are refused early and the sum below cannot
    // overflow 64 bits.
    if (key.empty() || key.size() > 10) return std::nullopt;
    // "0" is an index, but "01" is an ordinary key.
    if (key.size() > 1 && key[0] == '0') return std::nullopt;
    uint64_t n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // 4294967294 is the highest array index in JavaScript; "4294967295" stays an ordinary key.
    if (n > 4294967294u) return std::nullopt;
    return static_cast<uint32_t>(n);
}

}  // namespace

std::vector<std::string> js_ordered_keys(rhai::Map const& map) {
    std::vector<std::pair<uint32_t, std::string const*>> indexes;
    std::vector<std::string> out;
    for (auto const& [key, value] : map.items()) {
        if (is_hidden_key(key)) continue;
        if (auto i = index_key(key))
            indexes.push_back({*i, &key});
        else
            out.push_back(key);
    }
    if (indexes.empty()) return out;
    // Sorts by number, not by text: keys 10, b, 2, a come out as 2, 10, b, a.
    std::sort(indexes.begin(), indexes.end());
    std::vector<std::string> sorted;
    sorted.reserve(indexes.size() + out.size());
    for (auto const& [i, key] : indexes) sorted.push_back(*key);
    for (auto& key : out) sorted.push_back(std::move(key));
    return sorted;
}

std::optional<std::string> next_visible_key(rhai::Map const& map, std::size_t& pos, bool skip_methods) {
    auto const& items = map.items();
    while (pos < items.size()) {
        // The position moves on before the tests, so skipped entries are not looked at again.
        auto const& [key, value] = items[pos++];
        if (is_hidden_key(key)) continue;
        if (skip_methods && read_kind(value) == rhai::Kind::Fn) continue;
        return key;
    }
    return std::nullopt;
}

std::vector<std::string> js_visible_keys(rhai::Map const& map) {
    bool instance = map.contains("__js_class");
    std::vector<std::string> keys;
    std::size_t pos = 0;
    while (auto key = next_visible_key(map, pos, instance)) keys.push_back(std::move(*key));
    return keys;
}

std::optional<rhai::Value> next_visible_entry_pair(rhai::Map& map, std::size_t& pos) {
    auto& items = map.items_mut();
    while (pos < items.size()) {
        auto& [key, value] = items[pos++];
        if (is_hidden_key(key)) continue;
        // The key is copied but the value is moved out, so the map must not be read for its values
        // afterwards.
        return rhai::Value::array({rhai::Value::string(key), std::move(value)});
    }
    return std::nullopt;
}

bool is_object_prototype_name(std::string_view name) {
    static constexpr std::string_view kInherited[] = {
        "constructor",      "hasOwnProperty",   "isPrototypeOf",   "propertyIsEnumerable",
        "toLocaleString",   "toString",         "valueOf",         "__defineGetter__",
        "__defineSetter__", "__lookupGetter__", "__lookupSetter__"};
    for (auto k : kInherited)
        if (k == name) return true;
    return false;
}

}  // namespace domain::script::js
