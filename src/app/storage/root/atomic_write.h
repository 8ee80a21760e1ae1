// Atomic replacement of one file (`write_managed_file`) and the carrying out
// of a whole `TreeWritePlan` (`apply_tree_writes`). An unchanged file is
// never touched; a changed one is written to a flushed temporary sibling
// that is renamed over the target, so a reader or a crash sees the old file
// or the new one, never none. Called on the storage writer thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/root/plan.h"

namespace app::storage::root {

inline constexpr std::string_view kNoParent = "managed path has no parent: ";
inline constexpr std::string_view kReadOnlyFile = "the file is read-only and was left as it is";

// Points between the steps of one write, for tests that need a step to fail
// where the file system cannot be made to.
struct WriteSteps {
    // Called with the flushed temporary file, just before it is renamed
    // over the target; an error ends the write there.
    std::function<IoResult<void>(std::filesystem::path const& temporary)> before_rename;
};

// Success when the target already holds exactly `bytes` or now does. An
// owner-only file is created 0600 and the folders made for it 0700. A file
// written over keeps its permission bits (narrowed to the owner's for an
// owner-only one) and, where this process may give them, its owner and
// group; one without write permission is refused with `kReadOnlyFile`.
IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access = FileAccess::shared);
IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access, WriteSteps const& steps);

// Whether a save could make a folder at `folder` now: the folders on its
// way are made (they are the profile's own), and the one that would hold it
// must let this process make entries; one that is there already passes.
// Errors read "<path>: <message>".
IoResult<void> check_folder_can_be_made(std::filesystem::path const& folder);

// One file of a batch: the target and its whole new content.
struct ManagedWrite {
    std::filesystem::path const* target = nullptr;
    std::string_view bytes;
    FileAccess access = FileAccess::shared;
    // A file no load misses while its folder is absent (history, a
    // favourite): a new folder that takes many such files and nothing else
    // is written whole under a temporary name and renamed into place in one
    // step, so it holds all of them or does not exist.
    bool may_arrive_with_folder = false;
    // The file's place before a move: a target not there yet is made with
    // that file's permission bits, owner and group, as one written over
    // keeps its own.
    std::filesystem::path const* moved_from = nullptr;
};

// `write_managed_file` for many files at once, with the same guarantee for
// each (a crash leaves it old or whole new; an unchanged one is not
// touched) but one flush for all: every temporary file is written (a long
// list on a few threads), then all are flushed together, then each is
// renamed over its target in the given order, then each folder is flushed
// once. One result per write, in order; a failure leaves that target as it
// was and no temporary behind, and the others go on.
std::vector<IoResult<void>> write_managed_files(std::span<ManagedWrite const> writes,
                                                WriteSteps const& steps = {});

// ".<name>.tmp-<pid>-<nanoseconds since 1970>-<counter>", "managed-file"
// standing in for a missing or non-UTF-8 name.
std::string temporary_file_name(std::filesystem::path const& target, long pid, std::uint64_t nanoseconds,
                                std::uint64_t counter);

// The value the next write that forms a temporary name will take.
std::uint64_t next_temp_file_counter();

// The writer's process id and time in a temporary file's name; none for a
// name of another form.
struct TemporaryName {
    long pid = 0;
    std::uint64_t nanoseconds = 0;
};
std::optional<TemporaryName> parse_temporary_file_name(std::string_view name);

// Removes, below the folder (links not followed), the temporary files and
// folders (with all they hold) whose writer no longer runs: its process is gone, or the process with its id
// started after the file was named. A live writer's files stay. A file such
// a writer had taken aside to remove goes back to its name when that is
// free. Returns how many went.
std::size_t remove_stale_temporary_files(std::filesystem::path const& folder);

// Removing a file that another program may write at any moment (a linked
// folder that git checks a branch out into). Whatever check ran before the
// removal, the other program's write may land after it; so the file is
// first renamed aside in one step, under a hidden name in its own folder,
// and from then on what is at the path is no longer what this removal
// takes. The bytes taken aside are compared with what the application last
// read there: only those are removed, anything else goes back. A crash in
// between leaves the hidden file, which the next start's sweep puts back.
enum class GuardedRemoval {
    removed,
    // Nothing was there.
    absent,
    // The file held something else, and stays.
    kept,
};

// `still_as_read` is asked, on the calling thread, of the bytes the file
// held when it was taken aside; a file that is not a regular one, or is
// larger than any text a load reads, is kept without asking.
IoResult<GuardedRemoval> remove_if_still_as_read(
    std::filesystem::path const& path, std::function<bool(std::string_view bytes)> const& still_as_read);

// ".<name>.removing-<pid>-<nanoseconds>-<counter>"; a name too long to
// carry the original leaves it out (".removing-..."), and then the sweep
// cannot put the file back and leaves it be.
std::string aside_file_name(std::string_view name, long pid, std::uint64_t nanoseconds,
                            std::uint64_t counter);

struct AsideName {
    // Empty when the name could not carry it.
    std::string original;
    long pid = 0;
    std::uint64_t nanoseconds = 0;
};
std::optional<AsideName> parse_aside_file_name(std::string_view name);

// Renames `from` to `to` unless something is at `to` already; false then,
// or when the rename fails.
bool rename_without_replacing(std::filesystem::path const& from, std::filesystem::path const& to);

// Called after each file operation of a write or a plan (a temporary file
// written and flushed, a rename, a removal). For tests that stop a save at
// a chosen point; set it before any write, empty puts it away.
void set_file_operation_hook(std::function<void()> hook);

// Called just before each removal of a plan acts on its file, with the
// path, one call at a time: for tests that change the file at the last
// moment. Empty puts it away.
void set_before_removal_hook(std::function<void(std::filesystem::path const&)> hook);

// What the removals of a plan left in place in its shared folders.
struct TreeApplyReport {
    // Files another program changed since the application read them.
    std::vector<std::filesystem::path> kept;
    // Folder files whose folder still holds a file, kept for it.
    std::vector<std::filesystem::path> left;
};

// The staged writes first, then every other write in path order (collection
// and folder files before the rest, outer ones first), never stopping early;
// then the checks, then the writes held for after them, then every removal
// (the collection and folder files last, in list order, the others before
// them side by side; a missing file is no failure; the first that fails
// ends them; a folder below the plan's trash scope whose many files all go,
// and nothing else, goes aside whole instead, see trash.h); then, when all
// of that succeeded, the writes that replace the staged files. After a
// failed write or check nothing more is written and nothing removed (what
// a removal takes may be the only copy of what failed to land), and what
// the save wrote into its new folders goes again. When a staged write
// fails, the writes that depend on the staged files are left out too. A
// file the plan refused counts as a write that failed before all the
// others. The first failure comes back as "<path>: <message>" with its
// kind. `before_tree`, when given, runs once the staged writes are done and
// before anything else; when it fails, nothing more is written. A removal
// in a shared folder that finds another program's file there keeps it,
// which is no failure: `report` learns of it.
IoResult<void> apply_tree_writes(TreeWritePlan const& plan,
                                 std::function<IoResult<void>()> const& before_tree = {},
                                 TreeApplyReport* report = nullptr);

}  // namespace app::storage::root
