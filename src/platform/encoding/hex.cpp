/*
 * Turns each byte into two hex digits, high half first, and back; decoding stops at the first pair
 * with a bad digit and returns no partial bytes.
 */
#include "platform/encoding/hex.h"

namespace platform::encoding {
namespace {

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string hex_encode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Read as unsigned, so the shift gives 0 to 15 and stays inside kDigits.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

Result<std::string> hex_decode(std::string_view text) {
    // Must come first: the loop reads text[i + 1] without another bounds check. Empty text passes
    // and gives no bytes.
    if (text.size() % 2 != 0) return fail(std::string(kHexOddLength));
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = hex_digit_value(text[i]);
        int lo = hex_digit_value(text[i + 1]);
        if (hi < 0 || lo < 0) return fail(std::string(kHexBadDigit));
        out.push_back(static_cast<char>((hi << 4) | lo));
    }
    return out;
}

}  // namespace platform::encoding
