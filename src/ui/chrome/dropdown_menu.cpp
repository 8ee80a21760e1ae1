#include "ui/chrome/dropdown_menu.h"

#include "platform/ui/div.h"

namespace ui::chrome {

namespace pui = platform::ui;

AnyElement render_dropdown_menu(menus::DropdownMenu const& menu, std::string id, ViewContext const& cx) {
    auto const closer = menus::open_submenu_closer(menu.entries);
    auto list = menus::render_menu_list(id + "-list", cx);
    if (menu.width)
        list.w(*menu.width).overflow_x_hidden().flex_shrink_0();
    else
        list.min_w(200).flex_grow().flex_shrink(1).flex_basis(pui::px(0));
    for (auto const& e : menu.entries) list.child(menus::render_menu_rows(e, menu.row_option, closer, cx));
    return menus::render_menu_item(std::move(id), cx).child(std::move(list)).into_any();
}

}  // namespace ui::chrome
