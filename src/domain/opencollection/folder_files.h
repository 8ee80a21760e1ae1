// File-system helpers of the collection folder readers: whole-file text
// reads with the system's error text, the set of folders a walk has entered
// (by device and inode, so a link loop ends), path order component by
// component, and the parsing of many files on a few named threads.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/fs/read_file.h"
#include "platform/result.h"

namespace domain::opencollection::files {

// "Permission denied" and the like.
std::string system_error_text(std::error_code const& error);

// Collection documents are small; this keeps a sparse or runaway file from
// filling the memory.
inline constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;
inline constexpr std::string_view kFileTooLarge = "the file is larger than the 64 MiB limit";
// Devices and pipes would block or never end.
inline constexpr std::string_view kNotARegularFile = platform::fs::kNotARegularFile;

// The whole of a regular file of at most kMaxFileBytes, which must be valid
// UTF-8.
platform::Result<std::string> read_text(std::filesystem::path const& path);
// The same, with the status of the file as it was opened in `opened`.
platform::Result<std::string> read_text(std::filesystem::path const& path, struct stat& opened);

// True when the text after the last "." of the file name (a dot that is not
// its first character) is "yml" in any ASCII case; ".yaml" does not count.
bool has_yml_extension(std::filesystem::path const& path);

// The last component as text; none when it is missing or not valid UTF-8.
std::optional<std::string> file_name_text(std::filesystem::path const& path);
std::optional<std::string> file_stem_text(std::filesystem::path const& path);

// Component by component, each in byte order.
inline bool path_less(std::filesystem::path const& a, std::filesystem::path const& b) {
    return a.compare(b) < 0;
}

// Folders entered so far, by what they are rather than how they were reached.
class VisitedFolders {
public:
    // False when the folder was entered before. One that cannot be stat'ed
    // is let in: its listing fails too, so it cannot loop.
    bool enter(std::filesystem::path const& folder);

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

class ParsePool;

// Runs work(i) for every i below count, on up to a few named threads when
// there is enough work; on the calling thread alone otherwise or when no
// thread can be started. Each index runs exactly once. With a pool, its
// threads do the work instead of threads started for the call.
void run_parallel(std::size_t count, std::string_view thread_name,
                  std::function<void(std::size_t)> const& work, ParsePool* pool = nullptr);

// As `run_parallel` for a few items that each take long (a folder tree to
// walk): a thread for each, up to the same few.
void run_each_parallel(std::size_t count, std::string_view thread_name,
                       std::function<void(std::size_t)> const& work);

}  // namespace domain::opencollection::files
