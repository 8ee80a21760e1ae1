// The title bar's small builders: `render_app_menu_item` (a row of the
// app menu with an optional shortcut), `render_titlebar_button` (a compact
// button with a caption that ends in "…" past 180 px) and
// `render_caption_button` (minimize, maximize or restore, close). The
// caption buttons draw our own icons and act on a press themselves: the
// window system's hit test only drags and resizes here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

using AppWindowOperation =
    std::function<void(app::VelmorApp&, platform::ui::Window&, platform::ui::Context<app::VelmorApp>&)>;

// The label is also the row's id. A press closes open menus and pickers
// first, then runs `action`.
AnyElement render_app_menu_item(std::string label, std::optional<std::string> shortcut, ViewContext const& cx,
                                AppWindowOperation action);

AnyElement render_titlebar_button(std::string id, std::string caption, ViewContext const& cx,
                                  AppOperation action);

enum class CaptionButton : std::uint8_t { Minimize, Maximize, Restore, Close };

// "minimize", "maximize", "restore", "close".
std::string_view caption_button_id(CaptionButton button);
// Maximize or restore, by whether the window is maximized.
CaptionButton zoom_caption_button(platform::ui::Window& window);

// 36 px wide and as high as its row. A control the window does not offer
// is drawn in the placeholder colour and does nothing.
AnyElement render_caption_button(CaptionButton button, ViewContext const& cx);

}  // namespace ui::chrome
