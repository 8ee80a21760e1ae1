// Text helpers behind the script string functions: character (code point)
// positions over UTF-8, slices by character counts, full Unicode case
// mapping, and the split forms scripts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::rhai::string_text {

// Byte offset of the character `n` characters after byte `from`; the end of
// the text when it runs out first.
size_t skip_chars(std::string_view s, size_t from, uint64_t n);
inline size_t char_offset(std::string_view s, uint64_t n) { return skip_chars(s, 0, n); }

// A character position that may count from the end (negative), as the
// slicing functions read it: past the start it clamps to 0.
size_t from_end_clamped(int64_t start, size_t count);
// The character position of index `i` (negative counts from the end), or
// nothing when it is outside the `count` characters.
std::optional<size_t> char_index(int64_t i, size_t count);

// Byte offset of the first `needle` at or after byte `from`, or npos. Linear
// time whatever the text, so a hostile needle cannot stall a script.
size_t find(std::string_view s, std::string_view needle, size_t from = 0);

// `len` characters from character `start` (negative counts from the end and
// clamps to 0); empty when start is at or past the end or len <= 0.
std::string_view slice(std::string_view s, int64_t start, int64_t len);
// The start and length of a range of characters: a negative start is 0 and
// an end before the start is an empty range.
struct CharSpan {
    int64_t start;
    int64_t len;
};
CharSpan range_span(int64_t from, int64_t to, bool inclusive);

// Full Unicode case mapping ("ß" upper-cases to "SS").
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
// The mapping of one character, or the character itself when its mapping is
// several characters.
char32_t to_upper(char32_t c);
char32_t to_lower(char32_t c);

// Splits on runs of white space, dropping empty pieces.
std::vector<std::string_view> split_white_space(std::string_view s);
// Splits on every `delim` from the start; with `max_pieces` > 0 the last
// piece holds the rest. An empty delimiter matches between all characters
// and at both ends.
std::vector<std::string_view> split(std::string_view s, std::string_view delim, size_t max_pieces = 0);
// The same from the end; pieces come last first.
std::vector<std::string_view> split_rev(std::string_view s, std::string_view delim, size_t max_pieces = 0);

// The byte size of `s` with every occurrence of `find` replaced by `with`,
// known before building it.
size_t replaced_size(std::string_view s, std::string_view find, std::string_view with);
// Every occurrence of `find` replaced; an empty `find` inserts `with`
// between all characters and at both ends.
std::string replace_all(std::string_view s, std::string_view find, std::string_view with);

}  // namespace platform::rhai::string_text
