// Early write-back: after another program (git) has written many files, the
// file system holding them is flushed on a background thread, so that our
// own durability barrier later waits only for what we wrote. Nothing waits
// for it and its failures are not reported: a later flush that matters
// still finds anything this one left and reports it.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::fs {

inline constexpr std::string_view kWriteBackThreadName = "velmor-flush";

// Asks for a flush of the file system that holds `folder`. Requests made
// while a flush runs are served by one more flush after it.
void start_write_back(std::filesystem::path const& folder);

// Blocks until every flush asked for so far has run (for tests).
void wait_for_write_back();

}  // namespace platform::fs
