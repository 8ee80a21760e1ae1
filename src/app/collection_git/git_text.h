// Text helpers for git output: lossy UTF-8 decoding, trimming of Unicode
// white space, cutting by characters and splitting into lines. Used by the
// git runners and the parsers of git's output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/white_space.h"

namespace app::collection_git {

// The bytes as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string decode_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Removes Unicode White_Space characters at both ends / at the end.
inline std::string_view trim_unicode(std::string_view text) { return platform::text::trim(text); }
inline std::string_view trim_unicode_end(std::string_view text) { return platform::text::trim_end(text); }

// The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count);

// Splits at line feeds; a carriage return before a line feed belongs to the
// break. A final empty piece after the last line feed is not a line.
std::vector<std::string_view> split_lines(std::string_view text);

// ASCII letters lowered; every other byte kept.
std::string ascii_lower(std::string_view text);

}  // namespace app::collection_git
