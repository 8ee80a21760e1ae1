// A loopback peer for the stop tests: on each connection it reads one request
// head, writes the bytes its script gives for it (a head, part of a body, or
// nothing), then holds the connection open until the client closes it, and
// notes whether the client did so within the hold limit. Every wait is bounded,
// so a client that never lets go fails the test instead of hanging it.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/loopback_server.h"

namespace platform::http::testing {

class HoldingPeer {
public:
    // The bytes to write on connection `index` (from 0) after its request head.
    using Script = std::function<std::string(int index, std::string const& head)>;
    static constexpr std::chrono::seconds kHold{10};

    explicit HoldingPeer(Script script) : script_(std::move(script)), listener_(16) {
        acceptor_ = std::thread([this] {
            listener_.accept_until(
                stopping_, 20, [this](int fd, int) { connections_.emplace_back([this, fd] { serve(fd); }); });
        });
    }
    HoldingPeer(HoldingPeer const&) = delete;
    ~HoldingPeer() {
        stopping_ = true;
        acceptor_.join();
        for (auto& t : connections_) t.join();
    }

    std::string url(std::string const& path) const {
        return "http://127.0.0.1:" + std::to_string(listener_.port) + path;
    }

    // Whether `count` request heads arrived within the hold limit.
    bool wait_for_heads(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHold, [&] { return static_cast<int>(heads_.size()) >= count; });
    }
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    // Whether the client closed connection `index` while the peer held it;
    // waits for the verdict.
    bool closed_by_client(int index) {
        std::unique_lock lock(mutex_);
        bool const decided = changed_.wait_for(lock, kHold * 2, [&] {
            return static_cast<int>(verdicts_.size()) > index && verdicts_[index].has_value();
        });
        return decided && *verdicts_[index];
    }

private:
    // Reads until the client closes (true) or the limit passes (false).
    bool read_until_closed(int fd, std::string& data, std::chrono::steady_clock::time_point until,
                           bool stop_at_head) const {
        char buf[4096];
        while (!(stop_at_head && data.find("\r\n\r\n") != std::string::npos)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || stopping_) return false;
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 20)));
            if (r == 0) continue;
            if (r < 0) return false;
            auto n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return true;
            data.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }

    void serve(int fd) {
        int index = 0;
        {
            std::lock_guard lock(mutex_);
            index = accepted_++;
            if (static_cast<int>(verdicts_.size()) <= index)
                verdicts_.resize(static_cast<std::size_t>(index) + 1);
        }
        auto const until = std::chrono::steady_clock::now() + kHold;
        std::string data;
        bool closed = read_until_closed(fd, data, until, true);
        if (!closed && data.find("\r\n\r\n") != std::string::npos) {
            std::string head = data.substr(0, data.find("\r\n\r\n") + 4);
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
            }
            changed_.notify_all();
            std::string const answer = script_(index, head);
            for (std::size_t done = 0; done < answer.size();) {
                auto n = ::send(fd, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            std::string rest;
            closed = read_until_closed(fd, rest, until, false);
        }
        {
            std::lock_guard lock(mutex_);
            verdicts_[static_cast<std::size_t>(index)] = closed;
        }
        changed_.notify_all();
        ::close(fd);
    }

    Script script_;
    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::list<std::thread> connections_;
    mutable std::mutex mutex_;  // guards the heads, the count and the verdicts
    std::condition_variable changed_;
    std::vector<std::string> heads_;
    std::vector<std::optional<bool>> verdicts_;
    int accepted_ = 0;
};

}  // namespace platform::http::testing
