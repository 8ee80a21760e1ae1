// Bytes of a script value turned into text in a Buffer encoding, behind the
// script function that gives a Buffer's contents as text.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::postman {

// The bytes are an array's elements (each clamped to 0..255, NaN 0) or the
// UTF-8 bytes of the value's plain text. The encoding (double quotes trimmed
// from both ends, ASCII lower-cased) "base64" gives padded standard base64,
// "hex" lower-case hex, anything else the bytes read as UTF-8 with U+FFFD
// for what does not decode.
std::string buffer_bytes_to_string(platform::rhai::Value const& value, std::string_view encoding);

// The encoding name as the Buffer functions compare it: double quotes
// trimmed from both ends, ASCII letters lowered.
std::string buffer_encoding_name(std::string_view encoding);

// A number as a byte value: clamped to 0..255, fraction dropped, NaN 0.
unsigned char clamp_byte(double number);

}  // namespace domain::script::postman
