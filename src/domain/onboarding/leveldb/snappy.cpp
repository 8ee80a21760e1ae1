#include "domain/onboarding/leveldb/snappy.h"

#include <cstring>

#include "domain/onboarding/leveldb/varint.h"

namespace domain::onboarding::leveldb {

namespace {

// The most output one input byte can stand for: a three-byte copy of 64.
constexpr std::uint64_t kMaxExpansion = 22;

std::uint64_t read_little_endian(std::string_view bytes, std::size_t at, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::optional<std::string> snappy_decompress(std::string_view input) {
    std::size_t pos = 0;
    auto declared = read_varint(input, pos);
    if (!declared || *declared > kMaxSnappyOutput) return std::nullopt;
    // A length the rest of the input cannot reach would fail at the end
    // anyway; refusing it first keeps a corrupt length from costing memory.
    if (*declared > (input.size() - pos) * kMaxExpansion) return std::nullopt;
    std::string out;
    out.resize(static_cast<std::size_t>(*declared));
    char* const base = out.data();
    std::uint64_t const limit = *declared;
    std::uint64_t produced = 0;
    std::size_t const n = input.size();
    while (pos < n) {
        auto const tag = static_cast<std::uint8_t>(input[pos++]);
        std::uint64_t length = 0;
        std::uint64_t offset = 0;
        switch (tag & 3) {
            case 0: {
                std::uint64_t code = tag >> 2;
                if (code >= 60) {
                    std::size_t bytes = code - 59;
                    if (n - pos < bytes) return std::nullopt;
                    code = read_little_endian(input, pos, bytes);
                    pos += bytes;
                }
                length = code + 1;
                if (n - pos < length || limit - produced < length) return std::nullopt;
                std::memcpy(base + produced, input.data() + pos, static_cast<std::size_t>(length));
                pos += static_cast<std::size_t>(length);
                produced += length;
                continue;
            }
            case 1:
                if (n - pos < 1) return std::nullopt;
                length = ((tag >> 2) & 7) + 4;
                offset = (static_cast<std::uint64_t>(tag >> 5) << 8) | static_cast<std::uint8_t>(input[pos]);
                pos += 1;
                break;
            case 2:
                if (n - pos < 2) return std::nullopt;
                length = (tag >> 2) + 1;
                offset = read_little_endian(input, pos, 2);
                pos += 2;
                break;
            default:
                if (n - pos < 4) return std::nullopt;
                length = (tag >> 2) + 1;
                offset = read_little_endian(input, pos, 4);
                pos += 4;
                break;
        }
        if (offset == 0 || offset > produced || limit - produced < length) return std::nullopt;
        char* dst = base + produced;
        char const* src = dst - offset;
        if (offset >= length) {
            std::memcpy(dst, src, static_cast<std::size_t>(length));
        } else {
            // Overlapping: each byte may be one this copy just wrote.
            for (std::uint64_t i = 0; i < length; ++i) dst[i] = src[i];
        }
        produced += length;
    }
    if (produced != limit) return std::nullopt;
    return out;
}

}  // namespace domain::onboarding::leveldb
