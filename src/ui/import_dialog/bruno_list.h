// The import dialog's Bruno panel (`render_discovered_bruno_folders`): the
// folders Bruno's settings name, grouped by kind under foldable headers,
// with which can be linked in place, imported as a copy, or not taken, and
// one button that links and imports the ticked folders.
#pragma once

#include <string>
#include <vector>

#include "app/import/state.h"
#include "ui/chrome/view_context.h"

namespace ui::import_dialog {

platform::ui::AnyElement render_discovered_bruno_folders(chrome::ViewContext const& cx);

// "Link / Import Selected", or "Link (2)", "Import (1)", "Link & Import (3)"
// by the kinds of the ticked folders inside the list.
std::string bruno_button_label(std::vector<app::import::BrunoFolderEntry> const& folders,
                               app::import::Selection const& selection);

}  // namespace ui::import_dialog
