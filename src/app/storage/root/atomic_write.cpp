#include "app/storage/root/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/storage/root/file_faults.h"
#include "app/storage/root/file_hooks.h"
#include "app/storage/root/guarded_removal.h"
#include "app/storage/root/read_only_roots.h"
#include "app/storage/root/trash.h"
#include "app/storage/root/writer_stamp.h"
#include "domain/opencollection/folder_files.h"
#include "platform/json/scan.h"

namespace app::storage::root {

namespace {

std::atomic<std::uint64_t> TEMP_FILE_COUNTER{0};

constexpr char kWriteThreadName[] = "velmor-write";
// Fewer writes than this are made one after another, in list order.
constexpr std::size_t kWritesForThreads = 128;
// The most files of one folder one thread makes in a row.
constexpr std::size_t kFilesPerRun = 128;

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
        if (!is_folder(prefix) && injected_fault(FileStep::make_folder, prefix)) return errno_fail();
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return errno_fail();
    }
    if (!is_folder(folder)) return platform::unexpected(io_error_from_errno(ENOTDIR));
    return {};
}

IoResult<void> write_all(int fd, std::string_view bytes, std::filesystem::path const& target) {
    if (injected_fault(FileStep::write, target)) return errno_fail();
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

// Later than the last time this process gave a file, at the clock's full
// precision. A load that finds two files of one item takes the one written
// last, and the file system's own times are coarse enough for two writes
// in a row to share one.
timespec next_modification_time() {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t const now = now_nanoseconds();
    std::uint64_t previous = last.load();
    std::uint64_t next = 0;
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return timespec{static_cast<time_t>(next / 1'000'000'000), static_cast<long>(next % 1'000'000'000)};
}

IoResult<void> flush_and_close(int fd, std::filesystem::path const& target) {
    IoResult<void> done;
    if (injected_fault(FileStep::flush, target) || ::fsync(fd) != 0) done = errno_fail();
    if (::close(fd) != 0 && done) done = errno_fail();
    return done;
}

// A file written before owner-only files existed keeps its bytes but loses
// the group and other bits.
void narrow_access(std::filesystem::path const& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        (void)::chmod(target.c_str(), st.st_mode & 0700);
}

// The longest file name most file systems take.
constexpr std::size_t kNameMax = 255;

// Only a UTF-8 name is used as it stands, and only one short enough to
// carry the stamp: a target whose own name is near the limit is still
// written.
std::string temporary_name_for(std::string_view target_name, long pid, std::uint64_t nanoseconds,
                               std::uint64_t counter) {
    std::string stamp = ".tmp-";
    stamp += std::to_string(pid);
    stamp += '-';
    stamp += std::to_string(nanoseconds);
    stamp += '-';
    stamp += std::to_string(counter);
    std::string out = ".";
    if (!target_name.empty() && platform::json::valid_utf8(target_name) &&
        1 + target_name.size() + stamp.size() <= kNameMax)
        out += target_name;
    else
        out += "managed-file";
    return out + stamp;
}

}  // namespace

std::string temporary_file_name(std::filesystem::path const& target, long pid, std::uint64_t nanoseconds,
                                std::uint64_t counter) {
    std::string name;
    if (target.has_filename()) name = target.filename().native();
    return temporary_name_for(name, pid, nanoseconds, counter);
}

std::uint64_t next_temp_file_counter() { return TEMP_FILE_COUNTER.load(); }

IoResult<void> write_managed_file(std::filesystem::path const& target, std::string_view bytes,
                                  FileAccess access) {
    return write_managed_file(target, bytes, access, WriteSteps{});
}

namespace {

// The folder a batch writes into, opened once so that each file's steps
// name it by descriptor rather than walking the whole path again.
struct OpenFolder {
    std::filesystem::path path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // Made by this write: none of its files can exist yet.
    bool made = false;
    // Set while `path` is the temporary folder that becomes this one whole.
    std::optional<std::filesystem::path> arrives_at;
    std::optional<IoError> error;

