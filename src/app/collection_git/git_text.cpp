/*
 * Byte-level text functions built around one UTF-8 check, `sequence_length`, which the decoder,
 * the validity test and the character cut all use to step through a string. The functions that
 * return views point into the caller's text, which has to outlive them.
 */
#include "app/collection_git/git_text.h"

#include <cstdint>

namespace app::collection_git {
namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when it is not one.
std::size_t sequence_length(std::string_view s, std::size_t i, std::uint32_t* cp_out) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        if (cp_out) *cp_out = c;
        return 1;
    }
    // The high bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
    // four. Anything else, such as a lone continuation byte, can't start a sequence.
    std::size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    // The mask keeps the payload bits of the first byte. For E2 82 AC the length is 3 and the mask
    // 0x0F, so cp goes 0x2, 0x82, 0x20AC.
    std::uint32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects values written with more bytes than needed, such as C0 80 for 0, as well as
    // surrogates and values above U+10FFFF.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    if (cp_out) *cp_out = cp;
    return len;
}

}  // namespace

// Valid input comes back unchanged. The result may be longer than the input, since one bad byte
// can become the three bytes of U+FFFD.
std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t len = sequence_length(bytes, i, nullptr);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Skip the maximal prefix of a would-be sequence as one error.
            std::size_t skip = 1;
            auto c = static_cast<unsigned char>(bytes[i]);
            std::size_t want = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            // Stops at the first byte that isn't a continuation, so E2 82 41 gives one U+FFFD and
            // then "A". `skip` is at least 1, which keeps the outer loop moving.
            while (skip < want && i + skip < bytes.size() &&
                   (static_cast<unsigned char>(bytes[i + skip]) & 0xC0) == 0x80)
                ++skip;
            i += skip;
            continue;
        }
        out.append(bytes.substr(i, len));
        i += len;
    }
    return out;
}

// Empty input is valid.
bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t len = sequence_length(bytes, i, nullptr);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        std::size_t len = sequence_length(text, i, nullptr);
        // An invalid byte counts as one character, so the loop advances on any input.
        i += len == 0 ? 1 : len;
    }
    return text.substr(0, i);
}

// "a\r\n\nb" gives "a", "" and "b". A last line without a line feed keeps its carriage return.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// The length stays the same, and multi-byte UTF-8 characters pass through intact, as their bytes
// lie outside A to Z.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace app::collection_git
