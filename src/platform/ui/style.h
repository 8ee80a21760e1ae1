// Element styles: the flexbox layout properties that the layout engine reads and
// the paint properties (background, borders, radii, shadows, opacity, text) that
// elements turn into scene primitives; built fluently by the element builders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

// A length in pixels, in rems (times the window's rem size), a fraction of the
// containing box, or auto.
struct Length {
    enum class Unit : std::uint8_t { Auto, Px, Rem, Percent };
    Unit unit = Unit::Auto;
    float value = 0;
    friend bool operator==(Length const&, Length const&) = default;
    bool is_auto() const { return unit == Unit::Auto; }
};

inline Length px(float v) { return {Length::Unit::Px, v}; }
inline Length rems(float v) { return {Length::Unit::Rem, v}; }
// `fraction` 0..1 of the containing box: relative(0.5) is 50%.
inline Length relative(float fraction) { return {Length::Unit::Percent, fraction}; }
inline Length percent(float pct) { return {Length::Unit::Percent, pct / 100.f}; }
inline Length auto_length() { return {}; }

enum class Display : std::uint8_t { Flex, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };
enum class Justify : std::uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Align : std::uint8_t { Auto, Start, End, Center, Stretch, Baseline };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class Visibility : std::uint8_t { Visible, Hidden };

enum class CursorStyle : std::uint8_t {
    Arrow,
    IBeam,
    PointingHand,
    ResizeLeftRight,
    ResizeUpDown,
    ResizeColumn,
    ResizeRow,
    ResizeNwSe,
    ResizeNeSw,
    Crosshair,
    ClosedHand,
    OpenHand,
    NotAllowed,
};

enum class FontWeight : std::uint16_t {
    Thin = 100,
    Light = 300,
    Normal = 400,
    Medium = 500,
    Semibold = 600,
    Bold = 700
};
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };
enum class WhiteSpace : std::uint8_t { Normal, NoWrap };
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct BoxShadow {
    Hsla color;
    Point offset;
    float blur = 0;
    float spread = 0;
    friend bool operator==(BoxShadow const&, BoxShadow const&) = default;
};

// Text properties; unset fields inherit from the enclosing element.
struct TextStyle {
    std::optional<std::string> font_family;
    std::optional<float> font_size;    // px
    std::optional<float> line_height;  // multiple of font size
    std::optional<FontWeight> font_weight;
    std::optional<bool> italic;
    std::optional<Hsla> color;
    std::optional<Hsla> background;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<TextOverflow> overflow;
    std::optional<WhiteSpace> white_space;
    std::optional<TextAlign> align;

    // This style's set fields over `base`.
    TextStyle over(TextStyle const& base) const;
    bool empty() const {
        return !font_family && !font_size && !line_height && !font_weight && !italic && !color &&
               !background && !underline && !strikethrough && !overflow && !white_space && !align;
    }
};

// A text style with every field decided.
struct ResolvedTextStyle {
    std::string font_family = "Inter";
    float font_size = 14;
    float line_height = 1.3f;
    FontWeight font_weight = FontWeight::Normal;
    bool italic = false;
    Hsla color = kBlack;
    Hsla background = kTransparent;
    bool underline = false;
    bool strikethrough = false;
    TextOverflow overflow = TextOverflow::Clip;
    WhiteSpace white_space = WhiteSpace::Normal;
    TextAlign align = TextAlign::Left;

    ResolvedTextStyle apply(TextStyle const& s) const;
    float line_height_px() const { return font_size * line_height; }
};

// What the layout engine reads.
struct LayoutStyle {
    Display display = Display::Flex;
    Position position = Position::Relative;
    FlexDirection direction = FlexDirection::Row;
    FlexWrap wrap = FlexWrap::NoWrap;
    Justify justify = Justify::Start;
    Align align_items = Align::Stretch;
    Align align_self = Align::Auto;
    Align align_content = Align::Stretch;
    float grow = 0;
    float shrink = 1;
    Length basis;
    Length gap_column = px(0), gap_row = px(0);
    Length width, height, min_width, min_height, max_width, max_height;
    Edges<Length> padding{px(0), px(0), px(0), px(0)};
    Edges<Length> margin{px(0), px(0), px(0), px(0)};
    Edges<float> border;  // widths in px
    Edges<Length> inset;  // for absolute positions; auto means unset
    Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;
    std::optional<float> aspect_ratio;
};

// What painting reads.
struct PaintStyle {
    std::optional<Hsla> background;
    // A left-to-right gradient from `background` to this.
    std::optional<Hsla> background_end;
    Hsla border_color = kTransparent;
    bool border_dashed = false;
    Corners<float> radii;
    std::vector<BoxShadow> shadows;
    float opacity = 1;
    Visibility visibility = Visibility::Visible;
    std::optional<CursorStyle> cursor;
};

struct Style {
    LayoutStyle layout;
    PaintStyle paint;
    TextStyle text;
};

// Paint and text changes applied while hovered, pressed or group-hovered.
struct StyleRefinement {
    std::optional<Hsla> background;
    std::optional<Hsla> border_color;
    std::optional<float> opacity;
    TextStyle text;

    StyleRefinement& bg(Hsla c) {
        background = c;
        return *this;
    }
    StyleRefinement& border_col(Hsla c) {
        border_color = c;
        return *this;
    }
    StyleRefinement& text_color(Hsla c) {
        text.color = c;
        return *this;
    }
    StyleRefinement& alpha(float o) {
        opacity = o;
        return *this;
    }
    void apply_to(Style& s) const;
};

}  // namespace platform::ui