    OpenFolder() = default;
    OpenFolder(OpenFolder const&) = delete;
    OpenFolder& operator=(OpenFolder const&) = delete;
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
};

void open_folder(OpenFolder& folder, bool owner_only) {
    folder.made = !is_folder(folder.path);
    if (auto made = create_folders(folder.path, owner_only ? kOwnerOnlyFolder : kSharedFolder); !made) {
        folder.error = std::move(made).error();
        return;
    }
    folder.fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be entered but not listed still takes files; only
    // its flushes fail, as they did by path.
    if (folder.fd < 0 && errno == EACCES)
        folder.fd = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (folder.fd < 0 || ::fstat(folder.fd, &st) != 0) {
        folder.error = io_error_from_errno(errno ? errno : EIO);
        return;
    }
    folder.device = st.st_dev;
    folder.inode = st.st_ino;
}

// The folder the path names is still the one opened: the files renamed
// through its descriptor are where the path says.
bool still_at_its_path(OpenFolder const& folder) {
    struct stat st {};
    return ::stat(folder.path.c_str(), &st) == 0 && st.st_dev == folder.device && st.st_ino == folder.inode;
}

// Whether the file holds exactly `bytes`. Only a regular file of the new
// length can, so a larger one is never read, nor a pipe waited on.
bool holds_exactly(int folder_fd, std::string const& name, std::string_view bytes) {
    int const fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uint64_t>(st.st_size) == bytes.size();
    char buffer[16384];
    while (same) {
        auto const n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0 && bytes.empty();
            break;
        }
        auto const got = static_cast<std::size_t>(n);
        same = got <= bytes.size() && std::string_view(buffer, got) == bytes.substr(0, got);
        bytes.remove_prefix(std::min(got, bytes.size()));
    }
    ::close(fd);
    return same;
}

// Nobody may write it (root may, but a file without write bits is one its
// owner keeps as it is), or this process may not.
bool read_only(int folder_fd, std::string const& name, struct stat const& st) {
    if ((st.st_mode & 0222) == 0) return true;
    return ::faccessat(folder_fd, name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The replaced file's permission bits (an owner-only file's narrowed to the
// owner's) and, where this process may give them, its owner and group.
void take_over_access(int fd, struct stat const& replaced, bool owner_only) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid)) {
        // Giving a file away takes the right to; a group of one's own does not.
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && made.st_gid != replaced.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
    (void)::fchmod(fd, replaced.st_mode & (owner_only ? 0700u : 0777u));
}

// One write up to its temporary file: nothing to do (`fd` < 0 and no
// temporary), or the temporary written and still open.
struct PreparedWrite {
    OpenFolder const* folder = nullptr;
    std::string name;
    std::string temporary;
    int fd = -1;
    // No file was at the target: the write makes one.
    bool creates = false;
    // Only where no file is.
    bool must_be_new = false;
    // Only while the file there is as planned, see `ManagedWrite`.
    StillAsPlanned const* still_as_planned = nullptr;
    std::filesystem::path const* planned_target = nullptr;
    bool* held_back = nullptr;
};

std::filesystem::path temporary_path(PreparedWrite const& w) { return w.folder->path / w.temporary; }

IoResult<void> read_only_check(std::filesystem::path const& target) {
    if (auto held = read_only_root_holding(target))
        return io_fail(IoErrorKind::other, held->string() + ": " + std::string(kReadOnlyProfile));
    if (!target.has_filename())
        return io_fail(IoErrorKind::invalid_input, std::string(kNoParent) + target.string());
    return {};
}

