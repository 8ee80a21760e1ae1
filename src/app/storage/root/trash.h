// Folders a save removes whole. Removing a file frees its blocks, which on
// some disks waits on the device for each file; a folder of many files the
// save removes, and nothing else, goes aside in one rename into a trash
// folder that no load reads, and is emptied there on a thread of its own
// once the save has ended. A crash leaves it under a temporary name, which
// the next start's sweep removes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/storage/root/io_error.h"

namespace app::storage::root {

// Fewer files than this are removed one by one.
inline constexpr std::size_t kRemoveWholeFrom = 64;

// The indexes (values of `removals`, keyed by path) of every regular file
// below the folder, when everything below it is a folder or one of those
// files; none when anything else is there (a link, a file the save keeps)
// or the folder cannot be listed whole.
std::optional<std::vector<std::size_t>> removed_files_below(
    std::filesystem::path const& folder, std::unordered_map<std::string_view, std::size_t> const& removals);

// Moves the folder into `trash` (made owner-only when missing) under a
// temporary name and flushes both folders that changed; once it returns,
// the folder is gone from where it was, for a crash too. The emptying is
// then queued.
IoResult<void> move_to_trash(std::filesystem::path const& folder, std::filesystem::path const& trash);

// Blocks until every folder this process moved into a trash folder is gone
// (or left to the next start's sweep, when the process is ending).
void wait_for_trash();

// Removes the folder and everything below it, links taken as entries and
// never followed.
void remove_tree(std::filesystem::path const& folder);

}  // namespace app::storage::root
