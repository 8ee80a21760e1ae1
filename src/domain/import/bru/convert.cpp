/*
 * Builds JSON pieces from parsed `.bru` blocks and picks annotations and numbers out of value
 * text. The object builders share one path: a block is looked up by name, and its entries go
 * through `entry_object` in file order. The text helpers allocate only for what they return and
 * report a form they don't accept as unchanged text or none.
 */
#include "domain/import/bru/convert.h"

#include <charconv>

#include "platform/text/white_space.h"

namespace domain::import::bru {

Object entry_object(BruEntry const& entry) {
    Object o;
    o.set("name", entry.key);
    o.set("value", entry.value);
    o.set("enabled", entry.enabled);
    if (entry.description) o.set("description", *entry.description);
    if (entry.data_type) o.set("dataType", *entry.data_type);
    return o;
}

Array block_entry_objects(BruBlocks const& blocks, std::string_view name) {
    Array out;
    if (auto const* d = first_dictionary(blocks, name))
        for (auto const& e : *d) out.emplace_back(entry_object(e));
    return out;
}

Object script_object(BruBlocks const& blocks) {
    Object o;
    for (auto [key, name] :
         {std::pair{"req", "script:pre-request"}, std::pair{"res", "script:post-response"}})
        if (auto const* text = first_text(blocks, name); text && !text->empty()) o.set(key, *text);
    return o;
}

Object vars_object(BruBlocks const& blocks) {
    Object o;
    for (auto [key, name] : {std::pair{"req", "vars:pre-request"}, std::pair{"res", "vars:post-response"}})
        if (auto entries = block_entry_objects(blocks, name); !entries.empty())
            o.set(key, std::move(entries));
    return o;
}

JsonValue entry_value(BruDictionary const* dictionary, std::string_view key) {
    auto const* e = first_entry(dictionary, key);
    return e ? JsonValue(e->value) : JsonValue("");
}

ContentTypeSplit split_content_type(std::string_view value) {
    constexpr std::string_view kMarker = "@contentType(";
    ContentTypeSplit unchanged{std::string(value), {}};
    // Searching from the end keeps an earlier marker as part of the value. `{}
    // @contentType(text/plain)` splits into `{}` and `text/plain`, while `{} @contentType(a) x`
    // stays whole because `x` follows the last `)`.
    auto at = value.rfind(kMarker);
    if (at == std::string_view::npos) return unchanged;
    auto inner = value.substr(at + kMarker.size());
    auto close = inner.rfind(')');
    if (close == std::string_view::npos || !platform::text::is_blank(inner.substr(close + 1)))
        return unchanged;
    return {std::string(platform::text::trim_end(value.substr(0, at))),
            std::string(platform::text::trim(inner.substr(0, close)))};
}

std::optional<std::string_view> file_reference(std::string_view value) {
    constexpr std::string_view kOpen = "@file(";
    // "@file(" and ")" must be two distinct ends.
    if (value.size() < kOpen.size() + 1 || !value.starts_with(kOpen) || !value.ends_with(')'))
        return std::nullopt;
    // The view points into the caller's text, so it must not outlive it. `@file(a.txt)` has 12
    // characters, and 12 - 6 - 1 leaves the 5 of `a.txt`; `@file()` gives an empty view, not none.
    return value.substr(kOpen.size(), value.size() - kOpen.size() - 1);
}

std::optional<std::uint64_t> decimal_number(std::string_view text) {
    auto t = platform::text::trim(text);
    if (t.starts_with('+')) t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::uint64_t n = 0;
    // `from_chars` takes no plus sign, hence the strip above, and reports overflow through `ec`.
    // It stops quietly at the `a` of `12a`, so the end position must be checked as well.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return n;
}

}  // namespace domain::import::bru
