/*
 * Gives a process a folder of its own, named by its pid, inside a folder private to the user, and
 * clears out what dead processes left beside it. The first call of `runner_spill_dir` runs the
 * whole chain with the real temporary folder, user and pid: the user folder is opened, old folders
 * are swept, then the process's own is made. The sweep works through open folder descriptors, so
 * entries are looked up in the folder that was opened and not by full path again.
 */
#include "app/spill/runner_spill_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "platform/fs/private_dir.h"

namespace app::spill {

using platform::fs::make_private_folder;

namespace {

// Deeper trees than this are not ours; they are left alone.
constexpr int kMaxRemoveDepth = 16;

// The digit check comes first because from_chars alone would take "-5" as a number. A name such as
// "99999999999" passes it but overflows a 32-bit pid_t, and the error code then turns it away.
std::optional<pid_t> pid_from_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (char c : name)
        if (c < '0' || c > '9') return std::nullopt;
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return pid;
}

bool process_is_alive(pid_t pid) {
    if (pid <= 0) return true;  // never a process folder of ours; leave it
    // Signal 0 delivers nothing and only checks that the pid exists. EPERM means the process is
    // there but belongs to another user, so it counts as alive.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Empties the folder open at `dir_fd` (which it closes): files and links are
// unlinked, never followed; subfolders are opened without following links.
void remove_contents(int dir_fd, int depth) {
    // On success the stream owns `dir_fd` and closedir closes it; until then the number stays
    // usable for the *at calls below. On failure the descriptor is still ours to close.
    DIR* dir = ::fdopendir(dir_fd);
    if (!dir) {
        ::close(dir_fd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string_view const name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The process folder itself is depth 1. A subfolder found in a folder at depth 16
            // stays, so removing its parents fails as not empty and that branch remains.
            if (depth >= kMaxRemoveDepth) continue;
            int const sub = ::openat(dir_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            remove_contents(sub, depth + 1);
            ::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR);
        } else {
            ::unlinkat(dir_fd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

void sweep_runner_folders(std::filesystem::path const& user_dir, pid_t own_pid,
                          std::chrono::system_clock::time_point now) {
    int const user_fd = ::open(user_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (user_fd < 0) return;
    DIR* dir = ::fdopendir(user_fd);
    if (!dir) {
        ::close(user_fd);
        return;
    }
    auto const cutoff = now - kSweepAge;
    while (dirent* entry = ::readdir(dir)) {
        auto const pid = pid_from_name(entry->d_name);
        if (!pid || *pid == own_pid) continue;
        struct stat st {};
        if (::fstatat(user_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        auto const written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        // With `now` at Wednesday noon, a folder last written on Tuesday at 13:00 stays even if
        // its process is dead.
        if (written >= cutoff) continue;
        if (process_is_alive(*pid)) continue;
        int const sub = ::openat(user_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        remove_contents(sub, 1);
        ::unlinkat(user_fd, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}

std::optional<std::filesystem::path> open_private_user_dir(std::filesystem::path const& temp_dir,
                                                           std::string_view prefix, uid_t uid) {
    return platform::fs::private_user_folder(temp_dir, prefix, uid);
}

std::optional<std::filesystem::path> open_runner_spill_dir(std::filesystem::path const& temp_dir, uid_t uid,
                                                           pid_t pid,
                                                           std::chrono::system_clock::time_point now) {
    auto const user_dir = open_private_user_dir(temp_dir, "velmor-runner", uid);
    if (!user_dir) return std::nullopt;
    // The sweep skips `pid`, so a folder already standing under this process's number is left for
    // the next step to deal with.
    sweep_runner_folders(*user_dir, pid, now);
    std::filesystem::path own = *user_dir / fmt::format("{}", pid);
    if (!make_private_folder(own, uid)) return std::nullopt;
    return own;
}

std::optional<std::filesystem::path> const& runner_spill_dir() {
    // A function-local static is initialised once, even with several threads calling. An empty
    // result is kept as well: a failure is not tried again in this process.
    static std::optional<std::filesystem::path> const folder = [] {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) return std::optional<std::filesystem::path>();
        return open_runner_spill_dir(temp, ::geteuid(), ::getpid(), std::chrono::system_clock::now());
    }();
    return folder;
}

}  // namespace app::spill
