// What the git benches share: timing, running git with a fixed identity and
// no user config, writing nested files, and a storage writer that writes
// nothing.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "platform/process/process.h"

namespace git_bench {

namespace fs = std::filesystem;
namespace process = platform::process;

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline bool run(std::string const& dir, std::vector<std::string> args,
                std::optional<std::string> input = std::nullopt) {
    process::Command cmd;
    cmd.program = "git";
    cmd.args = std::move(args);
    cmd.cwd = dir;
    cmd.env = process::environment_with({{"GIT_CONFIG_NOSYSTEM", "1"},
                                         {"GIT_CONFIG_GLOBAL", "/dev/null"},
                                         {"GIT_AUTHOR_NAME", "Bench"},
                                         {"GIT_AUTHOR_EMAIL", "bench@example.com"},
                                         {"GIT_COMMITTER_NAME", "Bench"},
                                         {"GIT_COMMITTER_EMAIL", "bench@example.com"}});
    cmd.stdin_data = std::move(input);
    auto out = process::run(cmd);
    if (!out || out->exit_code != 0) {
        std::fprintf(stderr, "git %s failed: %s\n", cmd.args.front().c_str(),
                     out ? out->err.c_str() : out.error().message.c_str());
        return false;
    }
    return true;
}

inline std::string nested(char const* kind, int i) {
    return fmt::format("{}/group-{:02}/folder-{:03}/request-{:05}.yml", kind, i % 17, i / 50, i);
}

inline void put(std::string const& dir, std::string const& path, std::string const& text) {
    fs::path full = fs::path(dir) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full) << text;
}

inline std::string nul_list(std::vector<std::string> const& paths) {
    std::string s;
    for (auto const& p : paths) s += p + '\0';
    return s;
}

inline app::storage::coordinator::WriterActions idle_writer() {
    app::storage::coordinator::WriterActions a;
    a.save = [](fs::path const&, app::storage::ProfileSnapshot const&) -> platform::Result<void> {
        return {};
    };
    a.write_file = [](fs::path const&, std::string_view,
                      app::storage::root::FileAccess) -> platform::Result<void> { return {}; };
    return a;
}

}  // namespace git_bench
