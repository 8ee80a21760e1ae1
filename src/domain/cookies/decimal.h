// The decimal numbers of cookie texts (Max-Age values, cookie-file expiry
// fields): an optional sign, then digits, within 64 bits.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace domain::cookies {

// None for anything else, "+-5" and a lone sign included.
inline std::optional<std::int64_t> read_signed_decimal(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace domain::cookies
