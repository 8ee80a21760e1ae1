// Whether what the folder watcher reported below linked folders is the
// application's own doing: each path holds what the application last read
// there or wrote there itself, is gone and held no file it knew (a
// temporary file of a write, renamed into place since), or is a folder all
// of whose files are so. Decided by what the files hold and what the storage writer knows
// of them, not by when the report came, so a report that reaches the window
// late is still known for its own write.
#pragma once

#include <filesystem>
#include <functional>
#include <span>

#include "app/storage/coordinator/seen_files.h"

namespace app::storage::coordinator {

// `paths` are spelled as the saves spell them: below the collection's folder
// as the collection names it. False for none.
bool only_own_writes(std::filesystem::path const& root, std::span<std::filesystem::path const> paths);

// What the storage writer knows of the root's linked files, with what the
// loads noted since its last save taken in, handed to `look` under the lock
// the root's saves hold.
bool with_seen_files(std::filesystem::path const& root, std::function<bool(SeenFiles const&)> const& look);

}  // namespace app::storage::coordinator