// The steps short of the flush, in a folder already open. A failure leaves
// no temporary file.
IoResult<PreparedWrite> prepare_write(OpenFolder const& folder, std::filesystem::path const& target,
                                      std::string_view bytes, FileAccess access, timespec modified,
                                      std::filesystem::path const* moved_from = nullptr,
                                      bool must_be_new = false) {
    if (folder.error) return platform::unexpected(*folder.error);
    bool const owner_only = access == FileAccess::owner_only;
    PreparedWrite out;
    out.folder = &folder;
    out.name = std::string(name_in_folder(target));
    if (!folder.made && holds_exactly(folder.fd, out.name, bytes)) {
        if (owner_only) narrow_access(target);
        return PreparedWrite{};
    }
    // A file written over keeps who may read it; one nobody may write is
    // not written over at all.
    struct stat replaced {};
    bool const replaces = !folder.made && !folder.arrives_at &&
                          ::fstatat(folder.fd, out.name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(replaced.st_mode);
    if (replaces && read_only(folder.fd, out.name, replaced))
        return io_fail(IoErrorKind::other, std::string(kReadOnlyFile));
    struct stat there {};
    out.creates = folder.made || folder.arrives_at ||
                  ::fstatat(folder.fd, out.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0;
    out.must_be_new = must_be_new;
    if (must_be_new && !out.creates) return io_fail(IoErrorKind::other, std::string(kMadeMeanwhile));
    // A moved file is new at its place but keeps who may read and run it.
    bool const inherits = !replaces && moved_from && !moved_from->empty() &&
                          ::lstat(moved_from->c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    // In a folder that arrives whole the file takes its own name at once.
    if (folder.arrives_at) {
        out.temporary = out.name;
    } else {
        auto const counter = TEMP_FILE_COUNTER.fetch_add(1);
        out.temporary =
            temporary_name_for(out.name, static_cast<long>(::getpid()), now_nanoseconds(), counter);
    }
    out.fd = injected_fault(FileStep::create, target)
                 ? -1
                 : ::openat(folder.fd, out.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            owner_only || replaces || inherits ? kOwnerOnlyFile : kSharedFile);
    // Exclusive creation failing means the name is someone else's file.
    if (out.fd < 0) return errno_fail();
    // Before any byte is in it, so it is never open wider than the file it
    // replaces.
    if (replaces || inherits) take_over_access(out.fd, replaced, owner_only);
    auto written = write_all(out.fd, bytes, target);
    if (!written) {
        ::close(out.fd);
        (void)::unlinkat(folder.fd, out.temporary.c_str(), 0);
        return platform::unexpected(std::move(written).error());
    }
    timespec const times[2] = {{0, UTIME_OMIT}, modified};
    (void)::futimens(out.fd, times);
    return out;
}

IoResult<void> drop_temporary(PreparedWrite const& w, IoError error) {
    (void)::unlinkat(w.folder->fd, w.temporary.c_str(), 0);
    return platform::unexpected(std::move(error));
}

// The flushed temporary over the target; rename(2) replaces the target in
// one step, the old file staying until then.
IoResult<void> put_in_place(PreparedWrite const& w, WriteSteps const& steps) {
    if (steps.before_rename) {
        if (auto ok = steps.before_rename(temporary_path(w)); !ok)
            return drop_temporary(w, std::move(ok).error());
    }
    // Its folder's rename puts it in place, with the others.
    if (w.folder->arrives_at) return {};
    if (injected_fault(FileStep::rename, w.folder->path / w.name))
        return drop_temporary(w, io_error_from_errno(errno));
    if (w.still_as_planned && !w.must_be_new) {
        auto const done = replace_if_still_as_planned(
            w.folder->fd, w.temporary.c_str(), w.name.c_str(),
            [&](std::string_view const* bytes) { return (*w.still_as_planned)(*w.planned_target, bytes); });
        if (!done) return drop_temporary(w, done.error());
        if (*done == GuardedReplace::kept) {
            (void)::unlinkat(w.folder->fd, w.temporary.c_str(), 0);
            *w.held_back = true;
        }
        return {};
    }
    if (w.must_be_new) {
        if (rename_without_replacing_at(w.folder->fd, w.temporary.c_str(), w.folder->fd, w.name.c_str()))
            return {};
        if (errno == EEXIST)
            return drop_temporary(w, IoError{IoErrorKind::other, std::string(kMadeMeanwhile)});
        return drop_temporary(w, io_error_from_errno(errno));
    }
    if (::renameat(w.folder->fd, w.temporary.c_str(), w.folder->fd, w.name.c_str()) != 0)
        return drop_temporary(w, io_error_from_errno(errno));
    return {};
}

IoResult<void> flush_temporary(PreparedWrite const& w) {
    int fd = ::openat(w.folder->fd, w.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_fail();
    return flush_and_close(fd, w.folder->path / w.name);
}

IoError folder_replaced(OpenFolder const& folder) {
    return IoError{IoErrorKind::other,
                   folder.path.string() + ": the folder was replaced while it was written"};
}

// Fewer files than this go into a new folder one by one.
constexpr std::size_t kArriveWholeFrom = 64;

// Which of the batch's new folders arrive whole: each takes at least
// `kArriveWholeFrom` files, all of them allowed to, and no other folder of
// the batch lies below it.
std::vector<bool> folders_arriving_whole(std::deque<OpenFolder> const& folders,
                                         std::vector<std::size_t> const& files,
                                         std::vector<bool> const& all_may) {
    std::vector<bool> out(folders.size(), false);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        if (files[f] < kArriveWholeFrom || !all_may[f] || is_folder(folders[f].path)) continue;
        auto const prefix = folders[f].path.native() + "/";
        bool inner = false;
        for (auto const& other : folders) inner = inner || other.path.native().starts_with(prefix);
        out[f] = !inner && folders[f].path.has_filename();
    }
    return out;
}

// The folder is to be made under a temporary name beside where it belongs;
// its parents are made as usual.
void open_arriving_folder(OpenFolder& folder, bool owner_only) {
    auto const final_path = folder.path;
    auto const parent = folder_of(final_path);
    if (auto made = create_folders(parent, owner_only ? kOwnerOnlyFolder : kSharedFolder); !made) {
        folder.error = std::move(made).error();
        return;
    }
    auto const counter = TEMP_FILE_COUNTER.fetch_add(1);
    folder.path = parent / temporary_name_for(final_path.filename().native(), static_cast<long>(::getpid()),
                                              now_nanoseconds(), counter);
    folder.arrives_at = final_path;
    open_folder(folder, owner_only);
}

// The whole folder into place; its files' names are given, for taking it
// apart again when it cannot go. Ends with `path` naming where it is.
IoResult<void> put_folder_in_place(OpenFolder& folder, std::vector<std::string> const& names) {
    auto const final_path = *folder.arrives_at;
    if (injected_fault(FileStep::rename, final_path) ||
        ::rename(folder.path.c_str(), final_path.c_str()) != 0) {
        auto const error = io_error_from_errno(errno);
        for (auto const& name : names) (void)::unlinkat(folder.fd, name.c_str(), 0);
        (void)::rmdir(folder.path.c_str());
        return platform::unexpected(error);
    }
    folder.path = final_path;
    folder.arrives_at.reset();
    file_operation_done();
    int const parent = ::open(folder_of(final_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        (void)::fsync(parent);
        ::close(parent);
    }
    return {};
}

}  // namespace

namespace {

// A file that is a symbolic link is written where the link leads, so the
// link stays a link; a link that leads to no file is written over. In a
// linked folder the save's guard lets through only the links the load
// reads through (see coordinator/file_places.h).
std::filesystem::path written_place(std::filesystem::path const& target) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    auto real = std::filesystem::canonical(target, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec) || ec) return target;
    return real;
}

}  // namespace

IoResult<void> write_managed_file(std::filesystem::path const& link_or_target, std::string_view bytes,
                                  FileAccess access, WriteSteps const& steps) {
    auto const target = written_place(link_or_target);
    TRY(read_only_check(target));
    OpenFolder folder;
    folder.path = folder_of(target);
    open_folder(folder, access == FileAccess::owner_only);
    auto prepared = TRY(prepare_write(folder, target, bytes, access, next_modification_time()));
    if (prepared.fd < 0) return {};
    if (auto flushed = flush_and_close(prepared.fd, target); !flushed)
        return drop_temporary(prepared, std::move(flushed).error());
    file_operation_done();
    TRY(put_in_place(prepared, steps));
    if (!still_at_its_path(folder)) return platform::unexpected(folder_replaced(folder));
    (void)::fsync(folder.fd);
    file_operation_done();
    return {};
}

std::vector<IoResult<void>> write_managed_files(std::span<ManagedWrite const> given,
                                                WriteSteps const& steps) {
    // Links are followed before the writes are grouped by folder.
    std::vector<std::pair<std::size_t, std::filesystem::path>> followed;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (auto place = written_place(*given[i].target); place != *given[i].target)
            followed.emplace_back(i, std::move(place));
    std::vector<ManagedWrite> own;
    if (!followed.empty()) {
        own.assign(given.begin(), given.end());
        for (auto const& [i, place] : followed) own[i].target = &place;
    }
    std::span<ManagedWrite const> const writes =
        followed.empty() ? given : std::span<ManagedWrite const>(own);
    std::vector<IoResult<void>> results(writes.size());
    // Each folder is made and opened once, before any file of it is looked
    // at, and only for the writes that may go ahead.
    std::deque<OpenFolder> folders;
    std::vector<OpenFolder*> folder_of_write(writes.size(), nullptr);
    {
        std::unordered_map<std::string, std::size_t> by_path;
        std::vector<bool> owner_only, all_may;
        std::vector<std::size_t> files;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            auto const& target = *writes[i].target;
            if (auto checked = read_only_check(target); !checked) {
                results[i] = std::move(checked);
                continue;
            }
            auto folder = folder_of(target);
            auto [it, added] = by_path.try_emplace(folder.native(), folders.size());
            if (added) {
                folders.emplace_back().path = std::move(folder);
                owner_only.push_back(false);
                all_may.push_back(true);
                files.push_back(0);
            }
            folder_of_write[i] = &folders[it->second];
            if (writes[i].access == FileAccess::owner_only) owner_only[it->second] = true;
            if (!writes[i].may_arrive_with_folder) all_may[it->second] = false;
            ++files[it->second];
        }
        auto const whole = folders_arriving_whole(folders, files, all_may);
        for (std::size_t f = 0; f < folders.size(); ++f) {
            if (whole[f])
                open_arriving_folder(folders[f], owner_only[f]);
            else
                open_folder(folders[f], owner_only[f]);
        }
    }
    // The temporaries are written on a few threads, nothing renamed yet;
    // their times are taken first so they still follow the list's order.
    std::vector<timespec> times(writes.size());
    for (auto& t : times) t = next_modification_time();
    std::vector<PreparedWrite> prepared(writes.size());
    auto prepare = [&](std::size_t i) {
        auto made = prepare_write(*folder_of_write[i], *writes[i].target, writes[i].bytes, writes[i].access,
                                  times[i], writes[i].moved_from, writes[i].must_be_new);
        if (!made) {
            results[i] = platform::unexpected(std::move(made).error());
            return;
        }
        if (made->fd >= 0 && ::close(std::exchange(made->fd, -1)) != 0) {
            results[i] = drop_temporary(*made, io_error_from_errno(errno));
            return;
        }
        if (writes[i].still_as_planned && writes[i].held_back) {
            made->still_as_planned = writes[i].still_as_planned;
            made->planned_target = given[i].target;
            made->held_back = writes[i].held_back;
        }
        prepared[i] = std::move(*made);
    };
    // A file made in a folder holds that folder's lock, so each thread takes
    // a run of one folder's files at a time rather than every thread
    // queueing on the same folder.
    std::vector<std::vector<std::size_t>> runs;
    {
        std::unordered_map<OpenFolder const*, std::size_t> run_of;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (!folder_of_write[i]) continue;
            auto [it, added] = run_of.try_emplace(folder_of_write[i], runs.size());
            if (!added && runs[it->second].size() >= kFilesPerRun) {
                it->second = runs.size();
                added = true;
            }
            if (added) runs.emplace_back();
            runs[it->second].push_back(i);
        }
    }
    if (writes.size() < kWritesForThreads) {
        for (std::size_t i = 0; i < writes.size(); ++i)
            if (folder_of_write[i]) prepare(i);
    } else {
        domain::opencollection::files::run_each_parallel(runs.size(), kWriteThreadName, [&](std::size_t r) {
            for (auto const i : runs[r]) prepare(i);
        });
    }
    std::vector<std::pair<std::size_t, PreparedWrite>> pending;
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (results[i] && !prepared[i].temporary.empty()) pending.emplace_back(i, std::move(prepared[i]));
    // Every temporary is on the device before any target is replaced, so a
    // crash leaves each target old or whole new. One flush of a file system
    // costs about what one file's does, so each file system the batch writes
    // to (a linked folder may be on another) is flushed once; when that
    // fails (a write-back error, maybe another program's), each of its files
    // is flushed on its own so that only the files that failed are given up.
    std::set<dev_t> flushed_devices, failed_devices;
    for (auto const& entry : pending) {
        auto const& folder = *entry.second.folder;
        if (flushed_devices.insert(folder.device).second &&
            (injected_fault(FileStep::flush, folder.path) || ::syncfs(folder.fd) != 0))
            failed_devices.insert(folder.device);
    }
    if (!failed_devices.empty()) {
        for (auto it = pending.begin(); it != pending.end();) {
            if (!failed_devices.contains(it->second.folder->device)) {
                ++it;
                continue;
            }
            if (auto flushed = flush_temporary(it->second); !flushed) {
                results[it->first] = drop_temporary(it->second, std::move(flushed).error());
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::size_t n = 0; n < pending.size(); ++n) file_operation_done();
    // The collection and folder files in the given order, so each lands
    // before the files of its folder; those then side by side on a few
    // threads (one at a time for a test that looks at each rename).
    std::vector<char> placed(pending.size(), 0);
    auto place = [&](std::size_t k) {
        auto& [i, prepared] = pending[k];
        if (auto done = put_in_place(prepared, steps); !done) {
            results[i] = std::move(done);
            return;
        }
        if (prepared.held_back && *prepared.held_back) return;
        placed[k] = 1;
        if (!prepared.folder->arrives_at) file_operation_done();
    };
    // Each folder's files go one after another: renames within one folder
    // wait on each other.
    std::vector<std::vector<std::size_t>> by_folder;
    std::unordered_map<OpenFolder const*, std::size_t> folder_at;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (is_container_file(*writes[pending[k].first].target)) {
            place(k);
            continue;
        }
        auto [it, added] = folder_at.try_emplace(pending[k].second.folder, by_folder.size());
        if (added) by_folder.emplace_back();
        by_folder[it->second].push_back(k);
    }
    auto place_folder = [&](std::size_t f) {
        for (auto k : by_folder[f]) place(k);
    };
    if (steps.before_rename) {
        for (std::size_t f = 0; f < by_folder.size(); ++f) place_folder(f);
    } else {
        domain::opencollection::files::run_each_parallel(by_folder.size(), kWriteThreadName, place_folder);
    }
    std::set<OpenFolder const*> renamed_into;
    std::vector<std::size_t> renamed;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (!placed[k]) continue;
        renamed_into.insert(pending[k].second.folder);
        renamed.push_back(pending[k].first);
    }
    // The folders that arrive whole go in place once their files are all
    // there; one that cannot go is taken apart, and its files' writes fail.
    for (auto& folder : folders) {
        if (!folder.arrives_at) continue;
        if (!renamed_into.contains(&folder)) {
            (void)::rmdir(folder.path.c_str());
            continue;
        }
        std::vector<std::size_t> inside;
        std::vector<std::string> names;
        for (auto i : renamed)
            if (folder_of_write[i] == &folder) {
                inside.push_back(i);
                names.push_back(std::string(name_in_folder(*writes[i].target)));
            }
        if (auto placed = put_folder_in_place(folder, names); !placed) {
            renamed_into.erase(&folder);
            for (auto i : inside) results[i] = placed;
        }
    }
    // A folder moved away meanwhile took its files along: they are not
    // where the paths say.
    std::set<OpenFolder const*> moved;
    for (auto const* folder : renamed_into) {
        if (still_at_its_path(*folder))
            (void)::fsync(folder->fd);
        else
            moved.insert(folder);
    }
    if (!moved.empty())
        for (auto i : renamed)
            if (results[i] && moved.contains(folder_of_write[i]))
                results[i] = platform::unexpected(folder_replaced(*folder_of_write[i]));
    for (std::size_t k = 0; k < pending.size(); ++k) {
        auto const i = pending[k].first;
        auto const& w = pending[k].second;
        if (placed[k] && w.creates && results[i] && writes[i].created &&
            ::fstatat(w.folder->fd, w.name.c_str(), writes[i].created, AT_SYMLINK_NOFOLLOW) != 0)
            *writes[i].created = {};
    }
    return results;
}

