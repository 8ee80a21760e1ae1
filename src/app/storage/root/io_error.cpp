/*
 * Turns an errno value into an IoError whose kind separates a missing path from every other
 * failure.
 */
#include "app/storage/root/io_error.h"

#include <cerrno>

#include "platform/fs/read_file.h"

namespace app::storage::root {

IoError io_error_from_errno(int code) {
    auto kind = (code == ENOENT || code == ENOTDIR) ? IoErrorKind::not_found : IoErrorKind::other;
    return IoError{kind, platform::fs::system_error_text(code)};
}

}  // namespace app::storage::root
