// Base64 (RFC 4648 sections 4 and 5) encoding and decoding over bytes; used by
// basic auth, request signing, key files and the script runtime.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::encoding {

enum class Base64Alphabet { standard, url_safe };  // "+/" or "-_" for the last two digits
enum class Base64Padding { padded, unpadded };

inline constexpr std::string_view kBase64BadCharacter = "base64 text has a character outside its alphabet";
inline constexpr std::string_view kBase64BadLength = "base64 text has an impossible length";
inline constexpr std::string_view kBase64BadPadding = "base64 text has missing or misplaced padding";
inline constexpr std::string_view kBase64StrayBits = "base64 text has non-zero bits after its last byte";

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::standard,
                          Base64Padding padding = Base64Padding::padded);

// Accepts exactly what base64_encode gives for the same alphabet and padding:
// no white space, "=" only as the fill of the last group (and then required),
// and zero bits after the last byte (RFC 4648 section 3.5), so every byte string
// has one accepted text.
Result<std::string> base64_decode(std::string_view text, Base64Alphabet alphabet = Base64Alphabet::standard,
                                  Base64Padding padding = Base64Padding::padded);

// For text pasted by people or written by other tools: either alphabet (even
// mixed), ASCII white space anywhere, "=" fill optional and of any count at the
// end, stray bits after the last byte ignored. Still rejects other characters,
// "=" before the end and a length that cannot come from any encoding.
Result<std::string> base64_decode_lenient(std::string_view text);

}  // namespace platform::encoding
