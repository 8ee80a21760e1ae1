// Unicode white space (the White_Space property) over UTF-8 text: trimming
// and detection. Bytes that are not valid UTF-8 count as themselves and are
// never white space. Used wherever keys, names and labels are trimmed.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::text {

bool is_white_space(char32_t c);

std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
inline bool is_blank(std::string_view text) { return trim_start(text).empty(); }
bool contains_white_space(std::string_view text);
// The byte length of the white-space character at `pos`, or 0 when the
// character there is not white space (or not valid UTF-8).
std::size_t white_space_length_at(std::string_view text, std::size_t pos);

}  // namespace platform::text
