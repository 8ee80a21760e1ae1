#include "app/collection_git/worktree_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/collection_git/git_text.h"

namespace app::collection_git {
namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

platform::Result<std::string> read_worktree_bytes(std::string_view path) {
    Fd file{::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return platform::fail(std::strerror(errno));
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(file.fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return platform::fail(std::strerror(errno));
        if (r == 0) return bytes;
        bytes.append(buf, static_cast<std::size_t>(r));
    }
}

platform::Result<WorktreeFileLines> read_worktree_file_lines(std::string_view path, std::size_t line_budget) {
    Fd file{::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return platform::fail(std::strerror(errno));

    std::size_t probed = 0;
    std::string kept;
    std::size_t kept_lines = 0;
    bool keeping = line_budget > 0;
    std::uint64_t rest_newlines = 0;
    bool rest_nonempty = false;
    char last = '\n';
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(file.fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            return platform::fail(std::strerror(errno));
        }
        if (r == 0) break;
        std::string_view chunk(buf, static_cast<std::size_t>(r));
        if (probed < kBinaryProbeBytes) {
            auto probe = chunk.substr(0, kBinaryProbeBytes - probed);
            if (probe.find('\0') != std::string_view::npos) return WorktreeFileLines{true, {}, 0};
            probed += probe.size();
        }
        last = chunk.back();
        std::size_t i = 0;
        while (keeping && i < chunk.size()) {
            auto nl = chunk.find('\n', i);
            std::size_t end = nl == std::string_view::npos ? chunk.size() : nl + 1;
            if (kept.size() + (end - i) > kMaxKeptBytes) {
                // The unfinished line is not kept; it and the rest are counted.
                auto cut = kept.rfind('\n');
                kept.resize(cut == std::string::npos ? 0 : cut + 1);
                rest_nonempty = true;
                keeping = false;
                break;
            }
            kept.append(chunk.substr(i, end - i));
            i = end;
            if (nl != std::string_view::npos && ++kept_lines == line_budget) keeping = false;
        }
        if (!keeping && i < chunk.size()) {
            auto rest = chunk.substr(i);
            rest_nonempty = true;
            rest_newlines += static_cast<std::uint64_t>(std::count(rest.begin(), rest.end(), '\n'));
        }
    }

    WorktreeFileLines out;
    std::string text = decode_lossy(kept);
    for (auto line : split_lines(text)) out.lines.emplace_back(line);
    out.total_lines = out.lines.size() + rest_newlines + (rest_nonempty && last != '\n' ? 1 : 0);
    return out;
}

}  // namespace app::collection_git
