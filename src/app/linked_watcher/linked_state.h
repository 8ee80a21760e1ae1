// What the application keeps about its linked collections (`LinkedState`):
// the scan baselines, the suppression and due instants of reported changes,
// the folders that could not be watched, the watcher's change receiver, the
// open disk conflict, the channel of baselines read after saves and the one
// of the scan's walks. Owned by `VelmorApp`, UI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/linked_watcher/watcher_thread.h"
#include "platform/ui/dispatcher.h"

namespace app::linked_watcher {

inline constexpr auto kQuietPeriod = std::chrono::milliseconds(250);
inline constexpr auto kSuppression = std::chrono::milliseconds(750);
inline constexpr auto kScanInterval = std::chrono::seconds(30);
inline constexpr auto kUnwatchedScanInterval = std::chrono::seconds(2);

// 100 ns intervals since 1601-01-01, as the stamps are kept.
using FileTime = std::int64_t;
inline constexpr FileTime kUnixEpochFileTime = 116444736000000000;

struct DiskConflict {
    std::string collection_id;
    std::string request_id;
    std::string request_name;

    bool operator==(DiskConflict const&) const = default;
};

// A linked folder's newest modification time, read on the storage writer
// after a save.
struct LinkedStamp {
    std::string collection_id;
    std::filesystem::path folder;
    FileTime time = 0;
    // Walked after a save, so its writes are done.
    bool after_save = false;
};

// One throttled scan's walk of the linked folders, made on the storage
// writer so the UI thread never waits on the disk.
struct LinkedScan {
    std::vector<LinkedStamp> folders;
};

struct LinkedState {
    std::map<std::string, FileTime, std::less<>> stamps;
    std::map<std::string, platform::ui::Duration, std::less<>> suppressed_until;
    std::map<std::string, platform::ui::Duration, std::less<>> pending;
    std::optional<platform::ui::Duration> last_scan;
    // Collections whose files a save held back because another program
    // changed them: reloaded once due, whatever hides reports.
    std::set<std::string, std::less<>> outside;
    // A report dropped while the application's own writes were hidden is
    // checked by a scan once that ends.
    std::optional<platform::ui::Duration> rescan_at;
    bool watch_started = false;
    std::set<std::string, std::less<>> unwatched;
    std::optional<ChangeReceiver> change_rx;
    std::optional<DiskConflict> disk_conflict;
    // The baselines read after saves, applied by the next poll or scan.
    std::optional<platform::thread::Sender<LinkedStamp>> stamp_tx;
    std::optional<platform::thread::Receiver<LinkedStamp>> stamp_rx;
    // The walk of the last scan, until its result is taken.
    std::optional<platform::thread::Receiver<LinkedScan>> scan_rx;
    // An import or an open-collection flow holds the collection list.
    bool collection_operation_running = false;
    // The clock all instants above are on; the window gives its dispatcher's.
    std::function<platform::ui::Duration()> clock = [] {
        return std::chrono::duration_cast<platform::ui::Duration>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
};

// The newest last-write time of the folder and everything below it, links
// to folders followed, each folder entered once.
FileTime newest_modification_time(std::filesystem::path const& folder);

}  // namespace app::linked_watcher
