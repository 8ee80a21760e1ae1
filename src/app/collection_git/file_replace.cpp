/*
 * Writes new content to a uniquely named sibling file and swaps it in with a single rename, so a
 * reader of the target sees either the old content or the new, never a part. Each failure after
 * the temporary file is created closes it and unlinks it before the error is returned.
 */
#include "app/collection_git/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace app::collection_git {
namespace {

using platform::fail;

// Tells apart two calls in this process that read the same clock value; the process id in the name
// separates processes.
std::atomic<unsigned long long> temp_counter{0};

std::string temp_path_for(std::filesystem::path const& target) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(nanos) + "-" + std::to_string(temp_counter++);
    // Staying in the target's directory keeps both names on one file system, which `rename`
    // requires.
    return (target.parent_path() / name).string();
}

}  // namespace

platform::Result<void> replace_file(std::string_view path, std::string_view content) {
    std::filesystem::path target{std::string(path)};
    struct stat st {};
    // Any `stat` failure counts as a new file, which gets 0666 less the umask.
    bool exists = ::stat(target.c_str(), &st) == 0;
    std::string temp = temp_path_for(target);
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (st.st_mode & 07777) : 0666);
    if (fd < 0) return fail(std::strerror(errno));
    // Takes the error number by value, so the `close` and `unlink` inside can't change what is
    // reported.
    auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::strerror(e));
    };
    // The umask may have narrowed the mode given to open.
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) return abandon(errno);
    // `write` may accept fewer bytes than asked, so the loop goes on from where it stopped.
    std::string_view rest = content;
    while (!rest.empty()) {
        ssize_t w = ::write(fd, rest.data(), rest.size());
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(w));
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an empty or partial file.
    if (::fsync(fd) != 0) return abandon(errno);
    // A delayed write error can surface here. The descriptor must not be closed again, so this
    // path doesn't use `abandon`.
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(e));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(e));
    }
    return {};
}

}  // namespace app::collection_git
