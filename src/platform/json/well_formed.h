// Scanning pieces of well-formed strict JSON text with no error bookkeeping:
// a failure only says "not taken here", and the caller reads the text again
// through the reader for the exact error. Shared by the parser's fast path
// and the one-pass pretty reformatter, so both read numbers and escapes alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json/reader.h"

namespace platform::json::well_formed {

// Decodes the escape after a backslash at `i` into `out`, moving `i` past it.
bool decode_escape(std::string_view text, std::size_t& i, std::string& out);

// Scans the number at `i` (which is inside the text), moving `i` past it.
// Non-negative integers that fit are UInt, negative ones Int (minus zero and
// those below INT64_MIN are Float), the rest Float, correctly rounded.
bool scan_number(std::string_view text, std::size_t& i, Number& out);

}  // namespace platform::json::well_formed
