// The onboarding tests' machine: a temporary folder that stands in for the
// user's home, temporary folder and the other clients' data folders, with
// every environment variable the readers look at cleared for the test and
// restored after it, and small writers for files, folders and links.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/opencollection/temp_folder.h"

namespace onboarding_test {

namespace fs = std::filesystem;

inline constexpr std::array<char const*, 20> kWatchedVariables = {
    "HOME",
    "USERPROFILE",
    "APPDATA",
    "LOCALAPPDATA",
    "PATH",
    "INSOMNIA_DATA_PATH",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_CACHE_HOME",
    "XDG_STATE_HOME",
    "TMPDIR",
    "NPM_CONFIG_PREFIX",
    "SCOOP",
    "SCOOP_GLOBAL",
    "ChocolateyInstall",
    "ProgramFiles",
    "ProgramFiles(x86)",
    "ProgramW6432",
    "ProgramData",
    "XDG_RUNTIME_DIR",
};

// Clears the watched variables for its lifetime and puts them back after.
class ScopedEnvironment {
public:
    ScopedEnvironment() {
        for (auto name : kWatchedVariables) {
            if (char const* v = std::getenv(name)) saved_[name] = v;
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (auto name : kWatchedVariables) {
            auto it = saved_.find(name);
            if (it == saved_.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }
    ScopedEnvironment(ScopedEnvironment const&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;

    void set(char const* name, std::string const& value) { ::setenv(name, value.c_str(), 1); }
    void set(char const* name, fs::path const& value) { set(name, value.string()); }
    void unset(char const* name) { ::unsetenv(name); }

private:
    std::map<std::string, std::string> saved_;
};

// A fresh machine: nothing set but TMPDIR, which points inside the folder.
class Machine {
    // Made before the environment changes, under the real temporary folder.
    collection_test::TempFolder folder_;

public:
    Machine() {
        fs::create_directories(tmp());
        env.set("TMPDIR", tmp());
    }

    fs::path const& root() const { return folder_.path(); }
    fs::path tmp() const { return root() / "tmp"; }
    // The private folder copies go to.
    fs::path copies() const { return tmp() / ("velmor-import-" + std::to_string(::geteuid())); }

    // Makes the folder (and its parents) and returns it.
    fs::path folder(fs::path const& relative) const {
        auto p = root() / relative;
        fs::create_directories(p);
        return p;
    }
    fs::path file(fs::path const& relative, std::string_view bytes = {}) const {
        auto p = root() / relative;
        collection_test::write_file(p, bytes);
        return p;
    }

    ScopedEnvironment env;
};

inline std::string file_mode(fs::path const& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "missing";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", st.st_mode & 07777);
    return buf;
}

// A NeDB file of these documents, one per line.
inline std::string nedb_lines(std::vector<std::string> const& docs) {
    std::string out;
    for (auto const& d : docs) out += d + "\n";
    return out;
}

// Names, sizes and change times of everything below a folder.
using Listing = std::vector<std::tuple<std::string, std::uintmax_t, std::int64_t>>;

inline Listing listing(fs::path const& folder) {
    Listing out;
    for (auto const& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        auto ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        out.emplace_back(fs::relative(e.path(), folder).string(), static_cast<std::uintmax_t>(st.st_size),
                         ns);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace onboarding_test
