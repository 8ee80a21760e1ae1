// The encrypted Yaak workspace key modal (`render_yaak_key_modal`): one key
// field per ticked encrypted workspace, in the workspaces' order, and
// Cancel and Import. The keys are the import's own texts; their fields
// show "*" for every byte while they are not being edited.
#pragma once

#include <cstddef>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::root {

// The ticked encrypted workspaces that lie in the list, ascending.
std::vector<std::size_t> yaak_key_rows(app::VelmorApp const& app);

chrome::AnyElement render_yaak_key_modal(chrome::ViewContext const& cx);

}  // namespace ui::root
