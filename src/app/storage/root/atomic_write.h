// Atomic replacement of one file (`write_managed_file`) and the carrying out
// of a whole `TreeWritePlan` (`apply_tree_writes`). An unchanged file is
// never touched; a changed one is written to a flushed temporary sibling
// that is renamed over the target, so a reader or a crash sees the old file
// or the new one, never none. Called on the storage writer thread only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/apply_plan.h"
#include "app/storage/root/file_hooks.h"
#include "app/storage/root/guarded_removal.h"
#include "app/storage/root/io_error.h"
#include "app/storage/root/plan.h"
#include "app/storage/root/writer_stamp.h"

namespace app::storage::root {

inline constexpr std::string_view kNoParent = "managed path has no parent: ";
inline constexpr std::string_view kReadOnlyFile = "the file is read-only and was left as it is";
inline constexpr std::string_view kMadeMeanwhile =
    "another program made this file while Velmor moved it here, and it was left as it is";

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
    // Put in place only where no file is: one that another program made
    // there since the write was planned stays, and the write fails.
    bool must_be_new = false;
    // Filled when this write made the file, where none was before it.
    struct stat* created = nullptr;
    // Asked of the target as it is just before the rename over it (see
    // `replace_if_still_as_planned`; the path is `target` as given, before
    // a link is followed): a file no longer as the save planned stays, the
    // write is no failure, and `held_back` is set.
    StillAsPlanned const* still_as_planned = nullptr;
    bool* held_back = nullptr;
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
std::optional<TemporaryName> parse_temporary_file_name(std::string_view name);

// Removes, below the folder (links not followed), the temporary files and
// folders (with all they hold) whose writer no longer runs: its process is
// gone, or the process with its id started after the file was named. A live writer's files stay. A file such
// a writer had taken aside to remove goes back to its name when that is
// free. Returns how many went.
std::size_t remove_stale_temporary_files(std::filesystem::path const& folder);

}  // namespace app::storage::root
