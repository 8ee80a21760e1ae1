// The close-sync prompt (`render_close_sync_prompt`): whether to push the
// workspace's unpushed changes before the application quits, with the
// pending changes by category, "Exit" and "Confirm".
#pragma once

#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

std::string close_sync_body(std::optional<std::string> const& remote_name);

chrome::AnyElement render_close_sync_prompt(chrome::ViewContext const& cx);

}  // namespace ui::root
