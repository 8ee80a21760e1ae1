/*
 * Converts offsets between UTF-8 bytes and UTF-16 code units by walking the text from its start,
 * one sequence at a time.
 */
#include "platform/ui/input.h"

namespace platform::ui {

namespace {

std::size_t seq_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

}  // namespace

std::size_t utf16_offset_from_utf8(std::string_view text, std::size_t byte_offset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size() && i < byte_offset;) {
        std::size_t l = seq_len(static_cast<unsigned char>(text[i]));
        // A four-byte sequence becomes a surrogate pair, two units; shorter ones take one.
        units += l == 4 ? 2 : 1;
        i += l;
    }
    return units;
}

std::size_t utf8_offset_from_utf16(std::string_view text, std::size_t utf16_offset) {
    std::size_t units = 0, i = 0;
    while (i < text.size() && units < utf16_offset) {
        std::size_t l = seq_len(static_cast<unsigned char>(text[i]));
        units += l == 4 ? 2 : 1;
        i += l;
    }
    // A truncated last sequence can carry the index past the end.
    return std::min(i, text.size());
}

}  // namespace platform::ui
