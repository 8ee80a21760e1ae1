#pragma once
// Where a test program's data folder is. The path is found at run time, not
// compiled in, so the test objects of every clone are alike and the compiler
// cache serves them all: VELMOR_SOURCE_DIR when set, else the source folder
// that the build wrote beside the test programs.
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace test_support {

inline std::string source_dir() {
    if (char const* set = std::getenv("VELMOR_SOURCE_DIR"); set != nullptr && *set != '\0') return set;
    std::string exe(4096, '\0');
    auto n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    exe.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::ifstream in(exe.substr(0, exe.rfind('/') + 1) + "velmor_source_dir.txt");
    std::string dir;
    std::getline(in, dir);
    return dir;
}

// rel: the data folder below tests/, e.g. "platform/url/data". The text stays
// valid for the whole run.
inline std::string const& data_dir(std::string_view rel) {
    static std::mutex guard;
    static std::map<std::string, std::string, std::less<>> known;
    std::lock_guard lock(guard);
    auto it = known.find(rel);
    if (it == known.end())
        it = known.emplace(std::string(rel), source_dir() + "/tests/" + std::string(rel)).first;
    return it->second;
}

}  // namespace test_support

#define VELMOR_TEST_DATA (::test_support::data_dir(VELMOR_TEST_DATA_DIR).c_str())
