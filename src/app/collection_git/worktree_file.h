// Reading a working-tree file for an all-added diff (untracked files, and
// every file before the first commit) and for its conflict blocks: read in
// chunks, binary when a NUL byte comes early, only the first lines kept while
// every line is counted.
// Used by the project diff.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::collection_git {

// Bytes inspected for a NUL byte.
inline constexpr std::size_t kBinaryProbeBytes = 8000;
// Kept text of one file at most; a longer run of lines counts as not kept.
inline constexpr std::size_t kMaxKeptBytes = 16 * 1024 * 1024;

struct WorktreeFileLines {
    bool binary = false;
    // The first lines, decoded with invalid UTF-8 replaced, without their breaks.
    std::vector<std::string> lines;
    // Every line of the file, kept or not.
    std::uint64_t total_lines = 0;
};

// The whole file; the error is the system's text. A symbolic link reads as
// its target text, as git records it; other special files are refused.
platform::Result<std::string> read_worktree_bytes(std::string_view path);

// Keeps at most `line_budget` lines; links and special files as above.
platform::Result<WorktreeFileLines> read_worktree_file_lines(std::string_view path, std::size_t line_budget);

}  // namespace app::collection_git
