// TCP listening sockets and their accepted connections, as the OAuth 2.0
// loopback redirect listener needs them: bind the first resolvable address
// that can be bound, non-blocking accepts, one bounded read with a receive
// time-out, and whole writes. Descriptors are owned (`Socket`) and not
// inherited by child processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/unix_socket/unix_socket.h"

namespace platform::net {

using platform::unix_socket::Socket;

inline constexpr std::string_view kNoAddresses = "could not resolve to any addresses";

// Resolves host and port and listens on the first address that binds; the
// error of the last failed bind when none does.
Result<Socket> listen_tcp(std::string_view host, std::uint16_t port, int backlog);

Result<void> set_nonblocking(Socket const& socket, bool on);

// A waiting connection, none when nothing waits (non-blocking listener), or
// the system's error.
Result<std::optional<Socket>> try_accept(Socket const& listener);

// Errors are ignored: the read that follows copes with a socket as it is.
void set_receive_timeout(Socket const& socket, int milliseconds);

// One read of at most `limit` bytes; an error or an empty read gives none.
std::optional<std::string> read_once(Socket const& socket, std::size_t limit);

Result<void> write_all(Socket const& socket, std::string_view bytes);

// The port a bound socket listens on.
Result<std::uint16_t> local_port(Socket const& socket);

}  // namespace platform::net
