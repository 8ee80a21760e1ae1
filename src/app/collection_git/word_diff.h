// Word-level highlighting of a changed line: the tokens that a removed line
// and the added line paired with it do not share, as byte ranges of each.
// Used by the diff parser while it builds a file's diff.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace app::collection_git {

// Half-open byte range [start, end) of a text.
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(ByteRange const&, ByteRange const&) = default;
};

}  // namespace app::collection_git

namespace app::collection_git::word_diff {

inline constexpr std::size_t kMaxBytes = 600;
inline constexpr std::size_t kMaxTokens = 160;

// Runs of word characters, runs of white space, and single punctuation
// characters; together they cover the text.
std::vector<ByteRange> tokenize(std::string_view text);

// (old ranges, new ranges), or nothing when the lines are equal, too long,
// have too many tokens or share no token at all.
std::optional<std::pair<std::vector<ByteRange>, std::vector<ByteRange>>> word_ranges(
    std::string_view old_text, std::string_view new_text);

}  // namespace app::collection_git::word_diff
