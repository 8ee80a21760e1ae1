#include "app/collection_git/worktree_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

platform::Result<void> system_error() { return platform::fail(std::strerror(errno)); }

// Calls `feed` with the content of a working-tree entry as git sees it, in
// chunks, until it answers false. A symbolic link is its target text (git
// diffs the link, not what it points at, which may be a device that never
// ends); anything but a regular file or a link is refused, and a FIFO is
// opened without waiting for a writer.
template <class F>
platform::Result<void> read_entry(std::string_view path, F&& feed) {
    std::string name(path);
    Fd file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ELOOP) return system_error();
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0) return system_error();
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty()) feed(std::string_view(target));
        return {};
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return system_error();
    if (S_ISDIR(st.st_mode)) return platform::fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return platform::fail("Not a regular file");
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(file.fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return system_error();
        if (r == 0 || !feed(std::string_view(buf, static_cast<std::size_t>(r)))) return {};
    }
}

}  // namespace

platform::Result<std::string> read_worktree_bytes(std::string_view path) {
    std::string bytes;
    TRY(read_entry(path, [&](std::string_view chunk) {
        bytes.append(chunk);
        return true;
    }));
    return bytes;
}

platform::Result<WorktreeFileLines> read_worktree_file_lines(std::string_view path, std::size_t line_budget) {
    std::size_t probed = 0;
    bool binary = false;
    std::string kept;
    std::size_t kept_lines = 0;
    bool keeping = line_budget > 0;
    std::uint64_t rest_newlines = 0;
    bool rest_nonempty = false;
    char last = '\n';
    TRY(read_entry(path, [&](std::string_view chunk) {
        if (probed < kBinaryProbeBytes) {
            auto probe = chunk.substr(0, kBinaryProbeBytes - probed);
            if (probe.find('\0') != std::string_view::npos) {
                binary = true;
                return false;
            }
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
        return true;
    }));
    if (binary) return WorktreeFileLines{true, {}, 0};

    WorktreeFileLines out;
    std::string text = decode_lossy(kept);
    for (auto line : split_lines(text)) out.lines.emplace_back(line);
    out.total_lines = out.lines.size() + rest_newlines + (rest_nonempty && last != '\n' ? 1 : 0);
    return out;
}

}  // namespace app::collection_git
