// The body viewer's model side: the active tab's response and its shown
// text, the line ranges and bytes (a large JSON body's printed from it when
// read), the syntax kind chosen from the content type or the text, the gutter
// width, the cached row map with folds left out, folding and revealing lines,
// and mapping pointer positions to rows and byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/model/response_ui.h"
#include "components/syntax/highlight.h"
#include "domain/response/body_view.h"
#include "domain/response/parked.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_system.h"

namespace app {
class VelmorApp;
}

namespace app::response {

inline constexpr float kRowHeight = 23.f;
inline constexpr float kBodyFontSize = 13.5f;
inline constexpr std::string_view kCodeFont = "JetBrains Mono";
// The scrollbar's strip at the list's right edge is not body.
inline constexpr float kScrollbarStrip = 20.f;

// The active tab's (or the default tab's) parked response.
domain::response::ParkedResponse const* active_response(VelmorApp const& app);
// The shown form of it; none without a response.
domain::response::ResponseBodyView const* active_view(VelmorApp const& app);
// The display text when there is one, else the body; empty without a view.
// A pretty view's whole text is printed for it (`shown_text`): the viewer
// itself reads rows, ranges and sizes through the functions below.
std::string_view viewable_text(VelmorApp const& app);

// Bytes [start, end) of row `line`: a line feed before the next row's start
// is left out, a carriage return kept. None past the index or off a
// character boundary.
std::optional<std::pair<std::size_t, std::size_t>> line_range(domain::response::ResponseBodyView const& view,
                                                              std::size_t line);
std::size_t line_count(domain::response::ResponseBodyView const& view);

// Row `line`'s range and bytes. A pretty view's rows are printed a window at
// a time, kept per thread: the bytes hold until a row outside it is read.
struct ShownRow {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view text;
};
std::optional<ShownRow> shown_row(domain::response::ResponseBodyView const& view, std::size_t line);
// The last row that starts at or before `offset`.
std::size_t row_at_offset(domain::response::ResponseBodyView const& view, std::size_t offset);
// Bytes [from, to) of the shown text.
std::string shown_bytes(domain::response::ResponseBodyView const& view, std::size_t from, std::size_t to);
// floor_boundary over the shown text.
std::size_t shown_floor_boundary(domain::response::ResponseBodyView const& view, std::size_t offset);
// The same over any text and its row starts.
std::optional<std::pair<std::size_t, std::size_t>> row_range(std::string_view text,
                                                             std::span<std::uint32_t const> rows,
                                                             std::size_t line);

// By the first Content-Type header, else by how the text starts.
components::syntax::SyntaxMode response_syntax_kind(std::span<domain::response::HeaderPair const> headers,
                                                    std::string_view text);
// The same over the view's shown text.
components::syntax::SyntaxMode response_syntax_kind(std::span<domain::response::HeaderPair const> headers,
                                                    domain::response::ResponseBodyView const& view);

// 8.5 px per digit of the line count plus a 16 px fold column and 14 px of
// padding; 0 while loading.
float gutter_width(std::size_t lines, bool loading);

// " … }  3 keys" after a folded line.
std::string fold_summary(domain::response::FoldRegion const& fold);
std::optional<domain::response::FoldRegion> fold_at(domain::response::ResponseBodyView const& view,
                                                    std::size_t line);

// Cached per (view version, fold generation); all lines with count 0
// without a response.
std::shared_ptr<model::VisibleRows const> visible_response_rows(VelmorApp const& app);
void toggle_response_fold(VelmorApp& app, std::size_t line);
// Opens the folds hiding the line, outer first, then scrolls its row into view.
void reveal_response_line(VelmorApp& app, std::size_t line);
// PageDown and PageUp move the shown body by its height less a row,
// Ctrl+Home and Ctrl+End to its top and its end; false for other keys or
// when the Body tab shows no body.
bool scroll_response_body_by_key(VelmorApp& app, std::string_view key, bool control);

// The line under a window point and x within the row.
std::optional<std::pair<std::size_t, float>> response_body_hit(VelmorApp const& app, platform::ui::Point at);
// The byte offset at x in the line, shaping only that line.
std::optional<std::size_t> response_body_char_at(VelmorApp const& app, std::size_t line, float x,
                                                 platform::ui::TextSystem& text);
bool pointer_in_response_body(VelmorApp const& app, platform::ui::Point at);

// One edge auto-scroll step of a selection drag: how far it scrolls for the
// pointer's distance outside the list (6 to 48 px), and the step itself.
float autoscroll_step(float distance);
void autoscroll_response_drag(VelmorApp& app, platform::ui::TextSystem& text);
// Mouse selection, as the root's pointer handlers run it: a press in the
// body takes the keys from the fields and anchors a selection there (false
// elsewhere); a move extends it to the character under the pointer, or
// above or below the rows starts the edge auto-scroll; a release ends it.
bool begin_response_drag(VelmorApp& app, platform::ui::Point at, platform::ui::TextSystem& text);
void extend_response_drag(VelmorApp& app, platform::ui::Point at, platform::ui::TextSystem& text);
void end_response_drag(VelmorApp& app);

// The offset clamped to the text and moved back to a character boundary.
std::size_t floor_boundary(std::string_view text, std::size_t offset);

}  // namespace app::response