IoResult<void> check_folder_can_be_made(std::filesystem::path const& folder) {
    auto fail = [&](std::filesystem::path const& at, IoError const& error) {
        return io_fail(error.kind, at.string() + ": " + error.message);
    };
    if (is_folder(folder)) return {};
    auto const parent = folder.parent_path();
    if (auto made = create_folders(parent, kSharedFolder); !made) return fail(parent, made.error());
    // Asked of the folder that would hold it, so nothing is made that another
    // start or save could take for a collection's folder.
    if (injected_fault(FileStep::make_folder, folder) ||
        ::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return fail(folder, io_error_from_errno(errno));
    return {};
}

std::optional<TemporaryName> parse_temporary_file_name(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    if (!name.starts_with('.')) return std::nullopt;
    auto const mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    return parse_writer_stamp(name.substr(mark + kMark.size()));
}

namespace {

// A folder made whole holds only its files; one moved aside to be emptied
// holds its tree.
void remove_unfinished_folder(std::filesystem::path const& folder, std::size_t& removed) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        auto const status = it->symlink_status(kind_ec);
        if (kind_ec) continue;
        if (std::filesystem::is_directory(status))
            remove_tree(it->path());
        else if (std::filesystem::is_regular_file(status) && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    (void)::rmdir(folder.c_str());
}

void sweep(std::filesystem::path const& folder, std::set<std::pair<dev_t, ino_t>>& visited,
           std::size_t& removed) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (!visited.insert({st.st_dev, st.st_ino}).second) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        auto const status = it->symlink_status(kind_ec);
        if (kind_ec) continue;
        if (std::filesystem::is_directory(status)) {
            // A folder a dead writer was making whole holds only its files.
            auto const name = parse_temporary_file_name(it->path().filename().native());
            if (name && writer_gone(*name)) {
                remove_unfinished_folder(it->path(), removed);
                continue;
            }
            sweep(it->path(), visited, removed);
            continue;
        }
        if (!std::filesystem::is_regular_file(status)) continue;
        auto const file_name = it->path().filename().native();
        // A file a removal had taken aside when its writer ended goes back.
        if (auto const aside = parse_aside_file_name(file_name)) {
            if (!aside->original.empty() && writer_gone({aside->pid, aside->nanoseconds}))
                (void)rename_without_replacing(it->path(), folder / aside->original);
            continue;
        }
        auto const name = parse_temporary_file_name(file_name);
        if (name && writer_gone(*name) && ::unlink(it->path().c_str()) == 0) ++removed;
    }
}

}  // namespace

std::size_t remove_stale_temporary_files(std::filesystem::path const& folder) {
    std::set<std::pair<dev_t, ino_t>> visited;
    std::size_t removed = 0;
    sweep(folder, visited, removed);
    return removed;
}

}  // namespace app::storage::root
