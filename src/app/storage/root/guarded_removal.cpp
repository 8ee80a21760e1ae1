#include "app/storage/root/guarded_removal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "app/storage/root/writer_stamp.h"
#include "domain/opencollection/folder_files.h"

namespace app::storage::root {

namespace {

constexpr std::string_view kAsideMark = ".removing-";

// The longest file name most file systems take.
constexpr std::size_t kLongestAsideName = 255;

bool same_state(struct stat const& a, struct stat const& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// What a file system answers for a call it does not have (or will not
// make for this kind of file), as against a refusal of this file.
bool lacks_the_call(int error) {
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP;
}

// The rename every file system has, over an empty file made exclusively at
// `to`: what another program puts there first stays, and so does one that
// takes the place of the empty file before the rename.
bool rename_over_placeholder(int from_folder, char const* from, int to_folder, char const* to) {
    int const fd = ::openat(to_folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct stat made {};
    bool const stated = ::fstat(fd, &made) == 0;
    ::close(fd);
    struct stat now {};
    if (!stated || ::fstatat(to_folder, to, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != made.st_dev ||
        now.st_ino != made.st_ino || now.st_size != 0) {
        errno = EEXIST;
        return false;
    }
    if (::renameat(from_folder, from, to_folder, to) == 0) return true;
    int const error = errno;
    if (::fstatat(to_folder, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == made.st_ino &&
        now.st_dev == made.st_dev)
        (void)::unlinkat(to_folder, to, 0);
    errno = error;
    return false;
}

}  // namespace

bool file_still_as_read(std::filesystem::path const& path,
                        std::function<bool(std::string_view)> const& still_as_read) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) &&
              static_cast<std::uint64_t>(before.st_size) <= domain::opencollection::files::kMaxFileBytes;
    std::string bytes;
    if (ok) bytes.reserve(static_cast<std::size_t>(before.st_size));
    char buffer[16384];
    while (ok) {
        auto const n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        ok = bytes.size() <= domain::opencollection::files::kMaxFileBytes;
    }
    struct stat after {};
    ok = ok && ::fstat(fd, &after) == 0 && same_state(before, after);
    ::close(fd);
    return ok && still_as_read(bytes);
}

std::string aside_file_name(std::string_view name, long pid, std::uint64_t nanoseconds,
                            std::uint64_t counter) {
    std::string tail(kAsideMark);
    tail += std::to_string(pid);
    tail += '-';
    tail += std::to_string(nanoseconds);
    tail += '-';
    tail += std::to_string(counter);
    if (1 + name.size() + tail.size() > kLongestAsideName || name.find('/') != std::string_view::npos)
        return tail;
    std::string out = ".";
    out += name;
    return out + tail;
}

std::optional<AsideName> parse_aside_file_name(std::string_view name) {
    if (!name.starts_with('.')) return std::nullopt;
    auto const mark = name.rfind(kAsideMark);
    if (mark == std::string_view::npos) return std::nullopt;
    AsideName out;
    // ".removing-..." alone carries no original; ".<name>.removing-..." does.
    if (mark > 0) {
        if (mark < 2) return std::nullopt;
        out.original = std::string(name.substr(1, mark - 1));
    }
    auto const stamp = parse_writer_stamp(name.substr(mark + kAsideMark.size()));
    if (!stamp || out.original == "." || out.original == "..") return std::nullopt;
    out.pid = stamp->pid;
    out.nanoseconds = stamp->nanoseconds;
    return out;
}

bool rename_without_replacing_at(int from_folder, char const* from, int to_folder, char const* to) {
    if (::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0) return true;
    if (!lacks_the_call(errno)) return false;
    // A second name fails when one is there.
    if (::linkat(from_folder, from, to_folder, to, 0) == 0) {
        (void)::unlinkat(from_folder, from, 0);
        return true;
    }
    if (!lacks_the_call(errno)) return false;
    return rename_over_placeholder(from_folder, from, to_folder, to);
}

bool rename_without_replacing(std::filesystem::path const& from, std::filesystem::path const& to) {
    return rename_without_replacing_at(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

IoResult<GuardedRemoval> remove_if_still_as_read(std::filesystem::path const& path,
                                                 std::function<bool(std::string_view)> const& still_as_read) {
    static std::atomic<std::uint64_t> counter{0};
    auto folder = path.parent_path();
    if (folder.empty()) folder = ".";
    auto const aside = folder / aside_file_name(path.filename().native(), static_cast<long>(::getpid()),
                                                now_nanoseconds(), counter.fetch_add(1));
    if (!rename_without_replacing(path, aside)) {
        if (errno == ENOENT) return GuardedRemoval::absent;
        return platform::unexpected(io_error_from_errno(errno ? errno : EIO));
    }
    if (file_still_as_read(aside, still_as_read)) {
        if (::unlink(aside.c_str()) == 0 || errno == ENOENT) return GuardedRemoval::removed;
        auto const error = io_error_from_errno(errno);
        (void)rename_without_replacing(aside, path);
        return platform::unexpected(error);
    }
    // Back where it was. When a newer file took the name meanwhile, both
    // stay: that one at the name, this one under the hidden name.
    (void)rename_without_replacing(aside, path);
    return GuardedRemoval::kept;
}

}  // namespace app::storage::root
