#include "platform/fs/instance_bell.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/thread/named_thread.h"
#include "platform/unix_socket/unix_socket.h"

namespace platform::fs {

namespace us = platform::unix_socket;

namespace {

constexpr std::string_view kRing = "raise\n";
constexpr std::string_view kAnswer = "raised\n";
// How often the listening thread looks whether it should stop.
constexpr int kStopCheckMs = 200;
// A ringer that says nothing is not waited on for longer.
constexpr int kRingReadMs = 1000;

// What the peer sends, up to `limit` bytes, until it closes its side or
// `wait_ms` passes without a byte.
std::string read_some(us::Socket const& socket, std::size_t limit, int wait_ms) {
    std::string out;
    char buffer[64];
    while (out.size() < limit) {
        pollfd p{socket.fd(), POLLIN, 0};
        if (::poll(&p, 1, wait_ms) <= 0) break;
        auto const n = ::read(socket.fd(), buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

void answer_one(us::Socket const& connection, std::function<void()> const& on_ring) {
    auto uid = us::peer_uid(connection);
    if (!uid || *uid != ::getuid()) return;
    if (read_some(connection, kRing.size(), kRingReadMs) != kRing) return;
    on_ring();
    (void)us::write_all(connection, kAnswer);
}

}  // namespace

Result<std::unique_ptr<InstanceBell>> InstanceBell::listen(std::filesystem::path const& folder,
                                                           std::function<void()> on_ring) {
    auto const path = folder / kInstanceBellName;
    // Only a socket is taken for a dead copy's; any other file stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) (void)::unlink(path.c_str());
    auto listener = us::listen_at(path.string());
    if (!listener) return unexpected(std::move(listener).error());
    std::unique_ptr<InstanceBell> bell(new InstanceBell());
    bell->path_ = path;
    bell->stop_ = std::make_shared<std::atomic<bool>>(false);
    // Closing the sending end wakes the thread at once when the bell stops;
    // without the pair it still looks every kStopCheckMs.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
        bell->wake_send_ = us::Socket(pair[0]);
        bell->wake_receive_ = us::Socket(pair[1]);
    }
    auto thread = platform::thread::start_named_thread(
        kBellThreadName, [stop = bell->stop_, socket = std::move(*listener), on_ring = std::move(on_ring),
                          wake = bell->wake_receive_.fd()] {
            while (!stop->load()) {
                auto connection = us::accept_within(socket, kStopCheckMs, wake);
                if (!connection) return;
                if (*connection) answer_one(*connection, on_ring);
            }
        });
    if (!thread) {
        (void)::unlink(path.c_str());
        return unexpected(std::move(thread).error());
    }
    bell->thread_ = std::move(*thread);
    return bell;
}

InstanceBell::~InstanceBell() {
    if (stop_) stop_->store(true);
    wake_send_.close();
    if (thread_.joinable()) thread_.join();
    if (!path_.empty()) (void)::unlink(path_.c_str());
}

bool ring_instance_bell(std::filesystem::path const& folder, int wait_ms) {
    auto socket = us::connect_to((folder / kInstanceBellName).string());
    if (!socket) return false;
    if (!us::write_all(*socket, kRing)) return false;
    (void)::shutdown(socket->fd(), SHUT_WR);
    return read_some(*socket, kAnswer.size(), wait_ms) == kAnswer;
}

}  // namespace platform::fs
