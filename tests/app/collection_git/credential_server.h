// The loopback HTTP peer of the credential tests (`CredentialServer`).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/encoding/base64.h"

namespace app::collection_git::testing {

// One entry of the reference list: an object name of 40 hex digits, a tab and the name of the
// reference.
inline constexpr char const* kRefs = "0123456789abcdef0123456789abcdef01234567\trefs/heads/main\n";

// A loopback HTTP peer that wants Basic credentials: 401 without the right
// ones, else git's dumb-protocol reference list. On plain sockets, so that
// it sees every request git makes, authorization header included.
struct CredentialServer {
    int listener = -1;
    int port = 0;
    std::thread thread;
    // Atomic because the destructor sets it on one thread while serve() reads it on another.
    std::atomic<bool> stopping{false};
    std::mutex seen_mutex;
    // Holds one entry for each request for the reference list, in order of arrival; a request
    // without the header adds an empty string. The server thread appends under seen_mutex, so a
    // reader needs the lock while the server runs.
    std::vector<std::string> authorizations;
    std::string want;

    CredentialServer(std::string const& user, std::string const& password)
        : want("Basic " + platform::encoding::base64_encode(user + ":" + password)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener, 16), 0);
        // The port in addr was left at 0, so the system picked a free one; getsockname reads it
        // back for url().
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started last, because serve() needs the listening socket and the expected header to be
        // ready.
        thread = std::thread([this] { serve(); });
    }
    ~CredentialServer() {
        // The flag is set first, then the shutdown wakes a blocked accept4, which makes serve()
        // return. The socket is closed only after the join, so the thread never uses a closed
        // descriptor.
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        thread.join();
        ::close(listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/repo.git"; }

    void serve() {
        while (!stopping) {
            int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            // A blank line ends the request headers. If the peer stops sending early, what has
            // arrived is still answered.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // MSG_NOSIGNAL keeps a peer that has already hung up from ending the test process with
            // SIGPIPE.
            std::string response = answer(request);
            (void)::send(c, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    std::string answer(std::string const& request) {
        std::string auth;
        for (auto line : split(request)) {
            constexpr std::string_view kHeader = "authorization: ";
            // Header names ignore case, so only a lowered copy of the prefix is compared. The
            // value is taken from the original line, because Base64 depends on case.
            std::string lower = line.substr(0, std::min(line.size(), kHeader.size()));
            for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower == kHeader) auth = line.substr(kHeader.size());
        }
        std::string target = request.substr(0, request.find("\r\n"));
        bool refs = target.starts_with("GET /repo.git/info/refs");
        if (refs) {
            // Recorded before the check below, so refused attempts are seen as well.
            std::lock_guard lock(seen_mutex);
            authorizations.push_back(auth);
        }
        if (auth != want)
            return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"velmor test\"\r\n"
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
        // Any other path gets the text of a HEAD file that points to main.
        std::string body = refs ? kRefs : "ref: refs/heads/main\n";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    static std::vector<std::string> split(std::string const& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            auto end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            // For a last line without a line end this steps past the size, which ends the loop.
            at = end + 2;
        }
        return lines;
    }
};

}  // namespace app::collection_git::testing
