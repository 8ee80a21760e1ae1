// Feeds arbitrary text to the legacy url and querystring functions: parse
// (with and without the query object), format of what was parsed, resolve
// against the first half, and the query parser with separators from the
// first byte. None fails; formatting a parsed object parses again.
#include <cstdint>
#include <string_view>

#include "domain/script/node_modules/legacy_url.h"
#include "platform/rhai/value.h"

namespace nm = domain::script::node_modules;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<char const*>(data) + 1, size - 1);
    auto parsed = nm::parse_legacy_url(text, data[0] & 1);
    auto href = nm::format_legacy_url(parsed);
    (void)nm::parse_legacy_url(href, true);
    (void)nm::format_legacy_url_value(platform::rhai::Value::string(std::string(text)));
    auto half = text.size() / 2;
    (void)nm::resolve_legacy_url(text.substr(0, half), text.substr(half));
    static constexpr std::string_view seps[] = {"&", ";", "==", ""};
    auto query = nm::parse_query_string(text, seps[data[0] % 4], seps[(data[0] >> 2) % 4]);
    (void)nm::stringify_query(platform::rhai::Value::map(std::move(query)), "&", "=");
    (void)nm::unescape_component(text);
    (void)nm::escape_component(text);
    return 0;
}
