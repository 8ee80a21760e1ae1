// What the window says of the saves of one data root: that one failed (the
// disk refused a file; every old file stays), and that every change is on
// disk again once no workspace's last save failed. The storage writer notes
// each save's outcome, with the collections whose files a failed save was
// to change; the window takes the notice on its maintenance tick and shows
// it in the status line, and keeps those collections as they are in memory
// until a save of their workspace goes through.
// Also which saves were posted and which written, so that a tab counts as
// saved only once its text is on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace app::storage::coordinator {

inline constexpr std::string_view kSaveFailedNotice = "Could not save: ";
inline constexpr std::string_view kSaveFailedKept = " — no file was removed; the next change saves again";
inline constexpr std::string_view kSavedAgainNotice = "Saved again: every change is on disk";
// After a change was not put back, then where it is kept.
inline constexpr std::string_view kSavedAgainButNotPutBack =
    "Saved again: every change is on disk but the one not put back, kept in ";
// After "Kept <n>", then the files.
inline constexpr std::string_view kKeptFileNotice = " file that another program changed during the save:";
inline constexpr std::string_view kKeptFilesNotice = " files that another program changed during the save:";
// After the failure of a save that renamed a folder.
inline constexpr std::string_view kRenameTakenBack =
    "; the folder rename was taken back on disk until a save can finish it";
// After "Took back <n>", then the old places.
inline constexpr std::string_view kTakenBackFileNotice =
    " file of a folder rename, as another program moved or removed it meanwhile:";
inline constexpr std::string_view kTakenBackFilesNotice =
    " files of a folder rename, as another program moved or removed them meanwhile:";
inline constexpr std::string_view kKeptAppearedFileNotice =
    " file that another program put back or added since Velmor last read the folder:";
inline constexpr std::string_view kKeptAppearedFilesNotice =
    " files that another program put back or added since Velmor last read the folder:";

struct SaveNotice {
    std::string text;
    bool failed = false;
    // Shown as a problem, though no save failed.
    bool warning = false;
    bool operator==(SaveNotice const&) const = default;
};

// A save of `workspace`. `error`: the failed save's message, or none for a
// save that went through. `refused`: the collections whose files the failed
// save was to write or remove. `unwritten`: the files it left as they were
// of all it was to write or remove, or none when that is not known.
void note_save_outcome(std::filesystem::path const& root, std::string_view workspace,
                       std::optional<std::string> error, std::set<std::string> refused = {},
                       std::optional<std::vector<std::filesystem::path>> unwritten = std::nullopt);

// A save that went through but left alone files another program changed
// while it ran; it does not take the place of a failure not yet shown.
void note_save_kept(std::filesystem::path const& root, std::string text);

// A change the disk refused before that a load did not put back, in the
// words to tell it with, and where it is kept: told after any other notice,
// and no later save says every change is on disk.
void note_not_put_back(std::filesystem::path const& root, std::string text, std::filesystem::path kept);

// Whether the last save of any workspace of the root failed: a file the
// disk refused holds what the application has not written yet.
bool last_save_failed(std::filesystem::path const& root);
bool workspace_save_failed(std::filesystem::path const& root, std::string_view workspace);
std::set<std::string> failing_workspaces(std::filesystem::path const& root);
// The files the workspace's last failed save left as they were, or none when
// it is not known (a start that put back what the disk refused before).
std::optional<std::vector<std::filesystem::path>> unwritten_files(std::filesystem::path const& root,
                                                                  std::string_view workspace);
// The collections of the workspace whose change the disk refused and no save
// has written since.
std::set<std::string> refused_collections(std::filesystem::path const& root, std::string_view workspace);
// The notice of a failed save not yet made good, shown or not; none when
// every workspace's last save went through.
std::optional<std::string> standing_failure(std::filesystem::path const& root);
// The collection is read from disk on purpose: its change is given up.
void drop_refused_collection(std::filesystem::path const& root, std::string_view workspace,
                             std::string_view collection_id);
// The workspace is gone, and with it what its saves could not write.
void forget_workspace_saves(std::filesystem::path const& root, std::string_view workspace);

// The notice not yet shown for the root, at most one; a failure replaces an
// earlier one. What a load did not put back comes once nothing else waits.
std::optional<SaveNotice> take_save_notice(std::filesystem::path const& root);

// The generations of the saves of a root: the last one posted, and the
// newest one the writer wrote whole (every file of it on disk). What went
// into memory before a save was posted is on disk once a later one was
// written; 0 for none. A save that held back a write over a file another
// program changed is not whole: `note_save_partial` before its
// `note_save_written`.
void note_save_posted(std::filesystem::path const& root, std::uint64_t generation);
void note_save_partial(std::filesystem::path const& root);
void note_save_written(std::filesystem::path const& root, std::uint64_t generation);
std::uint64_t last_posted_save(std::filesystem::path const& root);
std::uint64_t last_written_save(std::filesystem::path const& root);
// The newest save the writer went through, whole or not: what it held back
// the seen files tell (`held_back_now`); 0 for none.
std::uint64_t last_finished_save(std::filesystem::path const& root);

}  // namespace app::storage::coordinator
