// A loopback peer for the execution tests that answers each connection with a
// scripted function over the raw socket, so a test can send a head, part of a
// body, pause, break the framing or stay silent. The function sees the
// request head and may wait on the peer's gate, which the test opens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/http/loopback_server.h"

namespace app::transport::testing {

class ScriptedPeer {
public:
    struct Connection {
        int fd;
        std::string head;
        ScriptedPeer& peer;

        bool send(std::string_view bytes) const {
            std::size_t done = 0;
            while (done < bytes.size()) {
                auto n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
            return true;
        }
        // Until the test has opened the gate `times` times, or the peer stops.
        void wait_for_gate(int times = 1) const { peer.wait_gate(times); }
    };
    using Script = std::function<void(Connection const&)>;

    explicit ScriptedPeer(Script script) : script_(std::move(script)), listener_(16) {
        acceptor_ = std::thread([this] {
            listener_.accept_until(
                stopping_, 20, [this](int fd, int) { connections_.emplace_back([this, fd] { serve(fd); }); });
        });
    }
    ScriptedPeer(ScriptedPeer const&) = delete;
    ~ScriptedPeer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        acceptor_.join();
        for (auto& t : connections_) t.join();
    }

    std::string url(std::string const& path) const {
        return "http://127.0.0.1:" + std::to_string(listener_.port) + path;
    }

    void open_gate() {
        {
            std::lock_guard lock(mutex_);
            ++gate_opened_;
        }
        changed_.notify_all();
    }
    // Blocks until `count` request heads have arrived.
    void wait_for_requests(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return requests_ >= count; });
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void wait_gate(int times) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return gate_opened_ >= times || stopping_; });
    }

    void serve(int fd) {
        std::string data;
        char buf[4096];
        while (data.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, 20);
            if (stopping_) break;
            if (r <= 0) continue;
            auto n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<std::size_t>(n));
        }
        if (data.find("\r\n\r\n") != std::string::npos) {
            {
                std::lock_guard lock(mutex_);
                ++requests_;
            }
            changed_.notify_all();
            script_(Connection{fd, data.substr(0, data.find("\r\n\r\n") + 4), *this});
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    Script script_;
    platform::http::testing::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::list<std::thread> connections_;
    mutable std::mutex mutex_;  // guards the gate and the count
    std::condition_variable changed_;
    int gate_opened_ = 0;
    int requests_ = 0;
};

}  // namespace app::transport::testing
