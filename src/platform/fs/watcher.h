// Folder change notifications over inotify (`Watcher`): a folder is watched
// alone or with everything below it, a recursive watch being one sub-watch
// per folder, added as folders appear. Changes are reported on the watcher's
// own thread to the callback it was made with; the theme and keymap reload
// tasks turn them into messages for the UI thread.
#pragma once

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

// One change: the file or folder it touched (the watched folder itself when
// the event names nothing inside it).
struct WatchEvent {
    std::filesystem::path path;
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

private:
    Watcher(int fd, int wake_fd, Callback on_change);
    void run();
    void handle_events(char const* buffer, std::size_t length);
    Result<void> add_one(std::filesystem::path const& folder, bool recursive);
    void add_below(std::filesystem::path const& folder);

    int fd_ = -1;
    int wake_fd_ = -1;
    Callback on_change_;
    std::mutex watches_mutex_;  // guards watches_
    struct Watched {
        std::filesystem::path folder;
        bool recursive = false;
    };
    std::unordered_map<int, Watched> watches_;
    std::thread thread_;
};

}  // namespace platform::fs
