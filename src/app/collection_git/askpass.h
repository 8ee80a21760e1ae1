// The application side of the askpass bridge: a private folder with a local
// socket and a listener thread per git run that may ask for credentials. Each
// prompt that git's askpass helper (a windowless `velmor`) sends is handed to
// the user interface as an `AskpassRequest`, and the answer goes back to it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/thread/channel.h"

namespace app::collection_git {

// A longer prompt is dropped unanswered; git's prompts are one short line.
inline constexpr std::size_t kMaxPromptBytes = 64 * 1024;

// The one-shot answer to a prompt: sending wakes the waiting listener;
// dropping it unsent means no answer.
class AskpassReply {
public:
    AskpassReply() = default;
    explicit AskpassReply(platform::thread::Sender<std::string> sender) : sender_(std::move(sender)) {}
    // Fails when the listener no longer waits.
    platform::Result<void> send(std::string answer) &&;

private:
    std::optional<platform::thread::Sender<std::string>> sender_;
};

struct AskpassRequest {
    std::string prompt;  // decoded as UTF-8, invalid sequences replaced
    AskpassReply reply;
};

using PromptSender = platform::thread::Sender<AskpassRequest>;

// One bridge; releasing it (destruction) stops the listener and removes the
// folder with the socket.
struct AskpassSession {
    std::string dir;
    std::string socket_path;
    std::string exe;  // given to git as GIT_ASKPASS and SSH_ASKPASS
    std::shared_ptr<std::atomic<bool>> stop;

    AskpassSession() = default;
    AskpassSession(AskpassSession&&) noexcept = default;
    AskpassSession& operator=(AskpassSession&& o) noexcept;
    AskpassSession(AskpassSession const&) = delete;
    AskpassSession& operator=(AskpassSession const&) = delete;
    ~AskpassSession() { release(); }
    void release();
};

struct AskpassOptions {
    // The user a connecting peer must be; this process's user when absent.
    std::optional<uid_t> peer_uid;
};

// Creates the folder (fresh, mode 0700, under $XDG_RUNTIME_DIR when set, else
// the system temporary folder), binds the socket and starts the listener.
// Failures: "askpass dir: <error>", "could not locate the velmor binary:
// <error>", "askpass socket: <error>", or the bare error of the non-blocking
// switch.
platform::Result<AskpassSession> prepare_askpass(std::optional<PromptSender> prompt_sender,
                                                 AskpassOptions options = {});

}  // namespace app::collection_git
