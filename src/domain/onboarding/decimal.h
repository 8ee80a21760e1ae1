// Unsigned decimal texts as other clients' stores write numbers in text:
// digits only after at most one leading "+", no overflow past 64 bits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace domain::onboarding {

inline std::optional<std::uint64_t> parse_plus_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

}  // namespace domain::onboarding
