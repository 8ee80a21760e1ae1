// The pretty form of a large JSON body kept as an index over the body
// instead of as a second text (`PrettyIndex`): where every few dozen lines of
// the printed text start, both there and in the body, with their depth and
// first row, and the size, the row count and the fold regions; rows (cut as
// `build_line_index` cuts them) are printed again from the body whenever they
// are shown, searched or copied, from the nearest such line. Built off the UI
// thread; immutable afterwards and shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/response/line_index.h"
#include "domain/response/text_search.h"

namespace domain::response {

struct PrettyCheckpoint {
    // Where the line starts in the printed text.
    std::uint64_t offset = 0;
    // Where its first token is in the body, and its depth.
    std::uint32_t token = 0;
    std::uint32_t depth = 0;
    // Its first row.
    std::uint32_t row = 0;
};

struct PrettyIndex {
    // The body's JSON value ends here; what follows is white space.
    std::uint32_t end = 0;
    // Of the printed text.
    std::uint64_t size = 0;
    std::uint32_t rows = 0;
    // Increasing; the first is the first line.
    std::vector<PrettyCheckpoint> checkpoints;
    FoldIndex folds;
};

// The index of parse_body_json's text for a body the one-pass printer prints
// (none for any other: not JSON, empty, too large, or one only the parsed
// tree prints).
std::optional<PrettyIndex> index_pretty_json(std::string_view body);

// Consecutive rows of the printed text: the row ranges as `row_range` gives
// them over the whole text, and their bytes.
struct PrettyRows {
    struct Row {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        // Where its bytes are in `bytes`.
        std::size_t at = 0;
        // Both ends fall on character boundaries (a row that does not is
        // not shown).
        bool whole = true;
    };
    std::size_t first = 0;
    std::vector<Row> rows;
    std::string bytes;

    bool holds(std::size_t row) const { return row >= first && row - first < rows.size(); }
    std::string_view text(std::size_t row) const;
};

// From the line holding row `row`'s nearest checkpoint up to `row + count`
// (or the last row): the rows asked for and the few before them.
PrettyRows print_pretty_rows(std::string_view body, PrettyIndex const& index, std::size_t row,
                             std::size_t count);

// The last row that starts at or before `offset` (0 before the first).
std::size_t pretty_row_at(std::string_view body, PrettyIndex const& index, std::uint64_t offset);

// Bytes [from, to) of the printed text.
std::string print_pretty_range(std::string_view body, PrettyIndex const& index, std::uint64_t from,
                               std::uint64_t to);

// The whole printed text a piece at a time, in order.
void print_pretty_pieces(std::string_view body, PrettyIndex const& index,
                         std::function<void(std::string_view)> const& take);

// find_text_matches over the printed text.
TextMatches find_pretty_matches(std::string_view body, PrettyIndex const& index, std::string_view query,
                                bool case_sensitive, bool whole_word);

}  // namespace domain::response
