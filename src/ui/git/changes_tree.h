// The rows of the git panel's Changes list (`render_git_changes`): section
// headers with their fold chevron, folders with their indent, files with
// their change mark, names, line counts and stage box, and placeholder
// notes; each with the presses that select, fold, open, stage and open the
// context menus. Also the file stage box the sync views reuse.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::git {

// 0 unchecked, 1 mixed, 2 checked. 20 by 20 px; a left press records Shift
// and, unless disabled, toggles the file's staging (a Shift press stages the
// rows from the last plain press on).
platform::ui::AnyElement render_git_entry_checkbox(std::string id, int value, bool disabled, std::string path,
                                                   chrome::ViewContext const& cx);

// Row `index` of the Changes list the panel counted for this frame
// (`CollectionGitState::changes_view`); an empty element without a status
// or past the end.
platform::ui::AnyElement render_git_changes(chrome::ViewContext const& cx, std::size_t index);

// The row becomes the selection and the range anchor; the keyboard goes to
// the Changes list.
void select_git_row(app::VelmorApp& v, std::optional<std::string> key, platform::ui::Window& w);

}  // namespace ui::git
