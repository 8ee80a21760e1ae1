/*
 * Rebuilds a text that is not valid UTF-8 by copying its valid sequences and re-encoding the stray
 * bytes between them, and leaves valid text untouched.
 */
#include "platform/text/utf8_repair.h"

#include "platform/json/scan.h"

namespace platform::text {

Utf8Repair repair_utf8(std::string& text) {
    if (platform::json::valid_utf8(text)) return {};
    Utf8Repair out{true, false};
    std::string fixed;
    fixed.reserve(text.size() + text.size() / 4);
    // A view into `text` itself, which is why `text` is replaced only after the loop.
    std::string_view const s = text;
    for (std::size_t i = 0; i < s.size();) {
        if (auto const len = platform::json::utf8_sequence_length(s, i)) {
            fixed.append(s.substr(i, len));
            i += len;
            continue;
        }
        auto const byte = static_cast<unsigned char>(s[i++]);
        if (byte < 0xA0) {
            fixed += "\xEF\xBF\xBD";
            out.replaced = true;
        } else {
            // Two-byte encoding of the Latin-1 code: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
            // 0xA9.
            fixed += static_cast<char>(0xC0 | (byte >> 6));
            fixed += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    text = std::move(fixed);
    return out;
}

std::string repaired_utf8(std::string_view text) {
    std::string out(text);
    (void)repair_utf8(out);
    return out;
}

}  // namespace platform::text
