#include "platform/fs/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/process/liveness.h"

namespace platform::fs {

namespace stdfs = std::filesystem;

struct InstanceLockAccess {
    static InstanceLock make(stdfs::path path, int fd) { return InstanceLock(std::move(path), fd); }
};

namespace {

// A few rounds cover a holder that leaves while we look.
constexpr int kAttempts = 8;

std::string errno_text(std::string_view what, stdfs::path const& path, int code) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

std::optional<std::string> read_fd_text(int fd) {
    std::string text;
    char buf[128];
    if (::lseek(fd, 0, SEEK_SET) < 0) return std::nullopt;
    for (;;) {
        auto n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > 256) return std::nullopt;
    }
    return text;
}

std::optional<LockHolder> parse_holder(std::string_view text) {
    LockHolder h;
    auto const* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, h.pid);
    if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ' ' || h.pid <= 0) return std::nullopt;
    r = std::from_chars(r.ptr + 1, end, h.started_ns);
    if (r.ec != std::errc{}) return std::nullopt;
    return h;
}

bool same_file(int fd, stdfs::path const& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

Result<void> write_holder(int fd, stdfs::path const& path, LockHolder const& me) {
    auto const text = lock_file_text(me);
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        return fail(errno_text("could not write", path, errno));
    // Not synced: a later start on this machine reads the id through the
    // same page cache, and after a crash of the machine no holder runs. The
    // flush held up the start by a millisecond or more (a disk's write).
    return {};
}

}  // namespace

std::string lock_file_text(LockHolder const& holder) {
    return std::to_string(holder.pid) + " " + std::to_string(holder.started_ns) + "\n";
}

std::optional<LockHolder> read_lock_holder(stdfs::path const& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    auto text = read_fd_text(fd);
    ::close(fd);
    return text ? parse_holder(*text) : std::nullopt;
}

bool lock_holder_runs(LockHolder const& holder) {
    auto started = process::process_started_at_ns(holder.pid);
    // Unknown start times (0) on either side leave only the id to go by.
    return started && (*started == holder.started_ns || *started == 0 || holder.started_ns == 0);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
    if (fd_ < 0) return;
    // Only a file that still names this process is ours to remove.
    auto holder = read_lock_holder(path_);
    if (holder && holder->pid == ::getpid()) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

Result<LockAttempt> take_instance_lock(stdfs::path const& folder) {
    std::error_code ec;
    if (!stdfs::is_directory(folder, ec)) {
        stdfs::create_directories(folder, ec);
        if (ec) return fail("could not make " + folder.string() + ": " + ec.message());
        stdfs::permissions(folder, stdfs::perms::owner_all, ec);
    }
    auto const path = folder / std::string(kInstanceLockName);
    LockHolder const me{static_cast<long>(::getpid()),
                        process::process_started_at_ns(::getpid()).value_or(0)};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return fail(errno_text("could not open", path, errno));
        bool const locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK) {
            int const code = errno;
            ::close(fd);
            return fail(errno_text("could not lock", path, code));
        }
        // A holder that removed the file as we opened it leaves us an
        // orphan: open the new one.
        if (!same_file(fd, path)) {
            ::close(fd);
            continue;
        }
        auto text = read_fd_text(fd);
        auto holder = text ? parse_holder(*text) : std::nullopt;
        bool const other_runs = holder && holder->pid != me.pid && lock_holder_runs(*holder);
        // The advisory lock settles who holds it; the id in the file stands
        // in where the file system does not keep such locks, and a lock still
        // held by a leftover child of a holder that is gone is taken over.
        if (other_runs) {
            ::close(fd);
            return LockAttempt(*holder);
        }
        if (!locked && !holder) {
            // Held, but not yet written by its new holder: look again.
            ::close(fd);
            ::usleep(20'000);
            continue;
        }
        if (auto written = write_holder(fd, path, me); !written) {
            ::close(fd);
            return fail(written.error().message);
        }
        return LockAttempt(InstanceLockAccess::make(path, fd));
    }
    auto holder = read_lock_holder(path);
    if (holder) return LockAttempt(*holder);
    return fail("could not lock " + path.string() + ": it changed hands too often");
}

}  // namespace platform::fs
