// The row index of a response body view: byte offsets of display rows (lines
// split at LF, long lines cut into rows of at most 512 bytes) and the bracket
// regions that can be folded, also kept compactly (`FoldIndex`) for a body
// with very many of them. Built when a view is rebuilt, extended while a
// body streams in. Also the fast Unicode white-space trim that rows and large
// bodies share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// Appends the row starts of the one line [start, end) of `text`: `start`
// alone, or starts at most kMaxRowBytes apart, each cut before a character.
void append_line_rows(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t start,
                      std::size_t end);

// Brings `rows` up to date after text was appended: the last row may have
// grown, so it is dropped and recomputed from its start.
void extend_row_starts(std::vector<std::uint32_t>& rows, std::string_view text);

// The fold regions of `text` over rows made by append_row_starts.
std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows);

// Fold regions in about three bytes each: a JSON body of small records has
// one for every few rows. Looked up by start row.
class FoldIndex {
public:
    std::optional<FoldRegion> starting_at(std::size_t row) const;
    // All of them, sorted by start row.
    std::vector<FoldRegion> regions() const;
    std::size_t size() const { return count_; }

    // Regions in start order, a block of them at a time: the start row of
    // the block's first region (kept or not), where its bytes are and how
    // many regions they hold. Blocks are written as their regions close,
    // which is not in start order.
    struct Block {
        std::uint32_t first_row = 0;
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };

private:
    friend class FoldIndexBuilder;
    std::vector<Block> blocks_;
    std::string bytes_;
    std::size_t count_ = 0;
};

// fold_regions fed one row at a time, into a FoldIndex: only the blocks that
// still hold an open region are kept in full meanwhile.
class FoldIndexBuilder {
public:
    FoldIndexBuilder();
    FoldIndexBuilder(FoldIndexBuilder&&) noexcept;
    FoldIndexBuilder& operator=(FoldIndexBuilder&&) noexcept;
    ~FoldIndexBuilder();

    // A row as the JSON printer writes it: its indent, then text that
    // neither starts nor ends in white space.
    void printed_row(std::uint32_t row, std::size_t indent, char first, char last);
    // A row of any text: white space around it is trimmed first.
    void row(std::uint32_t row, std::string_view content);
    FoldIndex finish() &&;

private:
    struct Scan;
    std::unique_ptr<Scan> scan_;
};

// Unicode white space off the start, or off both ends, as platform::text trims
// it, but with ASCII bytes read without decoding and the end read backwards:
// a long text costs only its white space.
std::string_view fast_trim_start(std::string_view text);
std::string_view fast_trim(std::string_view text);

}  // namespace domain::response
