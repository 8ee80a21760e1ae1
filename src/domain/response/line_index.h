// The row index of a response body view: byte offsets of display rows (lines
// split at LF, long lines cut into rows of at most 512 bytes) and the bracket
// regions that can be folded. Built when a view is rebuilt, extended while a
// body streams in. Also the fast Unicode white-space trim that rows and large
// bodies share.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace domain::response {

// Rows longer than this are cut, so a minified one-line body still scrolls.
inline constexpr std::size_t kMaxRowBytes = 512;

struct FoldRegion {
    std::uint32_t start_row = 0;  // the row that opens the bracket
    std::uint32_t end_row = 0;    // the row that closes it
    // Rows indented one level (two bytes) deeper than the opening row.
    std::uint32_t child_count = 0;
    char bracket = '{';  // '{' or '['

    friend bool operator==(FoldRegion const&, FoldRegion const&) = default;
};

struct LineIndex {
    // Increasing byte offsets; an index built over a text has at least [0].
    std::vector<std::uint32_t> rows;
    // Sorted by start row.
    std::vector<FoldRegion> folds;

    friend bool operator==(LineIndex const&, LineIndex const&) = default;
};

LineIndex build_line_index(std::string_view text);

// Appends the row starts of `text` from byte offset `from`, which must be a
// previous row start (and so a character boundary).
void append_row_starts(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t from);

// Brings `rows` up to date after text was appended: the last row may have
// grown, so it is dropped and recomputed from its start.
void extend_row_starts(std::vector<std::uint32_t>& rows, std::string_view text);

// The fold regions of `text` over rows made by append_row_starts.
std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows);

// Unicode white space off the start, or off both ends, as platform::text trims
// it, but with ASCII bytes read without decoding and the end read backwards:
// a long text costs only its white space.
std::string_view fast_trim_start(std::string_view text);
std::string_view fast_trim(std::string_view text);

}  // namespace domain::response
