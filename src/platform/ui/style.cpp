/*
 * Merges partial text and paint styles, where a set field wins and an unset one leaves the value
 * beneath it. Merging partial styles keeps fields optional; `apply` then puts the outcome onto a
 * fully decided style.
 */
#include "platform/ui/style.h"

namespace platform::ui {

TextStyle TextStyle::over(TextStyle const& base) const {
    TextStyle r = base;
    // A field unset on both sides stays unset, so it can still inherit later. A new text field
    // needs a line here, in `apply` and in `empty`.
    auto take = [](auto& dst, auto const& src) {
        if (src) dst = src;
    };
    take(r.font_family, font_family);
    take(r.font_size, font_size);
    take(r.line_height, line_height);
    take(r.font_weight, font_weight);
    take(r.italic, italic);
    take(r.color, color);
    take(r.background, background);
    take(r.underline, underline);
    take(r.strikethrough, strikethrough);
    take(r.overflow, overflow);
    take(r.white_space, white_space);
    take(r.align, align);
    return r;
}

// Setting only `font_size` to 20 on the defaults keeps the 1.3 multiple, so the line height grows
// from 18.2 to 26 px.
ResolvedTextStyle ResolvedTextStyle::apply(TextStyle const& s) const {
    ResolvedTextStyle r = *this;
    if (s.font_family) r.font_family = *s.font_family;
    if (s.font_size) r.font_size = *s.font_size;
    if (s.line_height) r.line_height = *s.line_height;
    if (s.font_weight) r.font_weight = *s.font_weight;
    if (s.italic) r.italic = *s.italic;
    if (s.color) r.color = *s.color;
    if (s.background) r.background = *s.background;
    if (s.underline) r.underline = *s.underline;
    if (s.strikethrough) r.strikethrough = *s.strikethrough;
    if (s.overflow) r.overflow = *s.overflow;
    if (s.white_space) r.white_space = *s.white_space;
    if (s.align) r.align = *s.align;
    return r;
}

void StyleRefinement::apply_to(Style& s) const {
    if (background) s.paint.background = background;
    if (border_color) s.paint.border_color = *border_color;
    if (opacity) s.paint.opacity = *opacity;
    s.text = text.over(s.text);
}

}  // namespace platform::ui
