// Moving a file or folder to the user's trash the freedesktop.org way: a
// ".trashinfo" record beside the item in the Trash folder
// under $XDG_DATA_HOME; `gio trash` when the item lives on another file
// system. Used when discarding new files.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace app::collection_git {

// The Trash folder: $XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash.
platform::Result<std::string> user_trash_folder();

// Moves `path` itself to the trash; a symbolic link is moved, not its target.
// The error is the system's text.
platform::Result<void> move_to_trash(std::string_view path);

// The trashinfo Path value: the absolute path with every byte outside
// A-Z a-z 0-9 - _ . ~ / percent-encoded.
std::string trashinfo_path_value(std::string_view absolute_path);

}  // namespace app::collection_git
