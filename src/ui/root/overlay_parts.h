// The pieces the root view's overlays share: the modal backdrop and card,
// the dialog buttons, and the menu panel with its rows and separators. All
// take the frame's roles and report presses through the app's weak handle.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

namespace pui = platform::ui;
using chrome::AnyElement;
using chrome::AppOperation;
using chrome::Roles;
using chrome::ViewContext;

// Black at 0.42 over the whole window, centring its child and taking every
// press; `on_press` runs for a press on the dimmed area (none: only stops).
pui::Div modal_backdrop(std::string id, ViewContext const& cx, std::optional<AppOperation> on_press = {});
// The card: padding 18, radius 12, a column with `gap`; presses stop here.
pui::Div modal_card(float width, ViewContext const& cx, float gap = 14);
// 16 px weight 600 in `text`.
AnyElement modal_title(std::string text, Roles const& roles);
// 13 px on 19 px lines in `text.placeholder`.
AnyElement modal_body(std::string text, Roles const& roles);

// Neutral: outlined; Primary: tinted in the accent (the dialog's way out);
// Destructive: tinted in the error colour.
enum class ButtonTone { Neutral, Primary, Destructive };
// 30 high, radius 6; the press runs `action` and redraws.
AnyElement dialog_button(std::string id, std::string label, ButtonTone tone, ViewContext const& cx,
                         AppOperation action);

// The menu panel: column, gap 2, padding 4, radius 8, the overlay shadow;
// left and right presses inside stop at it.
pui::Div menu_panel(ViewContext const& cx);
// A 28 px row, its label cut with "…"; a press closes the transient UI,
// runs `action` and redraws.
AnyElement menu_row(std::string id, std::string label, std::string right_label, ViewContext const& cx,
                    AppOperation action, float gap = 12);
AnyElement menu_separator(Roles const& roles);

}  // namespace ui::root
