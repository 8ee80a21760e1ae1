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

// Decodes the \u escape whose hex digits start at `i` (a surrogate pair
// whole) into `out`, moving `i` past it.
bool decode_unicode_escape(std::string_view text, std::size_t& i, std::string& out);

// The byte a one-letter escape stands for ('n' for a line feed), or 0 for
// any other letter.
inline char simple_escape(char letter) {
    switch (letter) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return 0;
    }
}

// Decodes the escape after a backslash at `i` into `out`, moving `i` past it.
// Inline, as the one-letter escapes are most of them.
inline bool decode_escape(std::string_view text, std::size_t& i, std::string& out) {
    if (i == text.size()) return false;
    char const letter = text[i++];
    if (char const c = simple_escape(letter)) {
        out += c;
        return true;
    }
    return letter == 'u' && decode_unicode_escape(text, i, out);
}

// Decodes the rest of a string that holds an escape into `out`: `i` is just
// past the opening quote and `j` where scan_plain stopped (not at the closing
// quote); `i` ends past the closing quote.
bool decode_escaped_string(std::string_view text, std::size_t& i, std::size_t j, std::string& out);

// Scans the number at `i` (which is inside the text), moving `i` past it.
// Non-negative integers that fit are UInt, negative ones Int (minus zero and
// those below INT64_MIN are Float), the rest Float, correctly rounded.
// With `convert_floats` false a Float is only scanned (its value left 0),
// for a caller that converts it later with float_value or not at all.
bool scan_number(std::string_view text, std::size_t& i, Number& out, bool convert_floats = true);

// The double of a scanned Float's text, correctly rounded; false when it is
// out of range.
bool float_value(std::string_view number, double& out);

// How much of a Float's text the writer prints again byte for byte for its
// value, or 0 when it prints something else: a fraction without its trailing
// zeros ("12.250" as "12.25", "3.000" as "3.0"), or a normalised exponent
// form the writer would also choose ("3e-7", "1.5e20"). That needs at most 15
// significant digits, fewer than five zeros after "0.", and a normal range:
// fifteen digits always read back to a double no other decimal of 15 digits
// or fewer reads to, so they are the shortest digits of its value. The
// common fractions then skip the shortest-digits search.
std::size_t printed_size(std::string_view number);
// The same for a caller that has scanned the number already: its whole part
// ends at `whole_end` and its fraction (if any) at `fraction_end`.
std::size_t printed_size(std::string_view number, std::size_t whole_end, std::size_t fraction_end);

}  // namespace platform::json::well_formed
