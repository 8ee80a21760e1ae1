// The storage tests' data roots: a fresh temporary folder per test, passed
// in explicitly so no test touches the user's real data root, and the file
// helpers that fill and read it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "domain/opencollection/temp_folder.h"

namespace app::storage::testing {

using TempDir = collection_test::TempFolder;

inline void put_file(std::filesystem::path const& path, std::string const& bytes) {
    collection_test::write_file(path, bytes);
}

inline std::string file_text(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace app::storage::testing
