/*
 * Moves an item into the home trash by writing its record first and renaming the item second.
 * Creating the record in info/ exclusively claims a name, and the item then takes that same name
 * in files/, so the two stay paired. If the rename fails the record is removed again, and a
 * failure caused by a different file system hands the item to gio instead.
 */
#include "app/collection_git/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "platform/process/process.h"
#include "platform/url/percent.h"

namespace app::collection_git {
namespace {

namespace fs = std::filesystem;
using platform::fail;
using platform::Result;

// Bounds the search for a free name when many items of one name are trashed.
constexpr int kMaxNameAttempts = 10000;

std::string errno_text(int e) { return std::strerror(e); }

Result<void> make_private_folder(fs::path const& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return fail(ec.message());
    ::chmod(path.c_str(), 0700);
    return {};
}

// Local time with no zone suffix; a four-digit year gives 19 characters, well inside the buffer.
std::string deletion_date() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

// Creates info/<name>.trashinfo exclusively, picking "<name>.N" when taken.
Result<std::string> reserve_name(fs::path const& info, std::string const& base, std::string const& record) {
    for (int n = 1; n <= kMaxNameAttempts; ++n) {
        // For "a.txt" the attempts are "a.txt", "a.txt.2", "a.txt.3" and so on; ".1" is not used.
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        fs::path file = info / (name + ".trashinfo");
        // O_EXCL makes the check and the creation one step, so two processes trashing the same
        // name cannot both get it; the loser sees EEXIST and tries the next number.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(errno_text(errno));
        }
        std::string_view rest = record;
        bool ok = true;
        // write may take only part of the record, so the loop advances by what was written and
        // repeats an interrupted call.
        while (!rest.empty()) {
            ssize_t w = ::write(fd, rest.data(), rest.size());
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(w));
        }
        // Saved before close and unlink, which may overwrite errno.
        int e = errno;
        if (ok && ::fsync(fd) != 0) ok = false, e = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(file.c_str());
            return fail(errno_text(e));
        }
        return name;
    }
    return fail("no free name in the trash");
}

Result<void> gio_trash(std::string const& path) {
    platform::process::Command cmd;
    cmd.program = "gio";
    cmd.args = {"trash", "--", path};
    cmd.env = platform::process::environment_with({});
    auto out = platform::process::run(cmd);
    if (!out) return fail(out.error().message);
    if (out->exit_code != 0) return fail(std::string(trim_unicode(decode_lossy(out->err))));
    return {};
}

}  // namespace

Result<std::string> user_trash_folder() {
    // An empty or relative XDG_DATA_HOME is ignored and HOME decides.
    if (char const* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
        return (fs::path(data) / "Trash").string();
    char const* home = std::getenv("HOME");
    if (!home || !*home) return fail("HOME is not set");
    return (fs::path(home) / ".local" / "share" / "Trash").string();
}

std::string trashinfo_path_value(std::string_view absolute_path) {
    return platform::url::percent_encode_unreserved(absolute_path, "/");
}

Result<void> move_to_trash(std::string_view path_text) {
    std::error_code ec;
    // Normalizing works on the text alone and resolves no links, so a link stays the item to be
    // moved.
    fs::path path = fs::absolute(fs::path(std::string(path_text)), ec).lexically_normal();
    if (ec) return fail(ec.message());
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return fail(errno_text(errno));

    fs::path trash = TRY(user_trash_folder());
    fs::path files = trash / "files";
    fs::path info = trash / "info";
    TRY(make_private_folder(files));
    TRY(make_private_folder(info));

    std::string base = path.filename().string();
    // The filename is empty for the root and for a path that still ends in a separator, such as
    // "/a/b/".
    if (base.empty()) return fail("nothing to trash");
    std::string record = "[Trash Info]\nPath=" + trashinfo_path_value(path.string()) +
                         "\nDeletionDate=" + deletion_date() + "\n";
    std::string name = TRY(reserve_name(info, base, record));
    fs::path info_file = info / (name + ".trashinfo");
    // rename moves a symbolic link itself and never follows it.
    if (::rename(path.c_str(), (files / name).c_str()) == 0) return {};
    // Kept before the unlink, because the choice below depends on the error of rename itself.
    int e = errno;
    ::unlink(info_file.c_str());
    // The home trash cannot take items from another file system by rename;
    // gio knows the per-volume trash folders.
    if (e == EXDEV) return gio_trash(path.string());
    return fail(errno_text(e));
}

}  // namespace app::collection_git
