/*
 * Reads the number at the end of a tab id.
 */
#include "app/model/tab_state.h"

#include <charconv>

namespace app::model {

std::optional<std::uint64_t> tab_number(std::string_view id, std::string_view prefix) {
    if (!id.starts_with(prefix)) return std::nullopt;
    auto rest = id.substr(prefix.size());
    // from_chars takes no plus sign, so one is skipped here.
    if (rest.starts_with('+')) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // Digits must reach the end: "7x" parses 7 but is refused.
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return n;
}

}  // namespace app::model
