// The application's small drop-downs: `render_chevron_toggle`, a bordered
// button with the current choice and a chevron, and
// `render_dropdown_surface`, the floating surface under it that the caller
// fills with its rows. The caller owns the open flag and what rows do.
#pragma once

#include <string>

#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

struct DropdownToggleStyle {
    Hsla label;
    Hsla border;
    Hsla open_border;
    Hsla open_chevron;
    Hsla hover_border;
    Hsla hover_background;
    float min_width = 0;
    float height = 0;
    float font_size = 0;
};

AnyElement render_chevron_toggle(std::string id, bool open, DropdownToggleStyle const& style,
                                 std::string label, ViewContext const& cx, AppOperation action);

// Absolutely placed `top` px below its positioned parent's top and as wide as
// that parent; presses on it go no further.
platform::ui::Div render_dropdown_surface(float top, Roles const& roles);

}  // namespace ui::chrome
