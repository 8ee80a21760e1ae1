// Folder change notifications over inotify (`Watcher`): a folder is watched
// alone or with everything below it, a recursive watch being one sub-watch
// per folder, added as folders appear. Changes are reported on the watcher's
// own thread to the callback it was made with; the theme and keymap reload
// tasks turn them into messages for the UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/result.h"

namespace platform::fs {

inline constexpr char kWatcherThreadName[] = "fs-watcher";

enum class WatchKind : std::uint8_t { any, access, create, modify, remove, other };

// One change: the file or folder it touched (the watched folder itself when
// the event names nothing inside it). When the kernel's queue overflowed,
// changes were lost: one event of kind `any` per watched root says so.
struct WatchEvent {
    std::filesystem::path path;
    WatchKind kind = WatchKind::any;
    bool overflow = false;
};

class Watcher {
public:
    using Callback = std::function<void(WatchEvent const&)>;

    // Fails with the system's text when inotify or the thread cannot start.
    static Result<std::unique_ptr<Watcher>> create(Callback on_change);
    ~Watcher();
    Watcher(Watcher const&) = delete;
    Watcher& operator=(Watcher const&) = delete;

    // Watches `folder` (and, when recursive, every folder below it, links not
    // followed). Fails when `folder` is no folder or cannot be watched; a
    // sub-folder that cannot be watched is passed over.
    Result<void> watch(std::filesystem::path const& folder, bool recursive);
    // Stops watching `folder` and the sub-folders its watch added; a folder
    // that is not watched is no error.
    void unwatch(std::filesystem::path const& folder);

private:
    Watcher(int fd, int wake_fd, Callback on_change);
    void run();
    void handle_events(char const* buffer, std::size_t length);
    Result<void> add_one(std::filesystem::path const& folder, std::filesystem::path const& root,
                         bool recursive);
    void add_below(std::filesystem::path const& folder, std::filesystem::path const& root);
    void report_overflow();

    int fd_ = -1;
    int wake_fd_ = -1;
    Callback on_change_;
    std::mutex watches_mutex_;  // guards watches_
    struct Watched {
        std::filesystem::path folder;
        // The folder given to `watch` that this watch serves.
        std::filesystem::path root;
        bool recursive = false;
    };
    std::unordered_map<int, Watched> watches_;
    std::thread thread_;
};

}  // namespace platform::fs
