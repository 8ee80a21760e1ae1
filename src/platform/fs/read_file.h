// Whole-file reads with a size cap, for files that outside hands can put in
// our way (collection folders, request bodies, profile files): the cap keeps a
// sparse or endless file from filling the memory, and regular-only reads keep
// a pipe or device from blocking.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::fs {

inline constexpr std::string_view kNotARegularFile = "not a regular file";

struct ReadLimits {
    std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();
    // The error text for a file over max_bytes.
    std::string_view too_large = "the file is too large";
    // Refuse pipes and devices (opened without blocking); folders are refused
    // either way with the system's text.
    bool regular_only = true;
};

// The bytes of the file, or the system's error text ("No such file or
// directory", "Is a directory"), kNotARegularFile or limits.too_large. A file
// over the cap is refused before any byte is read when its size is known.
platform::Result<std::string> read_file(std::filesystem::path const& path, ReadLimits const& limits);
// The same, with the status of the file as opened in `opened` (when it was
// opened), for a caller that keeps it beside the bytes: one status for both.
platform::Result<std::string> read_file(std::filesystem::path const& path, ReadLimits const& limits,
                                        struct stat& opened);

// "Permission denied" and the like.
std::string system_error_text(int code);

}  // namespace platform::fs
