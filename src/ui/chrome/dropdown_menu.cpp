/*
 * Turns a menu model into a panel around one list, sized to its content and filled entry by entry.
 */
#include "ui/chrome/dropdown_menu.h"

#include <algorithm>

#include "platform/ui/div.h"

namespace ui::chrome {

namespace pui = platform::ui;

AnyElement render_dropdown_menu(menus::DropdownMenu const& menu, std::string id, ViewContext const& cx) {
    auto const closer = menus::open_submenu_closer(menu.entries);
    auto list = menus::render_menu_list(id + "-list", cx);
    // Never narrower than its labels and key hints need.
    float const fit = menus::menu_content_width(menu.entries, cx);
    // A set width is a wish, not a limit: 180 with content needing 240 gives 240. Without one, the
    // floor is 200 and the list may grow.
    if (menu.width)
        list.w(std::max(*menu.width, fit)).overflow_x_hidden().flex_shrink_0();
    else
        list.min_w(std::max(200.f, fit)).flex_grow().flex_shrink(1).flex_basis(pui::px(0));
    for (auto const& e : menu.entries) list.child(menus::render_menu_rows(e, menu.row_option, closer, cx));
    return menus::render_menu_item(std::move(id), cx).child(std::move(list)).into_any();
}

}  // namespace ui::chrome
