// Hexadecimal text for bytes (base16, RFC 4648 section 8); used for digests,
// ids and byte dumps throughout the code base.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::encoding {

inline constexpr std::string_view kHexOddLength = "hex text has an odd number of digits";
inline constexpr std::string_view kHexBadDigit = "hex text has a character that is not a hex digit";

// Two lower-case digits per byte.
std::string hex_encode(std::string_view bytes);

// Accepts upper- and lower-case digits; nothing else, not even white space.
Result<std::string> hex_decode(std::string_view text);

}  // namespace platform::encoding
