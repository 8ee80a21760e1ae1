// Percent-encoding and decoding by the URL Standard's encode sets, and UTF-8
// decoding with replacement. Used by the URL parser, the form encoding and
// every caller that escapes a URL component.
#pragma once

#include <string>
#include <string_view>

namespace platform::url {

// Each set contains the one before it, except special_query, which only
// extends query.
enum class EncodeSet {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
    form_urlencoded,
};

// Whether the byte is escaped by the set. Bytes of 0x80 and above always are.
bool in_encode_set(unsigned char byte, EncodeSet set);

// Escapes, byte by byte, every byte of the UTF-8 text that is in the set, as
// '%' and two upper-case hexadecimal digits. With space_as_plus a space
// becomes '+' instead (form encoding).
void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus = false);
std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus = false);

// RFC 3986 escaping: every byte but the unreserved ones (ALPHA, DIGIT, "-",
// ".", "_", "~") and those in `keep` becomes '%' and two upper-case digits.
std::string percent_encode_unreserved(std::string_view text, std::string_view keep = {});

// Turns every '%' followed by two hexadecimal digits into that byte; other
// bytes, a lone '%' included, are kept.
std::string percent_decode(std::string_view text);

// Reads bytes as UTF-8, putting U+FFFD for each maximal invalid subpart; a
// byte-order mark is kept.
std::string utf8_decode_lossy(std::string_view bytes);

}  // namespace platform::url
