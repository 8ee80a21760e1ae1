// The `linked-watcher` thread: keeps the folder watcher registered on every
// linked collection folder and turns each change below one into the id of
// the collection it belongs to and the changed path, sent to the UI thread
// over a channel, with what it could not watch on a second one. The command
// sender lives in a process-wide cell set once; nothing here touches the
// application model.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/fs/watcher.h"
#include "platform/result.h"
#include "platform/thread/channel.h"

namespace app::linked_watcher {

inline constexpr char kThreadName[] = "linked-watcher";
inline constexpr std::string_view kNotStarted = "Linked watcher is not started";
inline constexpr std::string_view kThreadStopped = "Linked watcher thread stopped";

struct WatchFolder {
    std::string collection_id;
    // Always canonical.
    std::filesystem::path folder;
};
struct UnwatchCollection {
    std::string collection_id;
};
using LinkedWatchCommand = std::variant<WatchFolder, UnwatchCollection>;

// Registered folder (canonical) to collection id.
struct LinkedRoots {
    std::mutex roots_mutex;  // "linked watcher roots": guards `folders`
    std::unordered_map<std::string, std::string> folders;
};

// One change below a linked folder: the collection, and the path the change
// named (canonical), so the application can tell its own writes from
// another program's.
struct LinkedReport {
    std::string collection_id;
    std::filesystem::path path;
    bool operator==(LinkedReport const&) const = default;
};

using ChangeReceiver = platform::thread::Receiver<LinkedReport>;
using ChangeSender = platform::thread::Sender<LinkedReport>;
using CommandReceiver = platform::thread::Receiver<LinkedWatchCommand>;

// What the thread could not watch: one collection's folder, or every folder
// when the watcher itself could not start (no collection id).
struct WatchFailure {
    std::string collection_id;
    std::filesystem::path folder;
    std::string message;
};
using FailureSender = platform::thread::Sender<WatchFailure>;
using FailureReceiver = platform::thread::Receiver<WatchFailure>;

struct SpawnedWatcher {
    ChangeReceiver changes;
    FailureReceiver failures;
};

// Starts the thread and returns the receiving ends of its channels. A
// second call (another application in the same process) starts a thread
// that takes the command cell over; the earlier thread then ends and its
// receivers yield nothing more.
SpawnedWatcher spawn_linked_watcher();

// Delivers one command to the running thread.
platform::Result<void> send_linked_watch_command(LinkedWatchCommand command);

// The id of the deepest registered folder that holds `canonical`, compared
// component by component; none when no folder does.
std::optional<std::string> collection_for_path(LinkedRoots const& roots,
                                               std::filesystem::path const& canonical);

// The folder watcher's handler: one report per path that lies below a
// registered folder; access and other kinds and paths that no longer exist
// report nothing, but for a registered folder itself removed.
void handle_linked_event(platform::fs::WatchEvent const& event, ChangeSender& changes, LinkedRoots& roots);

// The body of the thread; the watcher is made by `make_watcher` so tests can
// make it fail. What cannot be watched goes to standard error and to
// `failures`.
using WatcherFactory =
    std::function<platform::Result<std::unique_ptr<platform::fs::Watcher>>(platform::fs::Watcher::Callback)>;
void linked_watcher_main(CommandReceiver commands, ChangeSender changes, std::shared_ptr<LinkedRoots> roots,
                         WatcherFactory const& make_watcher, FailureSender failures = {});

// The platform's fully resolved form of an existing path.
std::optional<std::filesystem::path> canonical_folder(std::filesystem::path const& path);

}  // namespace app::linked_watcher
