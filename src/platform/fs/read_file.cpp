/*
 * Reads a whole file through a single descriptor: it is opened first, and the type check, the size
 * check and the reads all go through that descriptor, so they concern one file even when the path
 * is replaced meanwhile. The overload without a status forwards to the other with a throwaway one.
 */
#include "platform/fs/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform::fs {

std::string system_error_text(int code) { return std::error_code(code, std::system_category()).message(); }

namespace {

// Call this before anything else can change errno. A zero errno becomes EIO, so that a failure is
// never worded as success.
platform::unexpected<platform::Error> read_errno_failure() {
    return platform::fail(system_error_text(errno ? errno : EIO));
}

}  // namespace

platform::Result<std::string> read_file(std::filesystem::path const& path, ReadLimits const& limits) {
    struct stat st {};
    return read_file(path, limits, st);
}

platform::Result<std::string> read_file(std::filesystem::path const& path, ReadLimits const& limits,
                                        struct stat& st) {
    // Non-blocking so that opening a pipe cannot wait for a writer; regular
    // files read the same either way.
    int flags = O_RDONLY | O_CLOEXEC | (limits.regular_only ? O_NONBLOCK : 0);
    errno = 0;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return read_errno_failure();
    // The returned error is built before this closes the file, so the close cannot disturb the
    // errno it was made from.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return read_errno_failure();
    if (S_ISDIR(st.st_mode)) return platform::fail(system_error_text(EISDIR));
    if (limits.regular_only && !S_ISREG(st.st_mode)) return platform::fail(std::string(kNotARegularFile));
    std::string data;
    if (S_ISREG(st.st_mode)) {
        // The cap itself is allowed: with max_bytes 10, a size of 10 passes and 11 is refused.
        if (static_cast<std::uint64_t>(st.st_size) > limits.max_bytes)
            return platform::fail(std::string(limits.too_large));
        // Only a head start: files under /proc report size 0 yet have content, so the loop reads
        // until the end regardless.
        data.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[64 * 1024];
    while (true) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return read_errno_failure();
        }
        if (n == 0) break;
        // The size may grow while the file is read, and pipes have none.
        if (data.size() + static_cast<std::uint64_t>(n) > limits.max_bytes)
            return platform::fail(std::string(limits.too_large));
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

}  // namespace platform::fs
