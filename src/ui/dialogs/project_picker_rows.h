// The rows of the project picker (`render_project_picker_rows`): one per
// collection id, naming the collection and its folder, "✓" and a close
// button on the current project; a press opens that collection as the
// project.
#pragma once

#include <string>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::dialogs {

// One element per id, in order; an empty one for an id no collection has.
std::vector<platform::ui::AnyElement> render_project_picker_rows(ui::chrome::ViewContext const& cx,
                                                                 std::vector<std::string> const& ids);

}  // namespace ui::dialogs
