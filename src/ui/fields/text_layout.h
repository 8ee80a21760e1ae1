// The laid-out text of a field as the field views drew it
// (`ShapedTextLayout`, an `editor::LineLayout` over a text element's shaped
// line, wrapped as the element paints it, in window coordinates), and the
// cell a text element fills in prepaint for the recorders and the caret
// painter that come after it (`LayoutCell`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/editor/text.h"
#include "platform/ui/elements.h"

namespace ui::fields {

class ShapedTextLayout final : public app::editor::LineLayout {
public:
    ShapedTextLayout(std::shared_ptr<platform::ui::Text::Shaped const> shaped, std::string text,
                     platform::ui::Bounds bounds);
    std::size_t index_for_point(platform::ui::Point p) const override;
    std::optional<platform::ui::Point> position_for_index(std::size_t index) const override;
    float line_height() const override;
    platform::ui::Bounds bounds() const override { return bounds_; }
    std::size_t text_length() const override { return text_.size(); }

private:
    std::shared_ptr<platform::ui::Text::Shaped const> shaped_;
    std::string text_;
    platform::ui::Bounds bounds_;
    std::vector<platform::ui::WrappedLine> rows_;
};

struct LayoutCell {
    std::shared_ptr<app::editor::LineLayout const> layout;
};
using SharedLayout = std::shared_ptr<LayoutCell>;

inline SharedLayout make_layout_cell() { return std::make_shared<LayoutCell>(); }

// The text element that fills `cell` with its layout in prepaint.
platform::ui::Text shared_text(std::string text, SharedLayout const& cell);

}  // namespace ui::fields
