/*
 * Opens a listening TCP socket from a host and port, then accepts, reads and writes on the sockets
 * it yields. System failures come back as error text in a Result, except in the receive time-out
 * and the single read, which report no reason. Accepting gives up without waiting only if the
 * listener was made non-blocking first.
 */
#include "platform/net/tcp_listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::net {

namespace {

std::string errno_text(int e) { return std::strerror(e); }

}  // namespace

Result<Socket> listen_tcp(std::string_view host, std::uint16_t port, int backlog) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string const host_text(host);
    std::string const port_text = std::to_string(port);
    int const rc = getaddrinfo(host_text.c_str(), port_text.c_str(), &hints, &found);
    // Resolver failures have their own codes, so the text comes from gai_strerror and not from
    // errno.
    if (rc != 0) return fail(gai_strerror(rc));
    // Stays the error only if the address list is empty; each failed attempt overwrites it.
    std::string last_error(kNoAddresses);
    for (auto* a = found; a; a = a->ai_next) {
        Socket socket(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (!socket) {
            last_error = errno_text(errno);
            continue;
        }
        // A port left in TIME_WAIT by the previous run can be bound again at
        // once; a port another program listens on still cannot.
        int one = 1;
        setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(socket.fd(), a->ai_addr, a->ai_addrlen) != 0 || ::listen(socket.fd(), backlog) != 0) {
            // Taken before `continue` destroys the socket, since closing the descriptor may change
            // errno.
            last_error = errno_text(errno);
            continue;
        }
        freeaddrinfo(found);
        return socket;
    }
    freeaddrinfo(found);
    return fail(std::move(last_error));
}

Result<void> set_nonblocking(Socket const& socket, bool on) {
    return unix_socket::set_nonblocking(socket, on);
}

Result<std::optional<Socket>> try_accept(Socket const& listener) {
    for (;;) {
        int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return std::optional<Socket>(Socket(fd));
        if (errno == EINTR) continue;
        // Nothing waiting is an empty success, so callers can tell it from a real failure.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::optional<Socket>();
        return fail(errno_text(errno));
    }
}

void set_receive_timeout(Socket const& socket, int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    // The remainder goes into microseconds: 1500 ms becomes 1 s and 500000 us. Zero in both fields
    // means no time-out.
    tv.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

std::optional<std::string> read_once(Socket const& socket, std::size_t limit) {
    std::string buffer(limit, '\0');
    ssize_t n;
    do {
        n = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    // Zero means the peer closed its side; an expired receive time-out arrives as -1 and ends here
    // too.
    if (n <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

Result<void> write_all(Socket const& socket, std::string_view bytes) {
    return unix_socket::write_all(socket, bytes);
}

Result<std::uint16_t> local_port(Socket const& socket) {
    // Large enough for either address family; ss_family then tells which layout holds the port,
    // stored in network byte order.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail(errno_text(errno));
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
}

}  // namespace platform::net
