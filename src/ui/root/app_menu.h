// The app menu under the product button (`render_app_menu`): about,
// opening and importing collections, settings, theme, update check,
// feedback and quit, each row with its keystroke where one is bound.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

chrome::AnyElement render_app_menu(chrome::ViewContext const& cx);

}  // namespace ui::root
