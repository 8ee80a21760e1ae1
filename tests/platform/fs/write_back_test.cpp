#include "platform/fs/write_back.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;

// Requests from several threads, for real and missing folders, are all
// served: the wait returns and nothing is left asked for.
TEST(WriteBack, EveryRequestIsServedWhateverTheFolder) {
    std::string pattern = (stdfs::temp_directory_path() / "velmor-write-back-XXXXXX").string();
    stdfs::path const folder = ::mkdtemp(pattern.data());
    std::ofstream(folder / "written") << "bytes";
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t)
        askers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                start_write_back(i % 2 ? folder : folder / "missing" / std::to_string(t));
        });
    for (auto& a : askers) a.join();
    wait_for_write_back();
    start_write_back(folder);
    wait_for_write_back();
    wait_for_write_back();
    std::error_code ec;
    stdfs::remove_all(folder, ec);
}

}  // namespace
}  // namespace platform::fs
