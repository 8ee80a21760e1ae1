// Atomic replacement of one file (`write_managed_file`) and the carrying out
// of a whole `TreeWritePlan` (`apply_tree_writes`). An unchanged file is
// never touched; a changed one is written to a flushed temporary sibling
// that is renamed over the target, so a reader or a crash sees the old file
// or the new one, never none. Called on the storage writer thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/storage/root/io_error.h"
#include "app/storage/root/plan.h"

namespace app::storage::root {

inline constexpr std::string_view kNoParent = "managed path has no parent: ";

// Points between the steps of one write, for tests that need a step to fail
// where the file system cannot be made to.
struct WriteSteps {
    // Called with the flushed temporary file, just before it is renamed
    // over the target; an error ends the write there.
    std::function<IoResult<void>(std::filesystem::path const& temporary)> before_rename;
};

// Success when the target already holds exactly `bytes` or now does. An
// owner-only file is created 0600 and the folders made for it 0700.
IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access = FileAccess::shared);
IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access, WriteSteps const& steps);

// ".<name>.tmp-<pid>-<nanoseconds since 1970>-<counter>", "managed-file"
// standing in for a missing or non-UTF-8 name.
std::string temporary_file_name(std::filesystem::path const& target, long pid, std::uint64_t nanoseconds,
                                std::uint64_t counter);

// The value the next write that forms a temporary name will take.
std::uint64_t next_temp_file_counter();

// Every write in path order, then every removal in list order (a missing
// file is no failure); the walk never stops early. The first failure comes
// back as "<path>: <message>" with its kind.
IoResult<void> apply_tree_writes(TreeWritePlan const& plan);

}  // namespace app::storage::root
