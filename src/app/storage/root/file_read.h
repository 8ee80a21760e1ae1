// Whole reads of the profile's own files with the failure's kind kept, so a
// missing file (or a missing folder on its path) can be passed over silently
// while any other failure is reported. Used by the atomic writer and the
// profile readers.
#pragma once

#include <filesystem>
#include <string>

#include "app/storage/root/io_error.h"

namespace app::storage::root {

// Regular files only: a folder or a pipe at the path is an error, not a hang.
IoResult<std::string> read_profile_file(std::filesystem::path const& path);

}  // namespace app::storage::root
