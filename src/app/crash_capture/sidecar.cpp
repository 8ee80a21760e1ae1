/*
 * Serves one parent process over the socket: accept it, then read frames until a dump request has
 * been answered, the client falls silent or hangs up, or shutdown is raised. Session and panic
 * frames are kept in the handler as they arrive, and a dump request turns them into a dump and a
 * JSON record named after one session id. Two shared flags link this loop with a detached watch
 * thread: the handler raises `connected`, and both loops poll `shutdown`.
 */
#include "app/crash_capture/sidecar.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "app/crash_capture/minidump.h"
#include "app/storage/documents/manifest_guard.h"
#include "app/storage/worker_bodies.h"
#include "platform/thread/named_thread.h"
#include "platform/unix_socket/unix_socket.h"
#include "platform/uuid/uuid.h"

namespace app::crash_capture {

namespace {

using Clock = std::chrono::steady_clock;

// The random id gives the dump and its record a file name even when no session arrived. The kNoSha
// revision makes upload_pending_crashes pass over the pair, which then stays on disk until it ages
// out.
crash_reports::SessionInfo fallback_session() {
    auto const id = platform::uuid::uuid_v4();
    if (!id) platform::fatal("system random source failed");
    return {platform::uuid::to_string(*id), "", std::string(crash_reports::kBinary), "",
            std::string(crash_reports::kNoSha)};
}

// Half-closes first, so the peer reads end of stream after the last frame, then discards input
// until the peer closes or a second passes without data. Closing with unread bytes queued would
// show the peer a connection reset instead of a clean end.
void drain_and_close_socket(platform::unix_socket::Socket& s) {
    ::shutdown(s.fd(), SHUT_WR);
    char buf[1024];
    for (;;) {
        pollfd pfd{s.fd(), POLLIN, 0};
        if (::poll(&pfd, 1, 1000) <= 0) break;
        if (::recv(s.fd(), buf, sizeof buf, 0) <= 0) break;
    }
    s.close();
}

// Removes the socket and, when it sat in a private temp folder of its own,
// that folder too.
void remove_socket(std::string const& name) {
    ::unlink(name.c_str());
    // The prefix is the one private_socket_folder gives its mkdtemp folders.
    // /tmp/velmor-crash-Ab12Cd/velmor-crash-41.sock takes its folder along, while
    // /run/user/1000/velmor-crash-41.sock leaves /run/user/1000 alone; rmdir also refuses a folder
    // that still holds something.
    auto const folder = std::filesystem::path(name).parent_path();
    if (folder.filename().string().starts_with("velmor-crash-")) ::rmdir(folder.c_str());
}

}  // namespace

CrashSidecarHandler::CrashSidecarHandler(std::filesystem::path crashes,
                                         std::shared_ptr<std::atomic<bool>> connected)
    : crashes_(std::move(crashes)), connected_(std::move(connected)) {}

void CrashSidecarHandler::on_client_connect() { connected_->store(true); }

// A payload that does not parse is dropped and the earlier value stays; a later valid one replaces
// it. Parsing happens before the lock is taken, and other kinds are ignored.
void CrashSidecarHandler::on_client_message(std::uint32_t kind, std::string_view payload) {
    if (kind == kSessionMessage) {
        if (auto s = crash_reports::read_session(payload)) {
            std::lock_guard lock(session_mutex_);
            session_ = std::move(*s);
        }
    } else if (kind == kPanicMessage) {
        if (auto p = crash_reports::read_panic(payload)) {
            std::lock_guard lock(panic_mutex_);
            panic_ = std::move(*p);
        }
    }
}

// Returns a copy, so callers hold nothing that the mutex guards. A real session wins over the
// fallback even if the fallback was made first, so the two file names agree only while no session
// message is handled between open_dump_file and on_dump_written.
crash_reports::SessionInfo CrashSidecarHandler::current_session() {
    std::lock_guard lock(session_mutex_);
    if (session_) return *session_;
    if (!fallback_) fallback_ = fallback_session();
    return *fallback_;
}

// The caller owns the returned descriptor and must close it. An existing dump of the same session
// is truncated, and a new one is readable by this user alone.
platform::Result<int> CrashSidecarHandler::open_dump_file() {
    std::error_code ec;
    std::filesystem::create_directories(crashes_, ec);
    if (ec) return platform::fail(ec.message());
    auto const path = crashes_ / (current_session().session_id + ".dmp");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return platform::fail(std::strerror(errno));
    return fd;
}

// Also runs when the dump failed, so the reason reaches the record. The .json must keep the same
// stem as the .dmp, because pending_crashes finds the record by swapping the extension.
void CrashSidecarHandler::on_dump_written(std::optional<std::string> error) {
    crash_reports::CrashRecord record;
    record.session = current_session();
    {
        std::lock_guard lock(panic_mutex_);
        record.panic = panic_;
    }
    record.minidump_error = std::move(error);
    record.os = std::string(crash_reports::kOs);
    record.arch = std::string(crash_reports::kArch);
    auto const path = crashes_ / (record.session.session_id + ".json");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << crash_reports::to_json(record);
}

void run_crash_sidecar(std::string const& socket_name, std::filesystem::path const& crashes) {
    auto listener = platform::unix_socket::listen_at(socket_name);
    if (!listener) return;
    auto shutdown = std::make_shared<std::atomic<bool>>(false);
    auto connected = std::make_shared<std::atomic<bool>>(false);
    auto watch = platform::thread::start_named_thread("crash-sidecar-connect", [connected, shutdown] {
        storage::crash_sidecar_connect_watch(connected, shutdown);
    });
    if (watch) watch->detach();
    CrashSidecarHandler handler(crashes, connected);
    // Read once, before waiting: after the application exits, getppid would name whichever process
    // adopted this one, and the peer check and the dump would use the wrong pid.
    pid_t const parent = ::getppid();

    platform::unix_socket::Socket client;
    while (!shutdown->load()) {
        // The short wait bounds how long a raised `shutdown` goes unnoticed to about 100 ms.
        auto accepted = platform::unix_socket::accept_within(*listener, 100);
        if (!accepted) break;
        if (!*accepted) continue;
        if (!peer_is(accepted->fd(), parent)) continue;  // only the application that started us
        client = std::move(*accepted);
        break;
    }
    // A connected socket does not need its path, so the name goes as soon as accepting is over,
    // whether or not a client came.
    remove_socket(socket_name);
    if (client) {
        handler.on_client_connect();
        // One buffer serves every frame, so a view into it is good only until the next
        // receive_frame.
        std::string payload(kMaxPayloadBytes, '\0');
        auto last = Clock::now();
        while (!shutdown->load()) {
            pollfd pfd{client.fd(), POLLIN, 0};
            int const ready = ::poll(&pfd, 1, 100);
            if (ready == 0) {
                // `last` moves only when a whole frame has arrived, so any frame, not just a ping,
                // counts as a sign of life.
                if (Clock::now() - last > std::chrono::seconds(kStaleClientSeconds)) break;
                continue;
            }
            std::uint32_t kind = 0, size = 0;
            // poll also wakes on hang-up; the read then gets end of stream, receive_frame answers
            // false and the loop ends.
            if (ready < 0 || !receive_frame(client.fd(), kind, payload.data(), kMaxPayloadBytes, size, 5000))
                break;
            last = Clock::now();
            if (kind == kPing) {
                if (!send_frame(client.fd(), kPong, nullptr, 0)) break;
            } else if (kind == kDumpRequest) {
                // A profile a newer build wrote takes no crash files either.
                if (storage::documents::written_by_newer_build(crashes.parent_path().parent_path())) {
                    // Nothing is written, yet the request is still answered, so the application is
                    // not left waiting for a reply.
                    std::uint8_t const ok = 1;
                    send_frame(client.fd(), kDumpDone, &ok, 1);
                    break;
                }
                DumpRequest request{};
                // A payload of another size is ignored and the request stays zeroed: signo 0 and
                // has_context 0, a fatal error without registers. The dump is attempted all the
                // same.
                if (size == sizeof request) std::memcpy(&request, payload.data(), sizeof request);
                std::optional<std::string> error;
                auto fd = handler.open_dump_file();
                if (!fd) {
                    error = fd.error().message;
                } else {
                    if (auto written = write_minidump(*fd, parent, request); !written)
                        error = written.error().message;
                    ::close(*fd);
                }
                // The record is written before the reply, so both files have been dealt with by
                // the time the application hears kDumpDone.
                handler.on_dump_written(std::move(error));
                std::uint8_t const ok = 1;
                send_frame(client.fd(), kDumpDone, &ok, 1);
                break;
            } else {
                handler.on_client_message(kind, std::string_view(payload.data(), size));
            }
        }
        drain_and_close_socket(client);
    }
    listener->close();
}

}  // namespace app::crash_capture
