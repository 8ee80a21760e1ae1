/*
 * Makes and removes the temporary folders of sync and supplies its millisecond clock.
 * `make_sync_temp_dir` goes through `sync_temp_root` on each call, so the parent is checked again
 * before a folder is made in it.
 */
#include "app/git_sync/temp_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "app/spill/runner_spill_dir.h"
#include "platform/fs/read_file.h"

namespace app::git_sync {

namespace fs = std::filesystem;

platform::Result<fs::path> sync_temp_root() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) return platform::fail(ec.message());
    auto dir = spill::open_private_user_dir(temp, kSyncTempPrefix, ::geteuid());
    if (!dir) return platform::fail(std::string(kUnsafeTempDir));
    return *dir;
}

platform::Result<fs::path> make_sync_temp_dir(std::string_view name) {
    auto dir = TRY(sync_temp_root()) / name;
    // mkdir fails on an existing entry, where `create_directories` would accept a folder already
    // there. errno is read at once, before another call can change it.
    if (::mkdir(dir.c_str(), 0700) != 0) return platform::fail(platform::fs::system_error_text(errno));
    return dir;
}

void remove_quietly(fs::path const& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::uint64_t unix_millis_now() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace app::git_sync
