// What the project diff page paints for one row, as plain data: the language
// of a file, a hunk's staged look and mixed flag, a line's colours, where a
// run of changed lines starts and ends, the two sides of a split row, the
// word ranges of a line, the coloured runs of a line's text and the grouped
// digits of a count. Pure functions of the row and the palette; the views
// turn the results into elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/diff_model.h"
#include "app/collection_git/panel/project_diff_state.h"
#include "app/theme/palette.h"
#include "components/syntax/highlight.h"

namespace app::collection_git::diff_paint {

using components::syntax::SyntaxMode;
using components::syntax::SyntaxSpan;
using platform::ui::Rgba;

// Longer lines are drawn without syntax colours.
inline constexpr std::size_t kHighlightByteLimit = 1500;

// The tokeniser, passed in so that tests can stand in for it.
using Highlighter = std::function<std::vector<SyntaxSpan>(SyntaxMode, std::string_view)>;

SyntaxMode language_for_path(std::string_view path);

struct HunkPaintFlags {
    // A working-tree hunk that is fully staged.
    bool staged = false;
    // The hunk both removes and adds lines.
    bool mixed = false;
    friend bool operator==(HunkPaintFlags const&, HunkPaintFlags const&) = default;
};

HunkPaintFlags hunk_paint_flags(ProjectDiffState const& state, std::size_t file, std::size_t hunk,
                                std::span<DiffLine const> lines);

struct LineStyle {
    std::optional<Rgba> background;
    std::optional<Rgba> marker_fill;
    std::optional<Rgba> marker_outline;
    std::optional<Rgba> edge;
    Rgba word;
    friend bool operator==(LineStyle const&, LineStyle const&) = default;
};

LineStyle diff_line_style(DiffLineKind kind, bool staged, bool mixed, app::theme::Theme const& theme);

struct RunBounds {
    bool starts = false;
    bool ends = false;
    friend bool operator==(RunBounds const&, RunBounds const&) = default;
};

RunBounds change_run_bounds(std::span<DiffLine const> lines, std::size_t index);

struct SplitSide {
    std::size_t line = 0;
    LineStyle style;
    RunBounds bounds;
    friend bool operator==(SplitSide const&, SplitSide const&) = default;
};

// Nothing for an empty side (or an index past the hunk).
std::optional<SplitSide> split_side_style(std::span<DiffLine const> lines, std::optional<std::size_t> index,
                                          HunkPaintFlags flags, app::theme::Theme const& theme);

std::vector<ByteRange> word_ranges_for_line(bool word_diff, FileDiff const& file, std::size_t hunk,
                                            std::size_t line);

// One piece of a line's text: bytes [start, end), its colour (none: the
// cell's) and its background (none: no highlight).
struct StyledRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::optional<Rgba> colour;
    std::optional<Rgba> background;
    friend bool operator==(StyledRun const&, StyledRun const&) = default;
};

struct HighlightedLine {
    // " " for an empty line, so that it keeps its height.
    std::string text;
    // Empty: the text is drawn plain, in the cell's colour.
    std::vector<StyledRun> runs;
};

Rgba syntax_colour(components::syntax::SyntaxClass cls, app::theme::Theme const& theme);

HighlightedLine highlighted_runs(std::string_view text, SyntaxMode language, std::span<ByteRange const> words,
                                 Rgba word_colour, app::theme::Theme const& theme,
                                 Highlighter const& highlight = components::syntax::highlight_syntax);

// Decimal digits with a comma between groups of three: 1234567 -> "1,234,567".
std::string format_grouped_count(std::uint64_t count);

}  // namespace app::collection_git::diff_paint
