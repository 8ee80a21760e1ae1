// Small pieces of the git panel: the one-line status line, the answer
// whether git can be run without a frame ever waiting for it and the 22 px
// buttons of the panel's bars.
#pragma once

#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

// The text at 11 px on 15 px lines, padded 4 8 4 10.
platform::ui::AnyElement render_panel_status_line(std::string text, platform::ui::Hsla colour);

// None until the one probe has answered; the first ask starts it in the
// background and its answer redraws.
std::optional<bool> git_availability(platform::ui::App& ui, platform::ui::WeakEntity<app::VelmorApp> weak);

using PanelPress = std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)>;
// A left press that stops the event, runs `fn` in an update and redraws.
platform::ui::Handler<platform::ui::MouseDownEvent> panel_press(platform::ui::WeakEntity<app::VelmorApp> weak,
                                                                PanelPress fn);
// A 22 px text button with a 1 px border and a tooltip when given.
platform::ui::AnyElement panel_text_button(std::string id, std::string label,
                                           std::optional<std::string> tooltip, PanelPress fn,
                                           chrome::ViewContext const& cx);
// A 22 by 22 px icon button with a tooltip.
platform::ui::AnyElement panel_icon_button(std::string id, std::string icon, std::string tooltip,
                                           PanelPress fn, chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
