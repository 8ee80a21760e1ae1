// Peak memory of one buffered execution, measured in a child process forked
// before any server thread exists so that its peak is its own, and a loopback
// peer that sends a large body in 1 MiB pieces with or without a declared
// length. The memory test and the body benchmark share them. The test has a
// program of its own: a fork taken while other tests' threads hold locks
// could leave the child waiting on one forever.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/transport/execute.h"
#include "app/transport/execute_fixture.h"
#include "app/transport/execute_peer.h"
#include "domain/script/run_state.h"
#include "platform/http/curl_library.h"

namespace app::transport::testing {

inline constexpr std::uint64_t kMiB = 1 << 20;

// A line of /proc/self/status in bytes ("VmHWM:  1234 kB").
inline std::uint64_t status_bytes(std::string const& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

struct ChildFigures {
    bool ran = false;
    bool failed = false;
    bool held_once = false;  // the raw bytes are the body text itself
    std::uint64_t size = 0;
    std::uint64_t peak_growth = 0;  // peak resident memory over the start's
    char text[256] = {};            // what the run ended with, for a bench to show
};

// One buffered execution: its figures but the peak.
inline ChildFigures execute_once(std::string const& url) {
    ChildFigures f;
    auto record = execute_request(get(url), std::nullopt, domain::script::new_script_run_state());
    f.failed = record.error.has_value();
    f.size = record.size;
    f.held_once = record.view.raw.is_body() && record.view.body.size() == record.size;
    return f;
}

// Runs `run` (by default `execute_request`) on the URL that `start_server`
// gives, in a child process forked before it is called. The child resets its
// peak, sends, and reports through a pipe; it is killed after two minutes.
inline ChildFigures measure_in_child(
    std::function<std::string()> const& start_server,
    std::function<ChildFigures(std::string const&)> const& run = execute_once) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return {};
    pid_t const pid = ::fork();
    if (pid == 0) {
        ::close(to_child[1]);
        ::close(from_child[0]);
        char url[256] = {};
        std::size_t got = 0;
        while (got < sizeof url - 1) {
            auto n = ::read(to_child[0], url + got, sizeof url - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // libcurl loads with the first client: its pages are the program's,
        // not the body's.
        (void)platform::http::load_curl();
        // "5" resets the peak to the present resident size.
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        std::uint64_t const start = status_bytes("VmHWM");
        ChildFigures f = run(url);
        f.ran = true;
        f.peak_growth = status_bytes("VmHWM") - start;
        (void)!::write(from_child[1], &f, sizeof f);
        ::_exit(0);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    ChildFigures f;
    {
        std::string const url = start_server();
        (void)!::write(to_child[1], url.data(), url.size());
        ::close(to_child[1]);
        pollfd p{from_child[0], POLLIN, 0};
        if (::poll(&p, 1, 120'000) == 1 && ::read(from_child[0], &f, sizeof f) != sizeof f) f = {};
    }
    ::close(from_child[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return f;
}

// A peer that answers every request with `bytes` bytes of `fill` (ASCII
// unless asked otherwise) in 1 MiB pieces (plus a shorter last one),
// declared up front or chunked.
inline std::unique_ptr<ScriptedPeer> large_body_peer(std::uint64_t bytes, bool chunked, char fill = 'm') {
    return std::make_unique<ScriptedPeer>([bytes, chunked, fill](ScriptedPeer::Connection const& c) {
        std::string const head =
            chunked ? std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                    : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n";
        if (!c.send(head)) return;
        std::string const piece(kMiB, fill);
        for (std::uint64_t sent = 0; sent < bytes;) {
            std::string_view const part = std::string_view(piece).substr(0, std::min(kMiB, bytes - sent));
            bool const ok =
                chunked ? c.send(fmt::format("{:x}\r\n", part.size())) && c.send(part) && c.send("\r\n")
                        : c.send(part);
            if (!ok) return;
            sent += part.size();
        }
        if (chunked) c.send("0\r\n\r\n");
    });
}

}  // namespace app::transport::testing
