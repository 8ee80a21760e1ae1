/*
 * Carries frames over a local stream socket: an eight-byte head of kind and length in host byte
 * order, then the payload. Sending and receiving rest on two loops that continue after partial
 * transfers and interrupted calls. The remaining functions choose the socket's folder and ask the
 * kernel who is at the far end.
 */
#include "app/crash_capture/wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace app::crash_capture {

namespace {

// MSG_NOSIGNAL turns a vanished peer into a false result instead of a SIGPIPE that would end the
// process.
bool write_whole(int fd, void const* data, std::size_t size) {
    auto const* p = static_cast<char const*>(data);
    while (size > 0) {
        ssize_t const w = ::send(fd, p, size, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// The timeout starts afresh at each poll, so it limits the silence between chunks, not the whole
// read. End of stream before `size` bytes is a failure.
bool read_whole(int fd, void* data, std::size_t size, int timeout_ms) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        pollfd pfd{fd, POLLIN, 0};
        int const ready = ::poll(&pfd, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t const r = ::recv(fd, p, size, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        size -= static_cast<std::size_t>(r);
    }
    return true;
}

// lstat does not follow links, so a symlink to a private folder is refused; so is any mode other
// than exactly 0700.
bool private_folder(char const* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
}

}  // namespace

bool send_frame(int fd, std::uint32_t kind, void const* payload, std::uint32_t size) {
    std::uint32_t const head[2] = {kind, size};
    return write_whole(fd, head, sizeof head) && (size == 0 || write_whole(fd, payload, size));
}

bool receive_frame(int fd, std::uint32_t& kind, void* payload, std::uint32_t capacity, std::uint32_t& size,
                   int timeout_ms) {
    std::uint32_t head[2] = {};
    if (!read_whole(fd, head, sizeof head, timeout_ms)) return false;
    // The oversized payload stays unread in the stream, so after a false result the connection
    // cannot be used for further frames.
    if (head[1] > capacity) return false;
    kind = head[0];
    size = head[1];
    return size == 0 || read_whole(fd, payload, size, timeout_ms);
}

platform::Result<std::filesystem::path> private_socket_folder() {
    if (char const* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && private_folder(runtime))
        return std::filesystem::path(runtime);
    char const* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    std::string templ = base + "/velmor-crash-XXXXXX";
    // mkdtemp fills in the six X's in place and creates the folder with mode 0700.
    if (::mkdtemp(templ.data()) == nullptr) return platform::fail(std::strerror(errno));
    return std::filesystem::path(templ);
}

std::string socket_path(std::filesystem::path const& folder, pid_t pid) {
    return (folder / fmt::format("velmor-crash-{}.sock", pid)).string();
}

// The kernel records these credentials when the connection is made; the peer does not supply them
// in a message.
bool peer_is(int fd, pid_t pid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.pid == pid && cred.uid == ::getuid();
}

}  // namespace app::crash_capture
