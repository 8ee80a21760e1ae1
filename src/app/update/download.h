// Fetching a found release's installer into "updates" beside the program:
// streamed through one 64 KiB buffer into a ".download" file, progress in
// millionths for the UI to poll, renamed when whole, then its detached
// signature fetched, kept beside it as "<file>.sig" and checked. A file
// that fails the check is deleted.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/update/check.h"
#include "platform/result.h"

namespace app::update {

inline constexpr std::uint64_t kProgressUnknown = ~std::uint64_t{0};
inline constexpr std::uint64_t kProgressDone = 1'000'000;
inline constexpr std::size_t kDownloadChunk = 65'536;
inline constexpr std::size_t kMaxSignatureBytes = 4096;

struct DownloadSettings {
    std::filesystem::path install_dir;
    std::string signing_key;           // hex; the build's when empty
    std::string trusted_certificates;  // tests
};

// "velmor-<version>-<asset name>".
std::string downloaded_file_name(AvailableUpdate const& update);

platform::Result<std::filesystem::path> download_update(AvailableUpdate const& update,
                                                        std::atomic<std::uint64_t>& progress,
                                                        DownloadSettings const& settings);

}  // namespace app::update
