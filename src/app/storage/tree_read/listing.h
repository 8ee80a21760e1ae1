// Folder listings of the profile readers: the sub-folders of one folder
// (`list_subfolders`) and every ".yml" file below a folder at any depth
// (`list_yml_files`), both sorted by path. A folder that is missing lists as
// empty; other failures are recorded and the listing goes on. The deep walk
// enters each folder once (by device and inode), so a link loop ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/load_error.h"

namespace app::storage::tree_read {

// Entries whose metadata, links followed, says folder.
std::vector<std::filesystem::path> list_subfolders(std::filesystem::path const& folder, LoadErrors& errors);

// Files whose extension is exactly "yml" (".yaml" and a bare ".yml" do not
// count); an entry that is not a folder is judged by its name alone.
std::vector<std::filesystem::path> list_yml_files(std::filesystem::path const& folder, LoadErrors& errors);

// The file's modification time in nanoseconds since 1970; none when it
// cannot be read.
std::optional<std::int64_t> file_modified_ns(std::filesystem::path const& path);

// Of two files that hold one id, whether `a` is the newer copy: the one the
// journal of saves cut short shows as newer, else the one written last.
bool newer_copy(std::filesystem::path const& a, std::filesystem::path const& b,
                root::RemovalJournal const* journal);

}  // namespace app::storage::tree_read
