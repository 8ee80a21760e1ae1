/*
 * Answers which text offset lies under a window point and where an offset is drawn, using the
 * shaped line and the rows it wraps into; `shared_text` puts such a layout into the shared cell
 * whenever its element is laid out.
 */
#include "ui/fields/text_layout.h"

#include <algorithm>
#include <cmath>

namespace ui::fields {

using platform::ui::Bounds;
using platform::ui::Point;

ShapedTextLayout::ShapedTextLayout(std::shared_ptr<platform::ui::Text::Shaped const> shaped, std::string text,
                                   Bounds bounds)
    : shaped_(std::move(shaped)), text_(std::move(text)), bounds_(bounds) {
    auto const& base = shaped_->base;
    auto const& line = shaped_->line;
    // The comparisons below allow 0.01 px more, so that rounding does not wrap a line exactly as
    // wide as its box.
    float const limit = bounds_.size.width;
    // The same choice the text element makes when it paints.
    bool const one_row = base.white_space == platform::ui::WhiteSpace::NoWrap ||
                         base.overflow == platform::ui::TextOverflow::Ellipsis ||
                         (line.width <= limit + 0.01f && text_.find('\n') == std::string::npos);
    if (one_row)
        rows_.push_back({0, text_.size(), 0, line.width});
    else
        rows_ = platform::ui::wrap_line(line, text_, limit + 0.01f);
    // `index_for_point` clamps to the last row and reads it, so there must be at least one.
    if (rows_.empty()) rows_.push_back({0, text_.size(), 0, line.width});
}

float ShapedTextLayout::line_height() const { return shaped_->base.line_height_px(); }

std::size_t ShapedTextLayout::index_for_point(Point p) const {
    float const lh = line_height();
    // Points above or below the text count as the first or last row. At a line height of 20 px, 45
    // px down is row 2.
    auto row = lh > 0 ? static_cast<std::ptrdiff_t>(std::floor((p.y - bounds_.top()) / lh)) : 0;
    row = std::clamp<std::ptrdiff_t>(row, 0, static_cast<std::ptrdiff_t>(rows_.size()) - 1);
    auto const& r = rows_[static_cast<std::size_t>(row)];
    // The shaped line is unwrapped, so the row's offset is added to reach its x there. The clamp
    // then keeps the result within the row.
    std::size_t i = shaped_->line.closest_index_for_x(p.x - bounds_.left() + r.x_offset);
    return std::clamp(i, r.start, std::min(r.end, text_.size()));
}

std::optional<Point> ShapedTextLayout::position_for_index(std::size_t index) const {
    if (index > text_.size()) return std::nullopt;
    std::size_t row = 0;
    // An offset at a wrap boundary starts the next row.
    for (std::size_t k = 1; k < rows_.size(); ++k)
        if (rows_[k].start <= index) row = k;
    float x = shaped_->line.x_for_index(index) - rows_[row].x_offset;
    return Point{bounds_.left() + x, bounds_.top() + static_cast<float>(row) * line_height()};
}

platform::ui::Text shared_text(std::string text, SharedLayout const& cell) {
    auto t = platform::ui::text(std::move(text));
    t.on_layout(
        [cell](std::shared_ptr<platform::ui::Text::Shaped const> shaped, std::string const& s,
               Bounds bounds) { cell->layout = std::make_shared<ShapedTextLayout>(shaped, s, bounds); });
    return t;
}

}  // namespace ui::fields
