#include "app/storage/root/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>

#include "app/storage/root/file_read.h"
#include "platform/json/scan.h"

namespace app::storage::root {

namespace {

std::atomic<std::uint64_t> TEMP_FILE_COUNTER{0};

constexpr mode_t kOwnerOnlyFile = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kSharedFile = 0666;
constexpr mode_t kSharedFolder = 0777;

platform::unexpected<IoError> errno_fail() {
    return platform::unexpected(io_error_from_errno(errno ? errno : EIO));
}

bool is_folder(std::filesystem::path const& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Like create_directories, with the mode of each folder it makes.
IoResult<void> create_folders(std::filesystem::path const& folder, mode_t mode) {
    if (is_folder(folder)) return {};
    std::filesystem::path prefix;
    for (auto const& part : folder) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return errno_fail();
    }
    if (!is_folder(folder)) return platform::unexpected(io_error_from_errno(ENOTDIR));
    return {};
}

std::uint64_t now_nanoseconds() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

IoResult<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno_fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// The temporary file, written, flushed and closed.
IoResult<void> write_temporary(std::filesystem::path const& temporary, std::string_view bytes, mode_t mode) {
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno_fail();
    auto written = write_all(fd, bytes);
    if (written && ::fsync(fd) != 0) written = errno_fail();
    if (written && ::close(fd) != 0) return errno_fail();
    if (!written) ::close(fd);
    return written;
}

void flush_folder(std::filesystem::path const& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// A file written before owner-only files existed keeps its bytes but loses
// the group and other bits.
void narrow_access(std::filesystem::path const& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        (void)::chmod(target.c_str(), st.st_mode & 0700);
}

}  // namespace

std::string temporary_file_name(std::filesystem::path const& target, long pid, std::uint64_t nanoseconds,
                                std::uint64_t counter) {
    std::string name = "managed-file";
    if (target.has_filename()) {
        auto const native = target.filename().native();
        // Only a UTF-8 name is used as it stands.
        if (platform::json::valid_utf8(native)) name = native;
    }
    return "." + name + ".tmp-" + std::to_string(pid) + "-" + std::to_string(nanoseconds) + "-" +
           std::to_string(counter);
}

std::uint64_t next_temp_file_counter() { return TEMP_FILE_COUNTER.load(); }

IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access) {
    return write_managed_file(target, bytes, access, WriteSteps{});
}

IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access, WriteSteps const& steps) {
    bool const owner_only = access == FileAccess::owner_only;
    if (auto current = read_profile_file(target); current && *current == bytes) {
        if (owner_only) narrow_access(target);
        return {};
    }
    if (!target.has_filename())
        return io_fail(IoErrorKind::invalid_input, std::string(kNoParent) + target.string());
    auto folder = target.parent_path();
    if (folder.empty()) folder = ".";
    TRY(create_folders(folder, owner_only ? kOwnerOnlyFolder : kSharedFolder));

    auto const counter = TEMP_FILE_COUNTER.fetch_add(1);
    auto const temporary =
        folder / temporary_file_name(target, static_cast<long>(::getpid()), now_nanoseconds(), counter);
    auto fail_and_clean = [&](IoError error) -> IoResult<void> {
        (void)::unlink(temporary.c_str());
        return platform::unexpected(std::move(error));
    };
    if (auto written = write_temporary(temporary, bytes, owner_only ? kOwnerOnlyFile : kSharedFile);
        !written) {
        // Exclusive creation failing means the name is someone else's file.
        if (written.error().message == io_error_from_errno(EEXIST).message) return written;
        return fail_and_clean(std::move(written).error());
    }
    if (steps.before_rename) {
        if (auto ok = steps.before_rename(temporary); !ok) return fail_and_clean(std::move(ok).error());
    }
    // rename(2) replaces the target in one step; the old file stays until then.
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail_and_clean(io_error_from_errno(errno));
    flush_folder(folder);
    return {};
}

IoResult<void> apply_tree_writes(TreeWritePlan const& plan) {
    std::optional<IoError> first;
    auto remember = [&](std::filesystem::path const& path, IoError const& error) {
        if (!first) first = IoError{error.kind, path.string() + ": " + error.message};
    };
    for (auto const& [path, file] : plan.writes) {
        if (auto ok = write_managed_file(path, file.bytes, file.access); !ok) remember(path, ok.error());
    }
    for (auto const& path : plan.removals) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) remember(path, io_error_from_errno(errno));
    }
    if (first) return platform::unexpected(std::move(*first));
    return {};
}

}  // namespace app::storage::root
