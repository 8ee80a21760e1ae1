// The progress overlays (`render_workspace_switch_overlay`): a dimmed layer
// and a card 80 px from the top that names the operation and turns a
// loader while the user waits.
#pragma once

#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

// "Switching to <name>", or "Switching workspace" without a name.
std::string workspace_switch_title(std::optional<std::string> const& name);

chrome::AnyElement render_workspace_switch_overlay(chrome::ViewContext const& cx);

}  // namespace ui::root
