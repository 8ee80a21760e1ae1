/*
 * Finds the newest change time in a folder tree, as 100 ns ticks since 1601. The entry point seeds
 * the result and the set of visited folders from the top folder, then a recursive walk raises the
 * result and skips what it cannot read.
 */
#include <sys/stat.h>

#include <set>
#include <utility>

#include "app/linked_watcher/linked_state.h"

namespace app::linked_watcher {

namespace stdfs = std::filesystem;

namespace {

FileTime stat_time(struct stat const& st) {
    // One second is 10,000,000 ticks, so 1 s and 250 ns past the Unix epoch adds 10,000,002; the
    // remainder below 100 ns is dropped.
    return kUnixEpochFileTime + static_cast<FileTime>(st.st_mtim.tv_sec) * 10'000'000 +
           st.st_mtim.tv_nsec / 100;
}

using Visited = std::set<std::pair<dev_t, ino_t>>;

FileTime newest_below(stdfs::path const& folder, FileTime start, Visited& visited) {
    FileTime newest = start;
    std::error_code ec;
    stdfs::directory_iterator it(folder, ec);
    if (ec) return newest;
    for (; it != stdfs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto const& p = it->path();
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                // A link back to an ancestor is entered only once.
                if (!visited.insert({st.st_dev, st.st_ino}).second) continue;
                newest = std::max(newest, newest_below(p, stat_time(st), visited));
                continue;
            }
            newest = std::max(newest, stat_time(st));
            continue;
        }
        // A link whose target is gone fails `stat`, so the link's own time counts instead.
        if (::lstat(p.c_str(), &st) == 0) newest = std::max(newest, stat_time(st));
    }
    return newest;
}

}  // namespace

FileTime newest_modification_time(stdfs::path const& folder) {
    struct stat st {};
    Visited visited;
    FileTime start = kUnixEpochFileTime;
    if (::stat(folder.c_str(), &st) == 0) {
        start = stat_time(st);
        // Entered up front, so a link below that leads back to the top folder is not walked again.
        visited.insert({st.st_dev, st.st_ino});
    }
    return newest_below(folder, start, visited);
}

}  // namespace app::linked_watcher
