// LevelDB's and V8's unsigned varints: little-endian base 128, at most ten
// bytes, the tenth giving only bit 63.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace domain::onboarding::leveldb {

// Moves `cursor` past the bytes read; nothing when the bytes run out, the
// tenth byte sets more than bit 63, or it has its top bit set.
inline std::optional<std::uint64_t> read_varint(std::string_view bytes, std::size_t& cursor) {
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        if (cursor >= bytes.size()) return std::nullopt;
        auto b = static_cast<std::uint8_t>(bytes[cursor++]);
        if (i == 9) {
            if (b > 1) return std::nullopt;
            return value | (static_cast<std::uint64_t>(b) << 63);
        }
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return value;
    }
    return std::nullopt;
}

}  // namespace domain::onboarding::leveldb
