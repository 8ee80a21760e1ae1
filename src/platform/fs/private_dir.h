// Folders and files only this user can read, for copies of other people's
// or other programs' data that may hold secrets (the import's snapshots of
// other clients' stores, the runner's spilled bodies). A folder counts as
// private when it is a real folder, not a link, owned by the user and mode
// 0700; files in it are written 0600 under a temporary name and renamed, so
// no link planted there is followed and no reader sees half a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace platform::fs {

bool is_private_folder(std::filesystem::path const& path, uid_t uid);

// Makes `path` 0700 when it is new; an existing one is checked as it is.
bool make_private_folder(std::filesystem::path const& path, uid_t uid);

// "<temp_dir>/<prefix>-<uid>", made private (with the temporary folder
// itself when missing); none when the folder there is not safely ours.
std::optional<std::filesystem::path> private_user_folder(std::filesystem::path const& temp_dir,
                                                         std::string_view prefix, uid_t uid);

// The same in the system's temporary folder for this user; none when that
// folder is unknown.
std::optional<std::filesystem::path> private_temp_folder(std::string_view prefix);

// Writes `bytes` to folder/name (a plain file name), replacing what was
// there. The folder must be private; the caller has checked it.
Result<void> write_private_file(std::filesystem::path const& folder, std::string_view name,
                                std::string_view bytes);

// Copies the regular file `source` to folder/name the same way, in pieces.
Result<void> copy_private_file(std::filesystem::path const& folder, std::string_view name,
                               std::filesystem::path const& source);

}  // namespace platform::fs
