// Causes a real disk refuses a write for, made by a test and taken away
// again, that hold even for root (as CI runs): a file size limit (EFBIG on
// the write that passes it), the immutable flag on a file or a folder
// (EPERM), and a small file system filled up (ENOSPC). Each says why when
// this machine cannot make it, so a test skips that case instead of failing.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace test_support {

// Sets or clears the immutable flag; false where the file system has none
// or this process may not set it.
inline bool set_immutable(std::filesystem::path const& path, bool on) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// For its lifetime no file of this process grows past `bytes`: the write
// that would fails with EFBIG (SIGXFSZ ignored, so the process goes on).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

    // Empty when the limit holds, else why not.
    std::string failure() const { return set_ ? "" : "cannot lower the file size limit"; }
    void lift() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        set_ = false;
        if (previous_signal_ != SIG_ERR) std::signal(SIGXFSZ, previous_signal_);
        previous_signal_ = SIG_ERR;
    }

private:
    rlimit saved_{};
    bool set_ = false;
    void (*previous_signal_)(int) = SIG_ERR;
};

// For its lifetime the process's standard error goes to `file`, as when
// the desktop sends it to a session log, so a report written while the
// disk refuses lands in a file that refuses it too.
class StderrInto {
public:
    explicit StderrInto(std::filesystem::path const& file) {
        int const fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrInto() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrInto(StderrInto const&) = delete;
    StderrInto& operator=(StderrInto const&) = delete;

private:
    int saved_ = -1;
};

// A file system of `bytes` of its own at `at` (made when missing), which
// `fill` leaves without a free block and `make_room` empties again.
class SmallFileSystem {
public:
    SmallFileSystem(std::filesystem::path at, std::size_t bytes) : at_(std::move(at)) {
        std::error_code ec;
        std::filesystem::create_directories(at_, ec);
        std::string const options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = !ec && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(SmallFileSystem const&) = delete;
    SmallFileSystem& operator=(SmallFileSystem const&) = delete;

    std::string failure() const { return mounted_ ? "" : "may not mount a small file system here"; }
    std::filesystem::path const& path() const { return at_; }

    void fill() {
        int const fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        static char const block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {}
        // The last partial block.
        while (::write(fd, block, 1) > 0) {}
        ::close(fd);
    }
    void make_room() { ::unlink(filler().c_str()); }

private:
    std::filesystem::path filler() const { return at_ / ".filler"; }

    std::filesystem::path at_;
    bool mounted_ = false;
};

}  // namespace test_support
