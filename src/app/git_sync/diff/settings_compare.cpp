/*
 * Turns two settings documents into a sorted list of differences. Both sides are flattened into
 * key/value lists, the union of their keys is walked, and a pair that differs becomes a change
 * whose values pass through a display filter. Nothing here keeps state or touches files.
 */
#include "app/git_sync/diff/settings_compare.h"

#include <algorithm>

#include "app/collection_git/git_text.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace app::git_sync {

namespace {

// The pointer leads into `list`, so the list must outlive it. A key can occur twice: {"a.b": 1,
// "a": {"b": 2}} flattens to two "a.b" items, and the first wins.
platform::json::Value const* first_with(FlatSettings const& list, std::string const& key) {
    for (auto const& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and A9 & C0 ==
// 80, so it counts once.
std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::optional<platform::json::Value> read_settings_document(std::string_view text) {
    auto value = platform::json::parse_bytes(text, platform::json::strict_options);
    if (!value) return std::nullopt;
    return std::move(*value);
}

FlatSettings flatten_settings(platform::json::Value const& document) {
    FlatSettings out;
    if (!document.is_object()) return out;
    for (auto const& m : document.as_object().members()) {
        if (m.value.is_object() && !m.value.as_object().empty()) {
            for (auto const& inner : m.value.as_object().members())
                out.emplace_back(m.key + "." + inner.key, inner.value);
        } else {
            // An empty object stays as one item, so {} still differs from an absent key. Objects
            // nested deeper are kept whole as values.
            out.emplace_back(m.key, m.value);
        }
    }
    return out;
}

std::optional<domain::sync::SettingChange> next_setting_change(std::string const& key,
                                                               FlatSettings const& remote,
                                                               FlatSettings const& local) {
    auto const* r = first_with(remote, key);
    auto const* l = first_with(local, key);
    if (!r && !l) return std::nullopt;
    if (r && l && *r == *l) return std::nullopt;
    // Equality was decided on the real values, so a changed secret still gives a row, with no text
    // on either side.
    return domain::sync::SettingChange{key, r ? setting_value_text(key, *r) : std::nullopt,
                                       l ? setting_value_text(key, *l) : std::nullopt};
}

std::vector<domain::sync::SettingChange> compare_settings(platform::json::Value const& remote,
                                                          platform::json::Value const& local) {
    auto const r = flatten_settings(remote);
    auto const l = flatten_settings(local);
    std::vector<std::string> keys;
    for (auto const* list : {&r, &l})
        for (auto const& [k, v] : *list) keys.push_back(k);
    // `unique` drops only neighbours, hence the sort first.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<domain::sync::SettingChange> out;
    for (auto const& key : keys)
        if (auto change = next_setting_change(key, r, l)) out.push_back(std::move(*change));
    return out;
}

std::optional<std::string> setting_value_text(std::string_view key, platform::json::Value const& value) {
    std::string const lowered = collection_git::ascii_lower(key);
    // Matches anywhere in the flattened key, so an outer name such as "auth" hides all its inner
    // settings.
    for (std::string_view secret : {"token", "secret", "password", "key", "auth"})
        if (lowered.find(secret) != std::string::npos) return std::nullopt;
    std::string text;
    if (value.is_bool() || value.is_number())
        text = platform::json::write_compact(value);
    else if (value.is_string())
        text = value.as_string();
    else
        return std::nullopt;
    if (scalar_count(text) > kMaxSettingTextChars) return std::nullopt;
    return text;
}

}  // namespace app::git_sync
