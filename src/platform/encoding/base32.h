// Base32 over bytes in two alphabets: RFC 4648 section 6 (A-Z 2-7, with "="
// fill) and Crockford's (0-9 and letters without I L O U), the form of typed
// keys: the recovery keys of the environment encryption and Yaak's workspace
// keys.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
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

// Crockford digits, most significant bits first, upper case, no fill.
std::string crockford_encode(std::span<unsigned char const> bytes);

// Reads Crockford digits as a person types them: "-" and Unicode white space
// anywhere are skipped, lower-case letters read as upper case, I and L as 1
// and O as 0; U and every other character (any non-ASCII one too) make the
// text invalid (none). Bits left after the last whole byte are dropped. The
// result counts every byte the text holds, but only the first out.size()
// are stored, so a fixed key buffer never receives more than it can hold;
// the running value is wiped before returning.
std::optional<std::size_t> crockford_decode(std::string_view text, std::span<unsigned char> out);

}  // namespace platform::encoding
