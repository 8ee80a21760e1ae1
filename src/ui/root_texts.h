// Small pieces the root view places: the response menu's "Copy Visible"
// row, and the caption and value texts of the About dialog's detail rows.
#pragma once

#include <string>

#include "ui/chrome/view_context.h"

namespace ui {

// A 28 px row; a left press copies the body's visible lines (folded
// regions in short), closes the menu and redraws.
chrome::AnyElement render_response_copy_menu(chrome::ViewContext const& cx);

// 10 px in `colour`.
chrome::AnyElement render_about_caption(platform::ui::Hsla colour, std::string text);
// 12 px in `colour`.
chrome::AnyElement render_about_value(platform::ui::Hsla colour, std::string text);

}  // namespace ui
