#include "app/storage/root/file_read.h"

#include <cerrno>

#include "domain/opencollection/folder_files.h"
#include "platform/fs/read_file.h"

namespace app::storage::root {

namespace {

IoResult<std::string> read_with(std::filesystem::path const& path, platform::fs::ReadLimits const& limits) {
    auto bytes = platform::fs::read_file(path, limits);
    if (bytes) return std::move(*bytes);
    // The reader keeps only the system's text; the two texts of a missing
    // path tell the kind back.
    auto const& text = bytes.error().message;
    if (text == platform::fs::system_error_text(ENOENT) || text == platform::fs::system_error_text(ENOTDIR))
        return io_fail(IoErrorKind::not_found, text);
    return io_fail(IoErrorKind::other, text);
}

}  // namespace

IoResult<std::string> read_profile_file(std::filesystem::path const& path) {
    return read_with(path, platform::fs::ReadLimits{});
}

IoResult<std::string> read_collection_folder_file(std::filesystem::path const& path) {
    namespace files = domain::opencollection::files;
    return read_with(path, {.max_bytes = files::kMaxFileBytes, .too_large = files::kFileTooLarge});
}

}  // namespace app::storage::root
