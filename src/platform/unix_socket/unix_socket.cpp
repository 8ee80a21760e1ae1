/*
 * Creates local stream sockets and moves bytes through them, turning failed system calls into
 * Results with the system's error text. Listening and connecting share one route: the path is
 * checked and made into an address before a descriptor is opened. From then on a Socket owns the
 * descriptor, so an early return closes it. The read and write loops go on after a signal or a
 * partial transfer.
 */
#include "platform/unix_socket/unix_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::unix_socket {
namespace {

std::string errno_text(int e) { return std::strerror(e); }

// The lead byte gives the sequence length, and each continuation byte adds six bits. E2 82 AC has
// length 3 and builds 2, then 0x82, then 0x20AC. A sequence cut off by the end of the text fails.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects code points written longer than needed (C0 80 would decode to 0), those past
        // 0x10FFFF, and surrogates.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

Result<sockaddr_un> address_of(std::string_view path, socklen_t& len) {
    TRY(check_path(path));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // check_path has capped the path at 107 bytes, so the copy and its NUL fit the 108-byte field.
    std::memcpy(addr.sun_path, path.data(), path.size());
    addr.sun_path[path.size()] = '\0';
    len = static_cast<socklen_t>(sizeof(sa_family_t) + path.size() + 1);
    return addr;
}

Result<Socket> new_socket() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(errno_text(errno));
    return Socket(fd);
}

}  // namespace

void Socket::close() {
    if (fd_ >= 0) ::close(fd_);
    // The reset makes a second close, such as the destructor's, do nothing.
    fd_ = -1;
}

Result<void> check_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return fail(std::string(kInteriorNul));
    if (!valid_utf8(path)) return fail(std::string(kPathNotUtf8));
    if (path.size() > kMaxPathBytes) return fail(std::string(kPathTooLong));
    return {};
}

Result<Socket> listen_at(std::string_view path) {
    socklen_t len = 0;
    auto addr = TRY(address_of(path, len));
    auto sock = TRY(new_socket());
    if (::bind(sock.fd(), reinterpret_cast<sockaddr const*>(&addr), len) != 0) return fail(errno_text(errno));
    if (::listen(sock.fd(), 5) != 0) return fail(errno_text(errno));
    return sock;
}

Result<Socket> connect_to(std::string_view path) {
    socklen_t len = 0;
    auto addr = TRY(address_of(path, len));
    auto sock = TRY(new_socket());
    while (::connect(sock.fd(), reinterpret_cast<sockaddr const*>(&addr), len) != 0) {
        if (errno != EINTR) return fail(errno_text(errno));
    }
    return sock;
}

Result<void> set_nonblocking(Socket const& socket, bool on) {
    int flags = ::fcntl(socket.fd(), F_GETFL);
    if (flags < 0) return fail(errno_text(errno));
    // The other status flags are read first and kept, since F_SETFL replaces the whole set.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(socket.fd(), F_SETFL, flags) != 0) return fail(errno_text(errno));
    return {};
}

Result<Socket> accept_within(Socket const& listener, int timeout_ms, int wake_fd) {
    pollfd p[2] = {{listener.fd(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    int r = ::poll(p, wake_fd < 0 ? 1 : 2, timeout_ms);
    if (r < 0 && errno != EINTR) return fail(errno_text(errno));
    // Timeout, signal and wake-up all give a successful but empty Socket, so callers must test it
    // as well as the Result. Nothing is read from wake_fd here; it stays readable until its owner
    // drains it.
    if (r <= 0 || !(p[0].revents & POLLIN)) return Socket();
    int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        // The client may have gone between the poll and the accept.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
            return Socket();
        return fail(errno_text(errno));
    }
    return Socket(fd);
}

Result<uid_t> peer_uid(Socket const& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return fail(errno_text(errno));
    return cred.uid;
}

Result<void> write_all(Socket const& socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that left yields EPIPE, not SIGPIPE.
        ssize_t w = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(errno_text(errno));
        }
        // send may take only part of the data; the rest goes out on the next round.
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
    return {};
}

Result<std::string> read_to_end(Socket const& socket, std::size_t limit) {
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t r = ::recv(socket.fd(), buf, sizeof buf, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(errno_text(errno));
        }
        if (r == 0) return out;
        // Checked before appending, so out never exceeds the limit. With a limit of 10 and 8 bytes
        // held, 2 more pass and 3 fail.
        if (out.size() + static_cast<std::size_t>(r) > limit) return fail("the answer is too long");
        out.append(buf, static_cast<std::size_t>(r));
    }
}

}  // namespace platform::unix_socket
