// The files a save is about to remove, written before its other files: a
// save cut short between writing an item's new file and removing its old
// one leaves two files of one id, and the journal tells that leftover from
// two files the user made. Gone again once the save has run to its end.
#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace app::storage::root {

// "local/removing.journal".
std::filesystem::path removal_journal_file(std::filesystem::path const& data_root);

// Each path's bytes followed by a NUL, which no path holds.
std::string removal_journal_text(std::span<std::filesystem::path const> removals);

// The listed paths, lexically normal; none when there is no journal.
std::set<std::filesystem::path> read_removal_journal(std::filesystem::path const& data_root);

}  // namespace app::storage::root
