// The elements of the project diff list's content: one diff line in the
// unified layout, one half of a split row and the row that joins two
// halves, the change marker, the line-number cell, the highlighted text of
// a line, the edges of a run of staged lines, the gap between hunks, the
// list's notices, a conflict block's line, the added/removed counts and the
// small label. Pure functions of a row's data and the theme; the colours
// and runs come from `diff_paint`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/collection_git/paint/diff_paint.h"
#include "platform/ui/div.h"
#include "ui/chrome/roles.h"

namespace ui::git::project_diff {

namespace paint = app::collection_git::diff_paint;
using app::collection_git::ByteRange;
using app::collection_git::DiffLine;
using platform::ui::AnyElement;
using platform::ui::Div;
using platform::ui::Hsla;

inline constexpr char const* kCodeFont = "JetBrains Mono";
inline constexpr float kCodeSize = 15;
inline constexpr float kCodeLine = 24;
// Marker and the two number cells.
inline constexpr float kTextInset = 94;
// A line is cut to this many bytes before it is shaped: the cell clips, so
// nothing past what a wide window shows, scrolled sideways, is laid out.
inline constexpr std::size_t kShapedByteLimit = 2048;
inline constexpr std::size_t kAnyColumns = static_cast<std::size_t>(-1);

// `text` cut to at most `limit` bytes, at a character boundary, and after
// `columns` printable ASCII characters (each a full cell of the code font;
// other characters are not counted, so they never make the cut early).
std::string_view visible_prefix(std::string_view text, std::size_t limit = kShapedByteLimit,
                                std::size_t columns = kAnyColumns);
// The most code-font cells a line `width` px wide can show, with a margin.
std::size_t columns_within(float width);

AnyElement render_highlighted_line(std::string_view text, paint::SyntaxMode language,
                                   std::span<ByteRange const> words, platform::ui::Rgba word_colour,
                                   app::theme::Theme const& theme,
                                   paint::Highlighter const& highlight = components::syntax::highlight_syntax,
                                   std::size_t columns = kAnyColumns);
AnyElement render_change_marker(paint::LineStyle const& style);
AnyElement render_line_number(std::optional<std::uint64_t> number, app::theme::Theme const& theme);
Div add_run_edges(Div line, paint::LineStyle const& style, paint::RunBounds bounds);
// `columns`: what the window can show (`columns_within` its width and the
// sideways scroll); `scroll_x`: how far the code is scrolled sideways.
AnyElement render_unified_line(DiffLine const& line, paint::SyntaxMode language,
                               std::span<ByteRange const> words, paint::LineStyle const& style,
                               paint::RunBounds bounds, app::theme::Theme const& theme,
                               std::size_t columns = kAnyColumns, float scroll_x = 0);
// `side` none: the empty half; `line` is then ignored.
AnyElement render_split_half(DiffLine const* line, std::optional<paint::SplitSide> const& side,
                             std::span<ByteRange const> words, paint::SyntaxMode language,
                             app::theme::Theme const& theme, std::size_t columns = kAnyColumns,
                             float scroll_x = 0);
AnyElement render_split_row(AnyElement left, AnyElement right, app::theme::Theme const& theme);
AnyElement render_hunk_separator(std::size_t file, std::size_t hunk, app::theme::Theme const& theme);
AnyElement render_diff_notice(std::string text, app::theme::Theme const& theme);
AnyElement render_conflict_line(std::string_view text, bool ours, paint::SyntaxMode language,
                                app::theme::Theme const& theme, std::size_t columns = kAnyColumns,
                                float scroll_x = 0);
// The widest sideways scroll that lines of `longest` bytes need in cells of
// `width` px: the rest of the longest line comes into view, no more.
float max_scroll_x(std::size_t longest, float width);
AnyElement render_diff_stat(std::uint64_t added, std::uint64_t removed, app::theme::Theme const& theme);
AnyElement render_small_label(std::string text, Hsla colour);

// The text of the two labels of `render_diff_stat`.
std::string added_label(std::uint64_t added);
std::string removed_label(std::uint64_t removed);

}  // namespace ui::git::project_diff
