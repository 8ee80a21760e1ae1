// What the git benches share: timing, the fixtures' git runs and file
// writes (support/git_fixture_repo.h), nested paths, and a storage writer
// that writes nothing.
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
#include "support/git_fixture_repo.h"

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

// Git with a fixed identity and no user config, as the fixtures run it.
inline bool run(std::string const& dir, std::vector<std::string> args,
                std::optional<std::string> input = std::nullopt) {
    return git_fixture::git(dir, std::move(args), std::move(input));
}
using git_fixture::nul_list;
using git_fixture::put;

inline std::string nested(char const* kind, int i) {
    return fmt::format("{}/group-{:02}/folder-{:03}/request-{:05}.yml", kind, i % 17, i / 50, i);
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
