// Local (AF_UNIX) stream sockets: listening, connecting, the peer's user id
// and whole reads and writes. Used by both ends of the askpass bridge.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::unix_socket {

// The socket address holds 108 bytes with the terminating NUL.
inline constexpr std::size_t kMaxPathBytes = 107;

inline constexpr std::string_view kInteriorNul = "paths may not contain interior null bytes";
inline constexpr std::string_view kPathTooLong = "path must be shorter than SUN_LEN";
inline constexpr std::string_view kPathNotUtf8 = "path is not valid UTF-8";

// An owned socket descriptor; closed on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& o) noexcept : fd_(o.release()) {}
    Socket& operator=(Socket&& o) noexcept {
        if (this != &o) {
            close();
            fd_ = o.release();
        }
        return *this;
    }
    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;
    ~Socket() { close(); }

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void close();

private:
    int fd_ = -1;
};

// The address rules: valid UTF-8, no NUL byte, at most 107 bytes.
Result<void> check_path(std::string_view path);

// Binds a new socket at `path` and listens with a backlog of 5. The socket
// is not inherited by child processes.
Result<Socket> listen_at(std::string_view path);
Result<Socket> connect_to(std::string_view path);

Result<void> set_nonblocking(Socket const& socket, bool on);

// Waits up to `timeout_ms` for a connection; an empty socket when none came,
// also at once when `wake_fd` (when not -1) becomes readable.
Result<Socket> accept_within(Socket const& listener, int timeout_ms, int wake_fd = -1);

// The user id of the process at the other end (SO_PEERCRED).
Result<uid_t> peer_uid(Socket const& socket);

// Writes every byte; fails with the system's error text.
Result<void> write_all(Socket const& socket, std::string_view bytes);
// Reads until the peer closes; more than `limit` bytes is an error.
Result<std::string> read_to_end(Socket const& socket, std::size_t limit);

}  // namespace platform::unix_socket
