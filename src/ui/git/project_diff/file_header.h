// The header row of one file of the project diff (`render_diff_file_header`):
// fold button, stage box (working tree only), conflict dot, the file's name
// in its change colour and its folder, the line counts and, while the file
// is hovered or holds the selected hunk, "Open File". Presses fold, stage,
// open the file or its entry menu.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "ui/chrome/view_context.h"

namespace ui::git::project_diff {

// (folder text ending in "/" or empty, file name).
std::pair<std::string, std::string> split_diff_path(std::string_view path);

// The file's conflict blocks or its status letters mark a conflict.
bool file_conflicted(app::collection_git::FileDiff const& file,
                     app::collection_git::GitStatusEntry const* entry);

platform::ui::AnyElement render_diff_file_header(chrome::ViewContext const& cx, std::size_t index,
                                                 app::collection_git::FileDiff const& file, bool collapsed);

}  // namespace ui::git::project_diff
