// Texts as JavaScript sees them: sequences of UTF-16 code units. Lengths and
// positions of the value model count code units; cutting a text between the
// two halves of a surrogate pair leaves halves that decode as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace domain::script::js {

// Bytes that are not valid UTF-8 read as U+FFFD.
std::u16string to_utf16(std::string_view text);
// A surrogate without its partner becomes U+FFFD.
std::string from_utf16(std::u16string_view units);
std::size_t utf16_length(std::string_view text);

// Whether the code unit is the high or low half of a surrogate pair.
inline bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace domain::script::js
