// The text operations of the lodash emulation over UTF-8 texts read as
// Unicode scalar values: trimming a set of characters, first-letter case,
// word splitting and the fill text of the pad functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::script::lodash {

// Removes characters of the set (Unicode white space when none) from the
// start and/or the end.
std::string trim_chars(std::string_view text, std::optional<std::string_view> set, bool start, bool end);

// The first character replaced by its full upper- or lower-case mapping.
std::string upper_first(std::string_view text);
std::string lower_first(std::string_view text);

// lodash's words: runs of lower-case letters with at most one capital
// before them, runs of capitals, digit runs and ordinals ("1st"), each with
// an English contraction ("don't"); letters are lodash's Latin-1 classes
// ("XMLParserError" gives XML, Parser, Error).
std::vector<std::string> split_words(std::string_view text);
// lodash's deburr: Latin-1 and Latin Extended-A letters as basic Latin
// ones, combining marks dropped.
std::string deburr(std::string_view text);

// Exactly n characters of the pad text repeated; empty for an empty pad.
std::string pad_fill(std::string_view pad, std::uint64_t n);
// The byte size pad_fill would give, saturating at the largest size.
std::size_t pad_fill_bytes(std::string_view pad, std::uint64_t n);

// The number of characters of a text.
std::size_t char_count(std::string_view text);

}  // namespace domain::script::lodash
