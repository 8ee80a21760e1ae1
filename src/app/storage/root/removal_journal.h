// What saves under way are doing, written before a save moves anything: the
// files it is about to remove, and the new copies it writes of each owner
// (a request, folder, collection or environment) with the digest of their
// bytes. A save cut short between writing an item's new file and removing
// its old one leaves two files of one id: the journal tells that leftover
// from two files the user made, and which of the two is the newer one. A
// save that finds the journal of one cut short keeps what of it still
// holds, after it, so the copies of several such saves stay in order.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app::storage::root {

struct TreeWritePlan;

// "local/removing.journal".
std::filesystem::path removal_journal_file(std::filesystem::path const& data_root);

struct JournalCopy {
    std::string owner;
    std::filesystem::path path;  // lexically normal
    std::string sha256;          // of the bytes written there
    bool operator==(JournalCopy const&) const = default;
};

struct RemovalJournal {
    // Oldest first: of two copies of one owner the later one is newer.
    std::vector<JournalCopy> copies;
    // Lexically normal.
    std::set<std::filesystem::path> removals;
    // Positions in `copies` by path text and by owner, oldest first; filled
    // by `index` (the reader calls it), for loads of many copies.
    std::unordered_map<std::string, std::vector<std::size_t>> at_path, of_owner;

    bool empty() const { return copies.empty() && removals.empty(); }
    void index();
};

// The file's bytes; paths below the data root are kept relative to it.
std::string removal_journal_text(RemovalJournal const& journal, std::filesystem::path const& data_root);
// Only removals, as a journal of older builds held them.
std::string removal_journal_text(std::span<std::filesystem::path const> removals);

// None when there is no journal or it cannot be read.
RemovalJournal read_removal_journal(std::filesystem::path const& data_root);

// The position in `copies` of the newest copy recorded at `path` whose bytes
// the file still holds; none when it holds none of them.
std::optional<std::size_t> newest_held_copy(RemovalJournal const& journal, std::filesystem::path const& path);

// The file of the newest copy of `owner` that is still on disk as it was
// written; none when the journal records none that still is.
std::optional<std::filesystem::path> newest_copy_of(RemovalJournal const& journal, std::string_view owner);

// The journal a save writes before it moves any file of the tree: what of
// the one left by saves cut short still holds, then the plan's removals and
// the copies it writes of each of the plan's owners. Only written, so not
// indexed; as is the journal after the save.
RemovalJournal journal_for_save(std::filesystem::path const& data_root, TreeWritePlan const& plan);

// What stays of the journal once a save has run to its end: what lies in
// the folders of other workspaces (the saved one then holds one file of
// each id) and is still on disk as recorded.
RemovalJournal journal_after_save(RemovalJournal journal, std::filesystem::path const& data_root,
                                  std::filesystem::path const& saved_folder);

}  // namespace app::storage::root
