#include "app/storage/root/guarded_removal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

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

// Opened to be read and looked at, never waited on.
int open_to_look(std::filesystem::path const& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

// Reads the open file from its start; its status when the bytes pass
// `still_as_read` and nothing wrote into it while they were read.
std::optional<struct stat> holds_as_read(int fd, std::function<bool(std::string_view)> const& still_as_read) {
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) &&
              static_cast<std::uint64_t>(before.st_size) <= domain::opencollection::files::kMaxFileBytes;
    std::string bytes;
    if (ok) bytes.reserve(static_cast<std::size_t>(before.st_size));
    char buffer[16384];
    for (off_t at = 0; ok;) {
        auto const n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
        ok = bytes.size() <= domain::opencollection::files::kMaxFileBytes;
    }
    struct stat after {};
    ok = ok && ::fstat(fd, &after) == 0 && same_state(before, after);
    if (!ok || !still_as_read(bytes)) return std::nullopt;
    return after;
}

// How long a removal waits for another program to close a file it has
// open for writing: one that writes in place takes moments.
constexpr auto kWriterWait = std::chrono::milliseconds(100);
constexpr auto kWriterPoll = std::chrono::milliseconds(1);

enum class Writers {
    // None has the file open for writing, and none can open it until the
    // lease is let go.
    none,
    // Another program has it open for writing.
    busy,
    // The file system, or this process, cannot tell.
    unknown,
};

// A read lease is granted only while no one has the file open for writing,
// and holds off any later opening for writing until it is let go. Its
// break would be signalled; SIGURG is one nobody here takes, and ignored.
Writers lease_against_writers(int fd) {
    (void)::fcntl(fd, F_SETSIG, SIGURG);
    auto const until = std::chrono::steady_clock::now() + kWriterWait;
    for (;;) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Writers::none;
        if (errno != EAGAIN) return Writers::unknown;
        if (std::chrono::steady_clock::now() >= until) return Writers::busy;
        std::this_thread::sleep_for(kWriterPoll);
    }
}

void let_lease_go(int fd) { (void)::fcntl(fd, F_SETLEASE, F_UNLCK); }

// What a file removed while another program could still write into it
// (where no lease tells) holds now, back at `path` when it changed after
// it was looked at: written under a temporary name and renamed into place
// unless a newer file took the name meanwhile. Whether it went back.
bool put_back_when_changed(int fd, struct stat const& looked, std::filesystem::path const& path,
                           std::uint64_t counter) {
    // The unlink itself changes the status time and the link count; a write
    // changes the modification time, the size or both.
    struct stat now {};
    if (::fstat(fd, &now) != 0 ||
        (now.st_size == looked.st_size && now.st_mtim.tv_sec == looked.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == looked.st_mtim.tv_nsec))
        return false;
    std::string bytes;
    char buffer[16384];
    for (off_t at = 0;;) {
        auto const n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    // Named as a file taken aside, which a start after a crash puts back.
    auto const back =
        path.parent_path() /
        aside_file_name(path.filename().native(), static_cast<long>(::getpid()), now_nanoseconds(), counter);
    int const out = ::open(back.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, now.st_mode & 07777);
    if (out < 0) return false;
    bool written = ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    written = ::fsync(out) == 0 && written;
    ::close(out);
    if (written && rename_without_replacing(back, path)) return true;
    (void)::unlink(back.c_str());
    return false;
}

}  // namespace

bool file_still_as_read(std::filesystem::path const& path,
                        std::function<bool(std::string_view)> const& still_as_read) {
    int const fd = open_to_look(path);
    if (fd < 0) return false;
    bool const same = holds_as_read(fd, still_as_read).has_value();
    ::close(fd);
    return same;
}

bool folder_holds_a_file(std::filesystem::path const& folder, std::filesystem::path const& own) {
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        auto const status = it->symlink_status(kind_ec);
        if (kind_ec || !std::filesystem::is_regular_file(status)) continue;
        if (it->path() != own && domain::opencollection::files::has_yml_extension(it->path())) return true;
    }
    return false;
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

IoResult<GuardedReplace> replace_if_still_as_planned(
    int folder, char const* temporary, char const* name,
    std::function<bool(std::string_view const*)> const& as_planned) {
    int const fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT || !as_planned(nullptr)) return GuardedReplace::kept;
        if (rename_without_replacing_at(folder, temporary, folder, name)) return GuardedReplace::replaced;
        if (errno == EEXIST) return GuardedReplace::kept;
        return platform::unexpected(io_error_from_errno(errno ? errno : EIO));
    }
    auto const writers = lease_against_writers(fd);
    auto const looked = writers == Writers::busy
                            ? std::nullopt
                            : holds_as_read(fd, [&](std::string_view bytes) { return as_planned(&bytes); });
    // The name still leads to the file just read: one another program
    // renamed into place meanwhile is not it.
    struct stat there {};
    bool const same =
        looked && ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && same_state(*looked, there);
    std::optional<IoError> failed;
    if (same && ::renameat(folder, temporary, folder, name) != 0) failed = io_error_from_errno(errno);
    if (writers == Writers::none) let_lease_go(fd);
    ::close(fd);
    if (failed) return platform::unexpected(std::move(*failed));
    return same ? GuardedReplace::replaced : GuardedReplace::kept;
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
    // Back where it was. When a newer file took the name meanwhile, both
    // stay: that one at the name, this one under the hidden name.
    auto keep = [&] {
        (void)rename_without_replacing(aside, path);
        return GuardedRemoval::kept;
    };
    // A program that opened the file before it went aside writes into it
    // still, wherever it lies: only a file nobody has open for writing is
    // compared and removed, and one somebody keeps open stays.
    int const fd = open_to_look(aside);
    if (fd < 0) return keep();
    auto const writers = lease_against_writers(fd);
    auto const looked = writers == Writers::busy ? std::nullopt : holds_as_read(fd, still_as_read);
    if (!looked) {
        if (writers == Writers::none) let_lease_go(fd);
        ::close(fd);
        return keep();
    }
    if (::unlink(aside.c_str()) != 0 && errno != ENOENT) {
        auto const error = io_error_from_errno(errno);
        if (writers == Writers::none) let_lease_go(fd);
        ::close(fd);
        (void)rename_without_replacing(aside, path);
        return platform::unexpected(error);
    }
    if (writers == Writers::none) {
        let_lease_go(fd);
        ::close(fd);
        return GuardedRemoval::removed;
    }
    // Without a lease to tell, a write that came after the look is seen in
    // the removed file's times, and what it wrote goes back.
    bool const back = put_back_when_changed(fd, *looked, path, counter.fetch_add(1));
    ::close(fd);
    return back ? GuardedRemoval::kept : GuardedRemoval::removed;
}

}  // namespace app::storage::root
