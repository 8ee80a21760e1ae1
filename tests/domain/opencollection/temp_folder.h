// Test folders: a fresh folder under the system temp folder, removed with
// everything in it when the test ends, and a file writer for filling it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace collection_test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // A folder an earlier process of the same number left behind and
        // that cannot go (a test stopped with a file made immutable) is
        // passed over for the next name.
        for (;;) {
            path_ = std::filesystem::temp_directory_path() /
                    ("velmor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
            if (!ec && !std::filesystem::exists(path_, ec)) break;
        }
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // Restore permissions a test took away so everything can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::filesystem::path const& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes the bytes, making the folders on the way.
inline void write_file(std::filesystem::path const& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace collection_test
