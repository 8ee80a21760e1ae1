// The workspace switcher (`render_workspace_switcher`): the search field,
// the rows of ui/dialogs/switcher_rows.h and the note; in create mode only
// the field.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

chrome::AnyElement render_workspace_switcher(chrome::ViewContext const& cx);

}  // namespace ui::root
