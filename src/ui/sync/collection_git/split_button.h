// The one form of the panel's split buttons (stage all, commit, remote
// status): a main part that runs the button's action, a divider, a chevron
// part ("<id>-menu") that toggles its menu, a 1 px inner outline, and the
// menu itself while it is open. Also what the panel's menu buttons share:
// the toggle of their open flags, the overlay, check rows and tooltips.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"
#include "ui/sync/collection_git/panel_pieces.h"

namespace ui::sync::collection_git {

struct SplitButton {
    std::string id;
    std::vector<platform::ui::AnyElement> content;
    // Empty: no tooltip.
    std::string tooltip;
    // None: the main part is inactive (not-allowed cursor, no hover).
    std::optional<PanelPress> on_press;
    bool menu_open = false;
    PanelPress on_menu;
    // Drawn while `menu_open`; the caller positions it.
    std::optional<platform::ui::AnyElement> menu;
};

platform::ui::AnyElement render_split_button(SplitButton b, chrome::ViewContext const& cx);

// Reads `flag`, closes every transient menu of the window and the panel,
// then writes the flag's opposite: one press opens, the next closes.
PanelPress toggle_menu(bool app::collection_git::CollectionGitState::*flag);

// Drawn above the rest of the window, where `placed` puts it.
platform::ui::AnyElement overlay(platform::ui::Div placed);

// A 24 px row of a panel menu: an 11 px check slot and a one-line label.
// Keyboard highlight shows the hover colour, else a checked row the
// selected colour; the pointer's hover shows on checked rows only when
// `hover_checked`. Registered for the menu keys with the press's action.
platform::ui::AnyElement render_check_row(std::string id, std::string label, bool checked, bool hover_checked,
                                          PanelPress fn, chrome::ViewContext const& cx);

// One line at `size` px, cut with "…".
platform::ui::Div one_line_text(std::string text, float size, platform::ui::Hsla colour);

using TooltipBuilder = std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)>;
// A text tooltip: the title, then each line.
TooltipBuilder panel_tooltip_lines(std::string title, std::vector<std::string> lines,
                                   chrome::ViewContext const& cx);
// A text tooltip with an optional second text.
TooltipBuilder panel_tooltip(std::string title, std::optional<std::string> detail,
                             chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
