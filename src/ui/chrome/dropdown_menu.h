// `render_dropdown_menu`: a whole dropdown menu from its model, its rows in
// a list that scrolls past three quarters of the window's height, inside
// the menu panel. The caller places it.
#pragma once

#include <string>

#include "ui/menus/dropdown_menu.h"

namespace ui::chrome {

AnyElement render_dropdown_menu(menus::DropdownMenu const& menu, std::string id, ViewContext const& cx);

}  // namespace ui::chrome
