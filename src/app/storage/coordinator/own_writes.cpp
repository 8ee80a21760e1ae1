#include "app/storage/coordinator/own_writes.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "domain/opencollection/folder_files.h"

namespace app::storage::coordinator {

namespace {

namespace fs = std::filesystem;

bool as_seen(SeenFiles const& seen, fs::path const& path);

// Every entry below the folder, links not followed.
bool folder_as_seen(SeenFiles const& seen, fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec || !as_seen(seen, it->path())) return false;
    }
    return true;
}

bool as_seen(SeenFiles const& seen, fs::path const& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Gone: nothing of it to read, unless it was a file the
        // application knew, which someone else took away.
        if (errno != ENOENT && errno != ENOTDIR) return false;
        return !seen.saw_file(path);
    }
    if (S_ISDIR(st.st_mode)) return folder_as_seen(seen, path);
    if (!S_ISREG(st.st_mode)) return false;
    auto const text = domain::opencollection::files::read_text(path);
    return text && seen.still_as_seen(path, *text);
}

}  // namespace

bool only_own_writes(fs::path const& root, std::span<fs::path const> paths) {
    if (paths.empty()) return false;
    return with_seen_files(root, [&](SeenFiles const& seen) {
        for (auto const& path : paths)
            if (!as_seen(seen, path)) return false;
        return true;
    });
}

}  // namespace app::storage::coordinator
