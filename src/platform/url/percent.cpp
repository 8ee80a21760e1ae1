/*
 * Escapes and unescapes URL text byte by byte, and repairs malformed UTF-8. The encoders walk the
 * input once and either copy a byte or write it as '%' and two digits; in_encode_set makes that
 * choice for the encode sets, while the unreserved variant tests its own list plus the caller's
 * extras. Decoding percent escapes yields raw bytes that need not be valid UTF-8, which the lossy
 * decoder can then clean up. No state is kept between calls.
 */
#include "platform/url/percent.h"

namespace platform::url {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Gives -1 for a character that is no hex digit, so test the result before combining digits.
// Either letter case works: "%2f" and "%2F" decode alike.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool in_encode_set(unsigned char b, EncodeSet set) {
    // Settles control bytes, DEL and non-ASCII for every set, so the cases below only deal with
    // 0x20 to 0x7E.
    if (b < 0x20 || b > 0x7E) return true;
    switch (set) {
        case EncodeSet::c0_control: return false;
        case EncodeSet::fragment: return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
        // The backtick of the fragment set is absent here; path adds it back itself.
        case EncodeSet::query: return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
        case EncodeSet::special_query: return in_encode_set(b, EncodeSet::query) || b == '\'';
        case EncodeSet::path:
            // '^' stays, as browsers and node leave it in paths.
            return in_encode_set(b, EncodeSet::query) || b == '?' || b == '`' || b == '{' || b == '}';
        case EncodeSet::userinfo:
            return in_encode_set(b, EncodeSet::path) || b == '/' || b == ':' || b == ';' || b == '=' ||
                   b == '@' || (b >= '[' && b <= '^') || b == '|';
        // The range '$' to '&' brings in '%', which the smaller sets leave alone. Existing escapes
        // therefore survive userinfo encoding, but here "%41" becomes "%2541".
        case EncodeSet::component:
            return in_encode_set(b, EncodeSet::userinfo) || (b >= '$' && b <= '&') || b == '+' || b == ',';
        case EncodeSet::form_urlencoded:
            return in_encode_set(b, EncodeSet::component) || b == '!' || (b >= '\'' && b <= ')') || b == '~';
    }
    // Reached only by a value outside the enumerators, for which every byte is escaped.
    return true;
}

void percent_encode_append(std::string& out, std::string_view text, EncodeSet set, bool space_as_plus) {
    for (char ch : text) {
        // Without the cast, a signed char above 0x7F would be negative and the shift below would
        // index outside the digit table. Byte 0xC3 gives 12 and 3, hence "%C3".
        auto b = static_cast<unsigned char>(ch);
        // Must come before the set test, since the sets from fragment on contain the space and
        // would yield "%20".
        if (space_as_plus && b == ' ') {
            out += '+';
        } else if (in_encode_set(b, set)) {
            out += '%';
            out += hex_digits[b >> 4];
            out += hex_digits[b & 0xF];
        } else {
            out += ch;
        }
    }
}

std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus) {
    std::string out;
    out.reserve(text.size());
    percent_encode_append(out, text, set, space_as_plus);
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" passes at i = 0 because 2 < 3, while a
        // trailing "%4" is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Together with the loop's own step this passes the whole escape, so decoded
                // output is never decoded again: "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// Hands the pieces of the decoded text to `piece` in order: runs of the
// bytes as they are and U+FFFD for each invalid sequence.
template <class Piece>
void for_each_lossy_piece(std::string_view bytes, Piece&& piece) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        int needed = 0;
        // Allowed range for the next continuation byte; some lead bytes narrow it.
        unsigned char lower = 0x80, upper = 0xBF;
        if (b < 0x80) {
            std::size_t end = i + 1;
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
            piece(bytes.substr(i, end - i));
            i = end;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            needed = 2;
            // Below 0xA0 the sequence would be an overlong form; after 0xED, a byte above 0x9F
            // would encode a surrogate.
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            needed = 3;
            // Excludes overlong forms after 0xF0 and code points above U+10FFFF after 0xF4.
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upwards cannot start a sequence, so
            // each is replaced singly.
            piece(replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int seen = 0;
        while (seen < needed && j < bytes.size()) {
            auto c = static_cast<unsigned char>(bytes[j]);
            if (c < lower || c > upper) break;
            // The narrowed range holds only for the first continuation byte.
            lower = 0x80;
            upper = 0xBF;
            ++seen;
            ++j;
        }
        // The byte that broke a sequence starts afresh.
        piece(seen == needed ? bytes.substr(i, j - i) : replacement);
        // j is at least i + 1, so the loop always advances. For E2 82 41 it stops at 41: one
        // replacement covers E2 82, then 'A' is read as plain text.
        i = j;
    }
}

}  // namespace

std::string utf8_decode_lossy(std::string_view bytes) {
    // Measured first: the text can be three times the bytes, and growing
    // into that would hold it twice at the last step.
    std::size_t length = 0;
    for_each_lossy_piece(bytes, [&](std::string_view piece) { length += piece.size(); });
    std::string out;
    out.reserve(length);
    for_each_lossy_piece(bytes, [&](std::string_view piece) { out.append(piece); });
    return out;
}

std::string percent_encode_unreserved(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // '%' is not unreserved, so text that is already escaped gets escaped twice unless `keep`
        // lists '%'.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex_digits[c >> 4];
            out += hex_digits[c & 15];
        }
    }
    return out;
}

}  // namespace platform::url
