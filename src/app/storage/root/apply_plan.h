// Carrying out a whole `TreeWritePlan` (`apply_tree_writes`): the writes,
// the checks that hold back what must wait for them, and the removals,
// which in the folders other programs write into take a file only while it
// holds what the application last read there. Called on the storage writer
// thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/root/plan.h"

namespace app::storage::root {

// What the removals of a plan left in place in its shared folders.
struct TreeApplyReport {
    // Files another program changed since the application read them.
    std::vector<std::filesystem::path> kept;
    // Writes held back as they acted: another program changed, replaced,
    // removed or made the file after the plan looked at it.
    std::vector<std::filesystem::path> held;
    // Folder files whose folder still holds a file, kept for it.
    std::vector<std::filesystem::path> left;
    // Files a folder rename had made at their new place and took back, as
    // another program moved or removed their old place meanwhile (the old
    // places, for the window to read again).
    std::vector<std::filesystem::path> taken_back;
    // A failed apply could not take back all it made of a folder rename:
    // the record of the move stays for the next save or start to settle.
    bool moves_unsettled = false;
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
// the save wrote into its new folders goes again, and so does each file it
// made new in the shared folders for a folder rename (see folder_moves.h)
// while its old place still holds one. When a staged write
// fails, the writes that depend on the staged files are left out too. A
// file the plan refused counts as a write that failed before all the
// others. The first failure comes back as "<path>: <message>" with its
// kind. `before_tree`, when given, runs once the staged writes are done and
// before anything else; when it fails, nothing more is written. A removal
// in a shared folder that finds another program's file there keeps it,
// which is no failure, and one that finds nothing where a renamed folder's
// file was takes that file's new copy back (another program moved or
// removed it meanwhile): `report` learns of both. Once everything went
// through, the plan's emptied folders go when empty.
IoResult<void> apply_tree_writes(TreeWritePlan const& plan,
                                 std::function<IoResult<void>()> const& before_tree = {},
                                 TreeApplyReport* report = nullptr);

}  // namespace app::storage::root
