// The project picker (`render_project_picker`): the current project and the
// recent ones in the pickers' shell, narrowed by the search field; a row
// opens its collection as the project, "×" closes the current one.
#pragma once

#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

// What the list says when it has no rows.
std::string project_picker_empty_text(app::VelmorApp const& app);

chrome::AnyElement render_project_picker(chrome::ViewContext const& cx);

}  // namespace ui::root
