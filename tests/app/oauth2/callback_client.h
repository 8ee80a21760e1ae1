// A browser's side of the loopback redirect for the OAuth 2.0 tests: raw
// requests to 127.0.0.1 on a port, sent in one or more pieces, with the
// whole answer read back, and a fake launcher that plays the browser.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/oauth2/browser_launcher.h"

namespace app::oauth2::testing {

// Sends the pieces with a pause between them and reads until the server
// closes; empty when nobody listens.
inline std::string http_exchange(std::uint16_t port, std::vector<std::string> const& pieces,
                                 std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return {};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(pause);
        (void)::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
    }
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    ::close(fd);
    return answer;
}

inline std::string get(std::uint16_t port, std::string const& target) {
    return http_exchange(port, {"GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
}

inline std::string body_of(std::string const& answer) {
    auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// Records what it was asked to open, fails when told to, and otherwise runs
// the browser's script on a thread of its own.
class FakeBrowser final : public BrowserLauncher {
public:
    std::function<void(std::string const& url)> script;
    std::optional<std::string> failure;

    ~FakeBrowser() override { join(); }

    platform::Result<void> open(std::string_view url) override {
        std::lock_guard lock(fake_browser_lock_);
        opened_.emplace_back(url);
        if (failure) return platform::fail(*failure);
        if (script) threads_.emplace_back([s = script, u = std::string(url)] { s(u); });
        return {};
    }
    std::vector<std::string> opened() {
        std::lock_guard lock(fake_browser_lock_);
        return opened_;
    }
    void join() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(fake_browser_lock_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

private:
    std::mutex fake_browser_lock_;  // guards opened_ and threads_
    std::vector<std::string> opened_;
    std::vector<std::thread> threads_;
};

}  // namespace app::oauth2::testing
