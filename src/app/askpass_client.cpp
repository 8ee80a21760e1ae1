/*
 * Decides whether the process was started as an askpass helper and, if so, relays one prompt to a
 * local socket and copies the reply to a file descriptor. The prompt comes either from the
 * arguments or from an input descriptor, and both routes meet in one socket exchange. Failures
 * travel up as results, and only the outermost call turns them into an error line and exit status
 * 1.
 */
#include "app/askpass_client.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/collection_git/git_text.h"
#include "platform/unix_socket/unix_socket.h"

namespace app {
namespace {

namespace us = platform::unix_socket;
using platform::fail;
using platform::Result;

constexpr std::string_view kAskpassArg = "--askpass=";
// The application drops longer prompts anyway.
constexpr std::size_t kMaxPromptInputBytes = 64 * 1024;

// The size check runs before the append, so the buffer never exceeds the limit; input of exactly
// that many bytes still passes. A read interrupted by a signal is retried.
Result<std::string> read_fd_to_end(int fd, std::size_t limit) {
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (r == 0) return out;
        if (out.size() + static_cast<std::size_t>(r) > limit) return fail("the prompt is too long");
        out.append(buf, static_cast<std::size_t>(r));
    }
}

// One write may take only part of the bytes, so the written prefix is dropped and the rest is
// tried again.
Result<void> write_fd_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t w = ::write(fd, bytes.data(), bytes.size());
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
    return {};
}

}  // namespace

// The environment value wins over an argument carrying the prefix, which is looked for only when
// that value is unset or not valid text.
std::optional<AskpassMode> askpass_mode(std::vector<std::string> const& args, char const* socket_env) {
    // A value that is not valid text counts as unset.
    if (socket_env && collection_git::is_valid_utf8(socket_env)) {
        AskpassMode mode{socket_env, std::string()};
        for (std::size_t i = 1; i < args.size(); ++i) {
            // NUL keeps argument boundaries visible: arguments "a b" and "c" become "a b", NUL,
            // "c". With no arguments the prompt is present but empty, so standard input is not
            // read.
            if (i > 1) mode.prompt->push_back('\0');
            mode.prompt->append(args[i]);
        }
        return mode;
    }
    for (auto const& a : args)
        if (a.starts_with(kAskpassArg)) return AskpassMode{a.substr(kAskpassArg.size()), std::nullopt};
    return std::nullopt;
}

Result<void> run_askpass_client(std::string_view socket_path, std::string_view prompt, int out_fd) {
    auto sock = us::connect_to(socket_path);
    if (!sock)
        return fail("velmor askpass: connecting to " + std::string(socket_path) + ": " +
                    sock.error().message);
    while (!prompt.empty() && (prompt.back() == '\r' || prompt.back() == '\n')) prompt.remove_suffix(1);
    std::string bytes(prompt);
    // The message always ends in NUL, even for an empty prompt, and one already there is not
    // doubled: "Password:\n" is sent as "Password:" plus NUL.
    if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
    if (auto w = us::write_all(*sock, bytes); !w)
        return fail("velmor askpass: writing prompt: " + w.error().message);
    auto answer = us::read_to_end(*sock, kMaxAnswerBytes);
    if (!answer) return fail("velmor askpass: reading secret: " + answer.error().message);
    // Output starts only after the whole answer has arrived, so a failed read leaves the
    // descriptor untouched.
    if (auto w = write_fd_all(out_fd, *answer); !w)
        return fail("velmor askpass: writing secret: " + w.error().message);
    return {};
}

int run_askpass(AskpassMode const& mode, int in_fd, int out_fd, int err_fd) {
    std::string prompt;
    if (mode.prompt) {
        prompt = *mode.prompt;
    } else {
        auto read = read_fd_to_end(in_fd, kMaxPromptInputBytes);
        if (read && !collection_git::is_valid_utf8(*read)) read = fail("stream did not contain valid UTF-8");
        if (!read) {
            (void)write_fd_all(err_fd, "velmor askpass: reading prompt: " + read.error().message + "\n");
            return 1;
        }
        prompt = std::move(*read);
    }
    auto done = run_askpass_client(mode.socket_path, prompt, out_fd);
    if (!done) {
        (void)write_fd_all(err_fd, done.error().message + "\n");
        return 1;
    }
    return 0;
}

}  // namespace app
