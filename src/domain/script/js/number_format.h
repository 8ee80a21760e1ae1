// Numbers as text: JavaScript's Number::toString (radix 10) and the plain
// positional form of a double that never uses an exponent. Used by String(),
// inspection, JSON text, assertion messages and the plain text of values.
#pragma once

#include <string>

namespace domain::script::js {

// "NaN", "Infinity", "-Infinity", "0" for either zero; otherwise the
// shortest round-trip digits, positional below 1e21 and from 1e-6 on,
// exponent form ("1e+21", "1.5e-7") outside that.
std::string js_number_to_string(double value);

// The shortest round-trip digits, always positional, without a fraction
// when integral (100, 0.0000001, -0); "NaN", "inf" and "-inf".
std::string plain_number_text(double value);

}  // namespace domain::script::js
