/*
 * Runs one detached thread that owns the folder watcher and applies watch and unwatch commands in
 * the order they arrive. Senders reach it through a process-wide cell, which stays empty until the
 * thread has been spawned. The watcher's callback and the command loop share the map of registered
 * folders under its mutex: the loop changes it, the callback looks up which collection a changed
 * path belongs to. Changes and failures leave on separate channels, whose receiving ends go to
 * whoever spawned the thread.
 */
#include "app/linked_watcher/watcher_thread.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/thread/named_thread.h"

namespace app::linked_watcher {

namespace stdfs = std::filesystem;
using platform::thread::Sender;

namespace {

struct CommandCell {
    std::mutex sender_mutex;  // "linked watcher mutex": guards `sender`
    std::optional<Sender<LinkedWatchCommand>> sender;
};

// Never destroyed: the watcher's threads then wait through the process's
// exit instead of winding down while the exit's own handlers run.
CommandCell& command_cell() {
    static auto* cell = new CommandCell();
    return *cell;
}

// Whole components; `inner` counts as below `outer` when equal too.
bool starts_with_components(stdfs::path const& inner, stdfs::path const& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        // Comparing components rather than text keeps siblings apart: /work/api-old starts with
        // the characters of /work/api, but its component api-old differs from api.
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

std::size_t component_count(stdfs::path const& p) {
    std::size_t n = 0;
    for (auto const& part : p)
        if (!part.empty()) ++n;
    return n;
}

}  // namespace

// Goes through the error code, so a path that no longer exists gives none instead of an exception.
// It takes files as well as folders; the event handler passes it the changed path.
std::optional<stdfs::path> canonical_folder(stdfs::path const& path) {
    std::error_code ec;
    auto out = stdfs::canonical(path, ec);
    if (ec) return std::nullopt;
    return out;
}

SpawnedWatcher spawn_linked_watcher() {
    auto [command_tx, command_rx] = platform::thread::make_channel<LinkedWatchCommand>();
    auto [change_tx, change_rx] = platform::thread::make_channel<LinkedReport>();
    auto [failure_tx, failure_rx] = platform::thread::make_channel<WatchFailure>();
    auto roots = std::make_shared<LinkedRoots>();
    auto thread = platform::thread::start_named_thread(
        kThreadName, [rx = std::move(command_rx), tx = std::move(change_tx), roots,
                      failures = std::move(failure_tx)]() mutable {
            linked_watcher_main(
                std::move(rx), std::move(tx), roots,
                [](platform::fs::Watcher::Callback cb) {
                    return platform::fs::Watcher::create(std::move(cb));
                },
                std::move(failures));
        });
    if (!thread) {
        std::fputs("spawn linked watcher thread\n", stderr);
        std::abort();
    }
    // Nobody joins the thread; it runs until its command channel yields nothing more.
    thread->detach();
    auto& cell = command_cell();
    {
        std::lock_guard lock(cell.sender_mutex);
        // A later application of the process (a window opened again) takes
        // the commands over; the thread that had them ends with its sender.
        cell.sender = std::move(command_tx);
    }
    return {std::move(change_rx), std::move(failure_rx)};
}

// Success means the command was handed over, not that the folder is watched; a watch that fails is
// reported later on the failure channel. The lock is held through the send, so a new spawn cannot
// replace the sender midway.
platform::Result<void> send_linked_watch_command(LinkedWatchCommand command) {
    auto& cell = command_cell();
    std::lock_guard lock(cell.sender_mutex);
    if (!cell.sender) return platform::fail(std::string(kNotStarted));
    if (!cell.sender->send(std::move(command))) return platform::fail(std::string(kThreadStopped));
    return {};
}

// Reads the map without locking, so the caller must hold `roots_mutex` if other threads can change
// it.
std::optional<std::string> collection_for_path(LinkedRoots const& roots, stdfs::path const& canonical) {
    std::optional<std::string> best;
    std::size_t best_depth = 0;
    for (auto const& [folder, id] : roots.folders) {
        stdfs::path const f(folder);
        if (!starts_with_components(canonical, f)) continue;
        auto const depth = component_count(f);
        // The map has no order, so nested folders are settled by depth. For /work/api/a.json,
        // /work counts 2 components and /work/api counts 3, so the collection of /work/api wins
        // whichever is met first.
        if (!best || depth > best_depth) {
            best = id;
            best_depth = depth;
        }
    }
    return best;
}

void handle_linked_event(platform::fs::WatchEvent const& event, ChangeSender& changes, LinkedRoots& roots) {
    using platform::fs::WatchKind;
    if (event.kind == WatchKind::access || event.kind == WatchKind::other) return;
    std::lock_guard lock(roots.roots_mutex);
    // Registered folders are canonical, so the event's path must be resolved too, or one reached
    // through a symbolic link would match none of them.
    auto const canonical = canonical_folder(event.path);
    if (!canonical) {
        // A registered folder that was removed or moved away reports its
        // own path: its collection is told, and its reload finds it gone.
        if (event.kind == WatchKind::remove)
            if (auto it = roots.folders.find(event.path.lexically_normal().native());
                it != roots.folders.end())
                (void)changes.send(LinkedReport{it->second, it->first});
        return;
    }
    if (auto id = collection_for_path(roots, *canonical))
        (void)changes.send(LinkedReport{std::move(*id), std::move(*canonical)});
}

void linked_watcher_main(CommandReceiver commands, ChangeSender changes, std::shared_ptr<LinkedRoots> roots,
                         WatcherFactory const& make_watcher, FailureSender failures) {
    // The callback holds its own sender and a share of the roots, so neither depends on this
    // function's locals.
    auto watcher = make_watcher([changes, roots](platform::fs::WatchEvent const& e) mutable {
        handle_linked_event(e, changes, *roots);
    });
    if (!watcher) {
        std::fprintf(stderr, "linked watcher: could not start: %s\n", watcher.error().message.c_str());
        (void)failures.send(WatchFailure{{}, {}, watcher.error().message});
        return;
    }
    while (auto command = commands.recv()) {
        if (auto* w = std::get_if<WatchFolder>(&*command)) {
            if (auto done = (*watcher)->watch(w->folder, true); !done) {
                std::fprintf(stderr, "linked watcher: watch %s failed: %s\n", w->folder.c_str(),
                             done.error().message.c_str());
                (void)failures.send(WatchFailure{w->collection_id, w->folder, done.error().message});
                // A failed watch leaves the map untouched and the loop goes on to the next
                // command.
                continue;
            }
            std::lock_guard lock(roots->roots_mutex);
            // A collection has one entry. Without this, a collection moved to a new folder would
            // still be reported for changes below its old one.
            std::erase_if(roots->folders,
                          [&](auto const& entry) { return entry.second == w->collection_id; });
            roots->folders[w->folder.native()] = w->collection_id;
        } else {
            auto const& id = std::get<UnwatchCollection>(*command).collection_id;
            std::vector<stdfs::path> folders;
            {
                // The folders are copied out so that the lock is free during `unwatch`; the event
                // handler takes the same mutex.
                std::lock_guard lock(roots->roots_mutex);
                for (auto const& [folder, owner] : roots->folders)
                    if (owner == id) folders.emplace_back(folder);
            }
            for (auto const& folder : folders) {
                (*watcher)->unwatch(folder);
                std::lock_guard lock(roots->roots_mutex);
                std::erase_if(roots->folders, [&](auto const& entry) {
                    return stdfs::path(entry.first).lexically_normal() == folder.lexically_normal();
                });
            }
        }
    }
}

}  // namespace app::linked_watcher
