#include "domain/opencollection/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "platform/ascii.h"
#include "platform/json/scan.h"
#include "platform/thread/named_thread.h"

namespace domain::opencollection::files {

std::string system_error_text(std::error_code const& error) { return error.message(); }

namespace {

platform::unexpected<platform::Error> errno_failure() {
    return platform::fail(system_error_text(std::error_code(errno ? errno : EIO, std::system_category())));
}

}  // namespace

platform::Result<std::string> read_text(std::filesystem::path const& path) {
    // Non-blocking so that opening a pipe cannot wait for a writer; regular
    // files read the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno_failure();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno_failure();
    if (S_ISDIR(st.st_mode))
        return platform::fail(system_error_text(std::error_code(EISDIR, std::system_category())));
    if (!S_ISREG(st.st_mode)) return platform::fail(std::string(kNotARegularFile));
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes)
        return platform::fail(std::string(kFileTooLarge));
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    while (true) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno_failure();
        }
        if (n == 0) break;
        // The size may grow while the file is read.
        if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes)
            return platform::fail(std::string(kFileTooLarge));
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!platform::json::valid_utf8(text)) return platform::fail("stream did not contain valid UTF-8");
    return text;
}

bool has_yml_extension(std::filesystem::path const& path) {
    auto name = path.filename().string();
    auto dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 &&
           platform::ascii::equals_ignoring_case(std::string_view(name).substr(dot + 1), "yml");
}

std::optional<std::string> file_name_text(std::filesystem::path const& path) {
    if (!path.has_filename()) return std::nullopt;
    auto name = path.filename().string();
    if (name == "." || name == ".." || !platform::json::valid_utf8(name)) return std::nullopt;
    return name;
}

std::optional<std::string> file_stem_text(std::filesystem::path const& path) {
    auto name = file_name_text(path);
    if (!name) return std::nullopt;
    return std::filesystem::path(*name).stem().string();
}

bool VisitedFolders::enter(std::filesystem::path const& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return true;
    return seen_.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)).second;
}

void run_parallel(std::size_t count, std::string_view thread_name,
                  std::function<void(std::size_t)> const& work) {
    // Below this many items a thread costs more than it saves.
    constexpr std::size_t kItemsPerThread = 64;
    constexpr std::size_t kMaxThreads = 8;
    auto hardware = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    auto threads = std::min({kMaxThreads, hardware, count / kItemsPerThread});

    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        auto started = platform::thread::start_named_thread(thread_name, drain);
        if (!started) break;
        pool.push_back(std::move(*started));
    }
    drain();
    for (auto& t : pool) t.join();
}

}  // namespace domain::opencollection::files
