/*
 * Keeps files and folders that only one user can reach. Folders are made with mode 0700 and then
 * checked, and one that already exists is accepted only if it passes the same check. Both file
 * writers go through one template, which fills a temporary file in the target folder and renames
 * it over the final name, so a reader finds the old content or the new, not a half-written file.
 * The writers do not check the folder themselves.
 */
#include "platform/fs/private_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/fs/read_file.h"
#include "platform/random/random.h"

namespace platform::fs {

namespace {

// Call it straight after the failed call, before anything else can change errno. EIO stands in
// when no code was set.
unexpected<Error> errno_failure() { return fail(system_error_text(errno ? errno : EIO)); }

// Owns its descriptor; a copy would close the same number twice.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A write may take only part of the data, so the loop goes on from where it stopped. On false,
// errno still tells the reason.
bool write_all(int fd, char const* data, std::size_t size) {
    while (size > 0) {
        auto n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes through `fill` into a fresh 0600 file beside folder/name, then
// renames it into place; the temporary file goes on any failure.
template <class Fill>
Result<void> write_replacing(std::filesystem::path const& folder, std::string_view name, Fill fill) {
    // The name must be a single path component: a "/" could lead out of the folder, and an
    // absolute name would replace it in the join below.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return fail(system_error_text(EINVAL));
    std::array<std::uint8_t, 8> noise{};
    if (!platform::random::fill_random(noise)) return fail(system_error_text(EIO));
    std::uint64_t tag = 0;
    for (auto b : noise) tag = (tag << 8) | b;
    auto temp = folder / fmt::format(".{}.{:016x}.tmp", name, tag);
    // O_EXCL makes the open fail if the name is taken, even by a symbolic link, so an existing
    // file is never written through.
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) return errno_failure();
    // Cleared so that a `fill` that fails without setting errno is reported as EIO, not with an
    // older code.
    errno = 0;
    if (!fill(out.fd) || ::fchmod(out.fd, 0600) != 0) {
        // Saved first, because unlink may overwrite errno.
        int const code = errno ? errno : EIO;
        ::unlink(temp.c_str());
        return fail(system_error_text(code));
    }
    // Closing can report a delayed write error, so it is checked before the rename. The descriptor
    // is then set to -1, or the destructor would close a number that may since belong to another
    // file.
    int const closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0 || ::rename(temp.c_str(), (folder / std::string(name)).c_str()) != 0) {
        int const code = errno ? errno : EIO;
        ::unlink(temp.c_str());
        return fail(system_error_text(code));
    }
    return {};
}

}  // namespace

bool is_private_folder(std::filesystem::path const& path, uid_t uid) {
    // lstat does not follow links, so a symbolic link to a fitting folder is refused.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // The mask includes the set-id and sticky bits: 0700 passes, while 0755 and 01700 do not.
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) == 0700;
}

bool make_private_folder(std::filesystem::path const& path, uid_t uid) {
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away; never more than 0700 is set.
        if (::chmod(path.c_str(), 0700) != 0) return false;
    } else if (errno != EEXIST) {
        return false;
    }
    // An existing folder is judged as it is and its mode is not repaired.
    return is_private_folder(path, uid);
}

std::optional<std::filesystem::path> private_user_folder(std::filesystem::path const& temp_dir,
                                                         std::string_view prefix, uid_t uid) {
    std::error_code ec;
    // The error is not looked at here: if the parent is missing, mkdir fails and the result is
    // none.
    std::filesystem::create_directories(temp_dir, ec);
    auto folder = temp_dir / fmt::format("{}-{}", prefix, uid);
    if (!make_private_folder(folder, uid)) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> private_temp_folder(std::string_view prefix) {
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    // The effective user is the one a new folder belongs to, so the owner check has to compare
    // with it.
    return private_user_folder(temp, prefix, ::geteuid());
}

Result<void> write_private_file(std::filesystem::path const& folder, std::string_view name,
                                std::string_view bytes) {
    return write_replacing(folder, name, [&](int fd) { return write_all(fd, bytes.data(), bytes.size()); });
}

Result<void> copy_private_file(std::filesystem::path const& folder, std::string_view name,
                               std::filesystem::path const& source) {
    // Non-blocking so that a pipe in the source's place cannot hold us.
    Fd in{::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) return errno_failure();
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path changes meanwhile.
    if (::fstat(in.fd, &st) != 0) return errno_failure();
    if (S_ISDIR(st.st_mode)) return fail(system_error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail(std::string(kNotARegularFile));
    // Reached only once the source is known to be a regular file, so a refused source leaves the
    // target untouched.
    return write_replacing(folder, name, [&](int out) {
        std::array<char, 64 * 1024> buffer;
        while (true) {
            auto n = ::read(in.fd, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                // errno from the failed read is still set when write_replacing picks its error
                // text.
                return false;
            }
            if (n == 0) return true;
            if (!write_all(out, buffer.data(), static_cast<std::size_t>(n))) return false;
        }
    });
}

}  // namespace platform::fs
