// The workspace switcher (`render_workspace_switcher`): the workspaces
// narrowed by the search text with the active one checked, a create entry,
// a delete button per row that asks for confirmation, and a create mode
// that only takes the new name.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

// "{} collection{} · {} tab{}".
std::string workspace_detail(std::size_t collections, std::size_t tabs);

chrome::AnyElement render_workspace_switcher(chrome::ViewContext const& cx);

}  // namespace ui::root
