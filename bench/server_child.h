// A bench's server in a child process of its own, so that its copies of the
// bodies are not counted in the bench's memory figures.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

// Forks before any thread exists. In the child, `serve` starts its server
// and calls its argument with what the parent is to know (a record of plain
// bytes), which serves until the parent closes `keep_alive`.
template <class Report, class Serve>
pid_t fork_server(Report& report, int& keep_alive, Serve&& serve) {
    int to_parent[2], to_child[2];
    if (::pipe(to_parent) != 0 || ::pipe(to_child) != 0) return -1;
    pid_t const pid = ::fork();
    if (pid == 0) {
        ::close(to_parent[0]);
        ::close(to_child[1]);
        serve([&](Report const& mine) {
            (void)!::write(to_parent[1], &mine, sizeof mine);
            char c;
            while (::read(to_child[0], &c, 1) > 0) {}
        });
        ::_exit(0);
    }
    ::close(to_parent[1]);
    ::close(to_child[0]);
    if (::read(to_parent[0], &report, sizeof report) != sizeof report) report = {};
    ::close(to_parent[0]);
    keep_alive = to_child[1];
    return pid;
}

// A line of /proc/self/status in MB of 10^6 bytes ("VmHWM:  1234 kB", kB
// being KiB).
inline double status_mb(std::string_view key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':')
            return static_cast<double>(std::stoull(line.substr(key.size() + 1))) * 1024.0 / 1e6;
    return 0;
}
