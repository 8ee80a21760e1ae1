// The theme selector (`render_theme_selector`): the loaded themes narrowed
// by the search text, each previewed as soon as it is pointed at, applied
// on a press; the theme active at opening carries a check.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

chrome::AnyElement render_theme_selector(chrome::ViewContext const& cx);

}  // namespace ui::root
