#include "app/storage/root/file_read.h"

#include <cerrno>

#include "platform/fs/read_file.h"

namespace app::storage::root {

IoResult<std::string> read_profile_file(std::filesystem::path const& path) {
    auto bytes = platform::fs::read_file(path, platform::fs::ReadLimits{});
    if (bytes) return std::move(*bytes);
    // The reader keeps only the system's text; the two texts of a missing
    // path tell the kind back.
    auto const& text = bytes.error().message;
    if (text == platform::fs::system_error_text(ENOENT) || text == platform::fs::system_error_text(ENOTDIR))
        return io_fail(IoErrorKind::not_found, text);
    return io_fail(IoErrorKind::other, text);
}

}  // namespace app::storage::root
