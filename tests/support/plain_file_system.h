// A file system without a rename that refuses to replace (renameat2 with
// RENAME_NOREPLACE), without hard links or without file leases, as FAT,
// exFAT and many FUSE and network mounts are, made in-process: the
// program's own renameat2, link and fcntl calls answer as such a file
// system does while a `PlainFileSystem` lives, and reach the system's
// otherwise. Include this header in exactly
// one source file of a test program: it defines those calls for the whole
// program.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace test_support {

enum class Lacks : unsigned {
    nothing = 0,
    // renameat2 with RENAME_NOREPLACE answers EINVAL, as most such mounts do.
    rename_without_replace = 1,
    // link and linkat answer EPERM, as FAT does.
    hard_links = 2,
    // F_SETLEASE answers EINVAL, as NFS and many FUSE mounts do.
    leases = 4,
};

inline std::atomic<unsigned>& plain_file_system_lacks() {
    static std::atomic<unsigned> lacks{0};
    return lacks;
}

inline bool plain_file_system_lacks(Lacks what) {
    return (plain_file_system_lacks().load() & static_cast<unsigned>(what)) != 0;
}

// For its lifetime the program's file system lacks what it is given.
class PlainFileSystem {
public:
    explicit PlainFileSystem(std::initializer_list<Lacks> lacks) {
        unsigned bits = 0;
        for (auto l : lacks) bits |= static_cast<unsigned>(l);
        plain_file_system_lacks() = bits;
    }
    ~PlainFileSystem() { plain_file_system_lacks() = 0; }
    PlainFileSystem(PlainFileSystem const&) = delete;
    PlainFileSystem& operator=(PlainFileSystem const&) = delete;
};

template <class F>
F real_call(char const* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace test_support

extern "C" int renameat2(int from_folder, char const* from, int to_folder, char const* to,
                         unsigned int flags) noexcept {
    if ((flags & RENAME_NOREPLACE) != 0 &&
        test_support::plain_file_system_lacks(test_support::Lacks::rename_without_replace)) {
        errno = EINVAL;
        return -1;
    }
    static auto const real =
        test_support::real_call<int (*)(int, char const*, int, char const*, unsigned)>("renameat2");
    return real(from_folder, from, to_folder, to, flags);
}

extern "C" int linkat(int from_folder, char const* from, int to_folder, char const* to, int flags) noexcept {
    if (test_support::plain_file_system_lacks(test_support::Lacks::hard_links)) {
        errno = EPERM;
        return -1;
    }
    static auto const real =
        test_support::real_call<int (*)(int, char const*, int, char const*, int)>("linkat");
    return real(from_folder, from, to_folder, to, flags);
}

extern "C" int link(char const* from, char const* to) noexcept {
    if (test_support::plain_file_system_lacks(test_support::Lacks::hard_links)) {
        errno = EPERM;
        return -1;
    }
    static auto const real = test_support::real_call<int (*)(char const*, char const*)>("link");
    return real(from, to);
}

namespace test_support {

// fcntl's third argument, taken as the system's own fcntl takes it.
inline int plain_fcntl(char const* name, int fd, int command, void* argument) {
    if (command == F_SETLEASE && plain_file_system_lacks(Lacks::leases)) {
        errno = EINVAL;
        return -1;
    }
    auto const real = real_call<int (*)(int, int, ...)>(name);
    return real(fd, command, argument);
}

}  // namespace test_support

extern "C" int fcntl(int fd, int command, ...) {
    va_list ap;
    va_start(ap, command);
    void* const argument = va_arg(ap, void*);
    va_end(ap);
    return test_support::plain_fcntl("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
    va_list ap;
    va_start(ap, command);
    void* const argument = va_arg(ap, void*);
    va_end(ap);
    return test_support::plain_fcntl("fcntl64", fd, command, argument);
}
