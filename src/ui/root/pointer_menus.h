// The menus that open where the user right-clicks, drawn by the root above
// the window at the stored point and switching sides near the window's
// edges: the request menu of a saved request (`render_request_menu`:
// "Rename", "Clear Name"), the sidebar's collections menu
// (`render_collections_menu`: new, open, import) and the response menu
// (`render_response_menu`: copy, select all, save).
#pragma once

#include <string>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::root {

chrome::AnyElement render_request_menu(chrome::ViewContext const& cx);
chrome::AnyElement render_collections_menu(chrome::ViewContext const& cx);
chrome::AnyElement render_response_menu(chrome::ViewContext const& cx);

// The response menu's row labels for the model as it is, in order.
std::vector<std::string> response_menu_rows(app::VelmorApp const& app);

}  // namespace ui::root
