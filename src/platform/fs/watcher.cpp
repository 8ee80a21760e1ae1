/*
 * Turns inotify events into callback calls. `create` opens the inotify descriptor and a wake-up
 * eventfd, then starts the thread that polls both in `run`; `handle_events` finds the folder
 * behind each event's watch descriptor in `watches_` and rebuilds the path. Callers and the thread
 * share that map under its mutex, which is released before the callback runs, so the callback may
 * itself call `watch` or `unwatch`. The destructor wakes and joins the thread before the
 * descriptors are closed.
 */
#include "platform/fs/watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/fs/read_file.h"
#include "platform/thread/named_thread.h"

namespace platform::fs {

namespace {

namespace stdfs = std::filesystem;

// IN_ONLYDIR makes the kernel refuse anything but a folder, which covers a path replaced between
// `is_real_folder` and the add.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Looks at the link itself, so a link to a folder does not count, and a recursive watch cannot be
// led round in a circle.
bool is_real_folder(stdfs::path const& p) {
    std::error_code ec;
    auto st = stdfs::symlink_status(p, ec);
    return !ec && st.type() == stdfs::file_type::directory;
}

// A rename between watched folders arrives as two events: `remove` for the old name, `create` for
// the new one. Bits outside these groups, such as IN_UNMOUNT, give `other`.
WatchKind kind_of(std::uint32_t mask) {
    if (mask & (IN_CREATE | IN_MOVED_TO)) return WatchKind::create;
    if (mask & (IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF)) return WatchKind::remove;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) return WatchKind::modify;
    if (mask & IN_ACCESS) return WatchKind::access;
    return WatchKind::other;
}

}  // namespace

Result<std::unique_ptr<Watcher>> Watcher::create(Callback on_change) {
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return fail(system_error_text(errno));
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        // close may overwrite errno, so it is kept first.
        int err = errno;
        ::close(fd);
        return fail(system_error_text(err));
    }
    std::unique_ptr<Watcher> w(new Watcher(fd, wake, std::move(on_change)));
    auto t = thread::start_named_thread(kWatcherThreadName, [raw = w.get()] { raw->run(); });
    // `thread_` is still empty here, so the destructor joins nothing and just closes both
    // descriptors.
    if (!t) return fail(t.error().message);
    w->thread_ = std::move(*t);
    return w;
}

Watcher::Watcher(int fd, int wake_fd, Callback on_change)
    : fd_(fd), wake_fd_(wake_fd), on_change_(std::move(on_change)) {}

Watcher::~Watcher() {
    // The eventfd stays readable once written, so the thread sees it even when it is not in poll
    // yet. Since the thread is joined here, the watcher must not be destroyed from its own
    // callback.
    std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
    ::close(wake_fd_);
}

Result<void> Watcher::add_one(stdfs::path const& folder, stdfs::path const& root, bool recursive) {
    // For a folder already watched, inotify returns the same descriptor, and the entry below is
    // replaced, root and recursion included.
    int wd = ::inotify_add_watch(fd_, folder.c_str(), kWatchMask | IN_DONT_FOLLOW);
    if (wd < 0) return fail(system_error_text(errno));
    std::lock_guard lock(watches_mutex_);
    watches_[wd] = {folder, root, recursive};
    return {};
}

void Watcher::add_below(stdfs::path const& folder, stdfs::path const& root) {
    std::error_code ec;
    stdfs::directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    for (; it != stdfs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        auto const& p = it->path();
        if (!is_real_folder(p)) continue;
        // The watch goes on before the listing: a folder made in between is found by the listing,
        // a later one by its event. Seen by both, it is merely added again.
        if (add_one(p, root, true)) add_below(p, root);
    }
}

Result<void> Watcher::watch(stdfs::path const& folder, bool recursive) {
    if (!is_real_folder(folder)) return fail("not a folder");
    TRY(add_one(folder, folder, recursive));
    if (recursive) add_below(folder, folder);
    return {};
}

void Watcher::unwatch(stdfs::path const& folder) {
    std::vector<int> gone;
    {
        std::lock_guard lock(watches_mutex_);
        for (auto it = watches_.begin(); it != watches_.end();) {
            // Paths are compared as spelled: "/a/" does not end a watch made on "/a".
            if (it->second.root == folder) {
                gone.push_back(it->first);
                it = watches_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Events still queued for these descriptors find no entry in `handle_events` and are dropped.
    for (int wd : gone) ::inotify_rm_watch(fd_, wd);
}

void Watcher::report_overflow() {
    std::vector<stdfs::path> roots;
    {
        std::lock_guard lock(watches_mutex_);
        // Only a watch's top entry has folder equal to root, so "/a" with three sub-folders holds
        // four entries but gives one report.
        for (auto const& [wd, w] : watches_)
            if (w.folder == w.root) roots.push_back(w.root);
    }
    if (!on_change_) return;
    for (auto& r : roots) on_change_(WatchEvent{std::move(r), WatchKind::any, true});
}

void Watcher::handle_events(char const* buffer, std::size_t length) {
    for (std::size_t at = 0; at + sizeof(inotify_event) <= length;) {
        auto const* e = reinterpret_cast<inotify_event const*>(buffer + at);
        // Records vary in length: a 16-byte header with a name field padded to 16 bytes moves `at`
        // by 32. Moving on here lets every `continue` below go to the next record.
        at += sizeof(inotify_event) + e->len;
        // Tested before the lookup because an overflow event carries descriptor -1, which belongs
        // to no watch.
        if (e->mask & IN_Q_OVERFLOW) {
            report_overflow();
            continue;
        }
        Watched watched;
        {
            std::lock_guard lock(watches_mutex_);
            auto it = watches_.find(e->wd);
            // The kernel has already dropped this watch, after `unwatch` or because the folder is
            // gone; no callback is made.
            if (e->mask & IN_IGNORED) {
                if (it != watches_.end()) watches_.erase(it);
                continue;
            }
            if (it == watches_.end()) continue;
            // Copied, since `unwatch` may erase the entry once the lock is released.
            watched = it->second;
        }
        stdfs::path path = watched.folder;
        if (e->len > 0 && e->name[0] != '\0') path /= e->name;
        // A folder made or moved in below a recursive watch joins it, with
        // whatever was already put into it.
        if (watched.recursive && (e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) &&
            is_real_folder(path) && add_one(path, watched.root, true))
            add_below(path, watched.root);
        // What `add_below` found inside a new folder gets no event of its own; this one, for the
        // folder, stands for it.
        if (on_change_) on_change_(WatchEvent{std::move(path), kind_of(e->mask), false});
    }
}

void Watcher::run() {
    // Large enough for many events with the longest names.
    std::vector<char> buffer(64 * (sizeof(inotify_event) + NAME_MAX + 1));
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        for (;;) {
            ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            // The descriptor does not block, so an emptied queue ends the reads with EAGAIN and
            // control returns to poll.
            if (got <= 0) break;
            handle_events(buffer.data(), static_cast<std::size_t>(got));
        }
    }
}

}  // namespace platform::fs
