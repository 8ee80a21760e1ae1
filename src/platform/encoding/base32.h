// Base32 (RFC 4648 section 6, upper-case alphabet A-Z 2-7) encoding and decoding
// over bytes; used for recovery keys of the environment encryption.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::encoding {

inline constexpr std::string_view kBase32BadCharacter = "base32 text has a character outside its alphabet";
inline constexpr std::string_view kBase32BadLength = "base32 text has an impossible length";
inline constexpr std::string_view kBase32BadPadding = "base32 text has misplaced or partial padding";
inline constexpr std::string_view kBase32StrayBits = "base32 text has non-zero bits after its last byte";

// Always "=" filled to a multiple of eight characters.
std::string base32_encode(std::string_view bytes);

// Upper-case digits only (callers that accept typed keys upper-case first); no
// white space. The "=" fill may be left out entirely: the length of the last
// group alone tells how many bytes it holds, so dropping the fill loses
// nothing. When present it must be complete. Bits after the last byte must be
// zero, so every byte string has one accepted text with fill and one without.
Result<std::string> base32_decode(std::string_view text);

}  // namespace platform::encoding
