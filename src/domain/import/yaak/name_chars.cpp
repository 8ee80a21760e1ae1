/*
 * Classifies code points with ICU's Unicode data and decodes UTF-8 one sequence at a time, so that
 * a caller can step through a name by the length returned.
 */
#include "domain/import/yaak/name_chars.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace domain::import::yaak {

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_alphanumeric(char32_t c) {
    if (is_alphabetic(c)) return true;
    auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

CodePoint code_point_at(std::string_view text, std::size_t pos) {
    // The length here is 0, so a loop that steps by it must test the end of the text itself.
    if (pos >= text.size()) return {};
    // A window of one sequence's length keeps the offsets small on any text.
    auto window = text.substr(pos, 4);
    auto const* s = reinterpret_cast<std::uint8_t const*>(window.data());
    std::int32_t i = 0;
    auto const n = static_cast<std::int32_t>(window.size());
    UChar32 c = 0;
    U8_NEXT(s, i, n, c);
    // ICU may have stepped over several bytes of a broken sequence; a fixed length of 1 makes the
    // caller try again at the very next byte.
    if (c < 0) return {0xFFFD, 1};
    return {static_cast<char32_t>(c), static_cast<std::size_t>(i)};
}

}  // namespace domain::import::yaak
