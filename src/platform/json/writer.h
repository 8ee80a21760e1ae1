// The JSON writers: pretty (two-space indent) and compact text of a Value or
// of a document's View, and the escaping and number helpers the record
// writers build their texts with.
// Compact output is hashed for request fingerprints, so its bytes are fixed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/document.h"
#include "platform/json/value.h"

namespace platform::json {

std::string write_pretty(Value const& value);
std::string write_compact(Value const& value);
// Append to `out` instead of returning a new text.
void write_pretty(Value const& value, std::string& out);
void write_compact(Value const& value, std::string& out);
// The same texts from a compact document's value.
void write_pretty(View value, std::string& out);
void write_compact(View value, std::string& out);

// A string in double quotes with minimal escaping: \" \\ \b \t \n \f \r, \u00xx
// (lower-case hex) for other characters below U+0020, everything else as is.
void append_escaped(std::string& out, std::string_view text);
void append_uint(std::string& out, std::uint64_t value);
void append_int(std::string& out, std::int64_t value);
// Shortest text that reads back to the same double; integral values keep
// ".0" (320.0); an infinite or NaN value is written as null.
void append_double(std::string& out, double value);
// The text append_double writes, into `buf` (room for 64 bytes); returns its
// length.
std::size_t double_text(char* buf, double value);
// Sets the size of `s` to `n` without clearing the new bytes, for a writer
// that fills them through a cursor and then cuts the text to what it wrote.
inline void resize_for_writing(std::string& s, std::size_t n) {
#if defined(__cpp_lib_string_resize_and_overwrite)
    s.resize_and_overwrite(n, [](char*, std::size_t size) { return size; });
#else
    s.resize(n);
#endif
}
// The same for single precision: shortest text that reads back to the same float.
void append_float(std::string& out, float value);
// The number text of a double without the null rule: "inf", "-inf" and "NaN"
// for the non-finite values (used when describing values in messages).
void append_double_text(std::string& out, double value);

}  // namespace platform::json
