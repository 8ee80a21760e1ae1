// The model of a dropdown menu (`DropdownMenu`: its entries in display
// order, an optional fixed width and a row option) and what a menu is drawn
// from: `render_menu_rows` (one entry: an item with its key hints, a header,
// a separator, or a sub-menu with its chevron that opens beside its row)
// and `render_menu_item`, the panel a menu's list sits in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::menus {

using platform::ui::AnyElement;

using MenuHandler =
    std::function<void(app::VelmorApp&, platform::ui::Window&, platform::ui::Context<app::VelmorApp>&)>;
// Called with true to open a sub-menu and false to close it.
using SetOpen = std::function<void(app::VelmorApp&, bool)>;

struct DropdownMenuEntry;

enum class IconPosition : std::uint8_t { Leading, Trailing };
struct MenuIcon {
    std::string path;
    IconPosition position = IconPosition::Leading;
};

// Where a check entry's tick stands: before the label or at the row's end.
enum class CheckMark : std::uint8_t { Leading, Trailing };

struct MenuItem {
    std::string id;
    std::string label;
    // Keystrokes such as "ctrl-shift-c", one hint each.
    std::vector<std::string> keys;
    // None leaves the row inert, like `disabled`.
    std::shared_ptr<MenuHandler const> handler;
    bool disabled = false;
    // A check entry: ticked or not; none for a plain action.
    std::optional<bool> checked;
    CheckMark check_at = CheckMark::Leading;
    // Not drawn when the item has a check column and the icon leads.
    std::optional<MenuIcon> icon;
    // Shown beside the menu while the item is hovered or highlighted.
    std::optional<std::string> description;
};

struct MenuHeader {
    std::string label;
};

struct MenuSeparator {};

struct MenuSubmenu {
    std::string id;
    std::string label;
    std::vector<DropdownMenuEntry> entries;
    // Of the sub-menu's list, in px.
    float width = 200;
    bool open = false;
    std::shared_ptr<SetOpen const> set_open;
};

struct DropdownMenuEntry {
    std::variant<MenuItem, MenuHeader, MenuSeparator, MenuSubmenu> kind;
};

// Row option bit: choosing an item leaves the menus open.
inline constexpr std::uint8_t kKeepOpen = 1;

struct DropdownMenu {
    std::vector<DropdownMenuEntry> entries;
    std::optional<float> width;
    std::uint8_t row_option = 0;
};

// Calls every open sub-menu's set-open of one menu level with false.
using SubmenuCloser = std::shared_ptr<std::function<void(app::VelmorApp&)> const>;
// None when no entry is an open sub-menu.
SubmenuCloser open_submenu_closer(std::vector<DropdownMenuEntry> const& entries);

// "ctrl-alt-shift-c" reads "Ctrl-Alt-Shift-C"; "cmd" reads "Super"; the
// modifiers always in the order Ctrl, Super, Alt, Shift.
std::string key_hint_text(std::string_view keystroke);

AnyElement render_menu_rows(DropdownMenuEntry const& entry, std::uint8_t row_option, SubmenuCloser closer,
                            chrome::ViewContext const& cx);

// The width a menu's list needs to show every label and key hint whole.
float menu_content_width(std::vector<DropdownMenuEntry> const& entries, chrome::ViewContext const& cx);

// A menu's scrolling column of rows, at most three quarters of the window
// high.
platform::ui::Div render_menu_list(std::string id, chrome::ViewContext const& cx);

// The panel of a menu, carrying `id`; presses on it go no further.
platform::ui::Div render_menu_item(std::string id, chrome::ViewContext const& cx);

}  // namespace ui::menus
