// The import dialog's Postman panel (`render_discovered_postman_items`):
// every item the last Postman scan found, grouped by kind under foldable
// headers with a group checkbox, and the button that imports the ticked
// items.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::import_dialog {

platform::ui::AnyElement render_discovered_postman_items(chrome::ViewContext const& cx);

}  // namespace ui::import_dialog
