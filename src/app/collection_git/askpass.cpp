/*
 * Carries credential prompts from git's helper process to the user interface and the answers back
 * over a local socket. prepare_askpass makes the folder, the socket and a detached listener
 * thread, which serves one connection at a time. For each it reads the prompt, sends it through
 * the channel with a one-shot reply, and blocks until that reply is sent or dropped. The session
 * and the thread share just the stop flag, so the session can go away without waiting for the
 * thread.
 */
#include "app/collection_git/askpass.h"

#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/collection_git/git_text.h"
#include "platform/process/process.h"
#include "platform/unix_socket/unix_socket.h"

namespace app::collection_git {
namespace {

namespace us = platform::unix_socket;
using platform::fail;
using platform::Result;

// Atomic because bridges may be prepared on several threads; together with the process id it keeps
// folder names apart.
std::atomic<unsigned long long> bridge_counter{0};

std::string temp_root() {
    // A variable that is set but empty counts as unset.
    if (char const* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return run;
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return "/tmp";
    return tmp.string();
}

// Reads up to the first NUL or the end of the stream; none when the peer
// breaks the size cap or the read fails.
std::optional<std::string> read_prompt(us::Socket const& conn) {
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t r = ::recv(conn.fd(), buf, sizeof buf, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (r == 0) return bytes;
        std::string_view chunk(buf, static_cast<std::size_t>(r));
        auto nul = chunk.find('\0');
        // Only the bytes before the NUL count, and the test comes before the append, so the buffer
        // never passes the cap. A prompt of exactly 65536 bytes is accepted, one of 65537 is
        // dropped.
        if (bytes.size() + std::min(chunk.size(), nul) > kMaxPromptBytes) return std::nullopt;
        bytes.append(chunk.substr(0, nul));
        if (nul != std::string_view::npos) return bytes;
    }
}

void serve(us::Socket conn, std::optional<PromptSender>& sender, uid_t allowed_uid) {
    (void)us::set_nonblocking(conn, false);
    // The folder is private already; the peer check keeps another user out
    // even if that ever fails.
    auto uid = us::peer_uid(conn);
    if (!uid || *uid != allowed_uid) return;
    auto prompt = read_prompt(conn);
    if (!prompt) return;

    auto [reply_tx, reply_rx] = platform::thread::make_channel<std::string>();
    if (!sender) return;
    if (!sender->send(AskpassRequest{decode_lossy(*prompt), AskpassReply(std::move(reply_tx))})) return;
    // Blocks the listener until the user answers. A reply destroyed unsent closes the channel,
    // which ends the wait with nothing written to the helper.
    auto answer = reply_rx.recv();
    if (!answer) return;
    (void)us::write_all(conn, *answer);
    // A credential never outlives its delivery in this process's memory.
    sodium_memzero(answer->data(), answer->size());
}

void listen_loop(us::Socket listener, std::shared_ptr<std::atomic<bool>> stop,
                 std::optional<PromptSender> sender, uid_t allowed_uid) {
    while (!stop->load()) {
        // Waits for a limited time, so the stop flag is looked at again even if nobody connects.
        // An outer failure ends the loop; an empty inner value is only a wait without a
        // connection.
        auto conn = us::accept_within(listener, 100);
        if (!conn) break;
        if (!*conn) continue;
        serve(std::move(*conn), sender, allowed_uid);
    }
}

}  // namespace

Result<void> AskpassReply::send(std::string answer) && {
    if (!sender_) return fail(std::string(platform::thread::kReceiverGone));
    auto tx = std::move(*sender_);
    // Moving out of an optional leaves it engaged, so it is reset by hand; a second send then
    // fails.
    sender_.reset();
    return tx.send(std::move(answer));
}

AskpassSession& AskpassSession::operator=(AskpassSession&& o) noexcept {
    if (this != &o) {
        // The old bridge must be shut down before its folder name is overwritten, or its listener
        // and folder would stay behind.
        release();
        dir = std::move(o.dir);
        socket_path = std::move(o.socket_path);
        exe = std::move(o.exe);
        stop = std::move(o.stop);
    }
    return *this;
}

void AskpassSession::release() {
    // The flag doubles as the mark of ownership. Moving a session leaves it null, so the
    // moved-from object neither stops the listener nor removes the folder.
    if (!stop) return;
    stop->store(true);
    stop.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

Result<AskpassSession> prepare_askpass(std::optional<PromptSender> prompt_sender, AskpassOptions options) {
    std::string dir = (std::filesystem::path(temp_root()) / ("velmor-askpass-" + std::to_string(::getpid()) +
                                                             "-" + std::to_string(bridge_counter++)))
                          .string();
    // A folder that already exists may belong to someone else: never reuse it.
    if (::mkdir(dir.c_str(), 0700) != 0) return fail("askpass dir: " + std::string(std::strerror(errno)));
    AskpassSession session;
    session.dir = dir;
    // Set as soon as the folder exists: from here every early return destroys the session, which
    // removes the folder.
    session.stop = std::make_shared<std::atomic<bool>>(false);
    // The umask can take bits away from mkdir's mode; chmod sets exactly 0700.
    if (::chmod(dir.c_str(), 0700) != 0) return fail("askpass dir: " + std::string(std::strerror(errno)));
    session.socket_path = (std::filesystem::path(dir) / "askpass.sock").string();

    auto exe = platform::process::current_executable();
    if (!exe) return fail("could not locate the velmor binary: " + exe.error().message);
    session.exe = *exe;

    auto listener = us::listen_at(session.socket_path);
    if (!listener) return fail("askpass socket: " + listener.error().message);
    TRY(us::set_nonblocking(*listener, true));

    uid_t allowed = options.peer_uid.value_or(::getuid());
    try {
        // The thread gets its own share of the stop flag, which therefore outlives the session for
        // as long as the loop runs.
        std::thread(listen_loop, std::move(*listener), session.stop, std::move(prompt_sender), allowed)
            .detach();
    } catch (std::system_error const& e) {
        platform::fatal("could not start the askpass listener: " + e.code().message());
    }
    return session;
}

}  // namespace app::collection_git
