// A temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace update_helper {

struct TempTree {
    std::filesystem::path path;
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-helper-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempTree() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempTree(TempTree const&) = delete;
    TempTree& operator=(TempTree const&) = delete;
};

}  // namespace update_helper
