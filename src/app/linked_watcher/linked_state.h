// What the application keeps about its linked collections (`LinkedState`):
// the scan baselines, the suppression and due instants of reported changes
// with the paths they named, the folders that could not be watched, the
// watcher's change and failure receivers, the open disk conflict and the
// changes kept over files another program changed, the channel of baselines
// read after saves and the one of the scan's walks, and the save whose write
// is yet to be told. Owned by `VelmorApp`, UI thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/linked_watcher/watcher_thread.h"
#include "domain/collection/model.h"
#include "platform/ui/dispatcher.h"

namespace app::linked_watcher {

inline constexpr auto kQuietPeriod = std::chrono::milliseconds(250);
inline constexpr auto kSuppression = std::chrono::milliseconds(750);
inline constexpr auto kScanInterval = std::chrono::seconds(30);
inline constexpr auto kUnwatchedScanInterval = std::chrono::seconds(2);
// The changed paths kept per collection until its report is due; past this
// many the report is simply applied.
inline constexpr std::size_t kMaxReportedPaths = 256;

// 100 ns intervals since 1601-01-01, as the stamps are kept.
using FileTime = std::int64_t;
inline constexpr FileTime kUnixEpochFileTime = 116444736000000000;

// What a disk conflict is about: the request the active tab edits, or the
// file of the collection itself, of one of its folders or of one of its
// environments, whose change the application holds while the file holds
// another program's.
enum class ConflictKind : std::uint8_t { request, collection, folder, environment };

struct DiskConflict {
    std::string collection_id;
    // The request's id; the folder's id; the environment's name; empty for
    // the collection's own file.
    std::string request_id;
    std::string request_name;
    ConflictKind kind = ConflictKind::request;
    // The file on disk, for a change kept over it.
    std::filesystem::path file;
    // The user removed or moved away what the file holds.
    bool removed = false;

    bool operator==(DiskConflict const&) const = default;
    // The active tab's request against its file, rather than a change kept
    // in the collection (which names its file).
    bool about_tab() const { return kind == ConflictKind::request && !removed && file.empty(); }
};

// What a collection's, folder's, request's or environment's file holds of
// the model.
struct CollectionOwn {
    std::string name;
    domain::variables::EnvRows variables;
    domain::opencollection::RequestRuntime runtime;
    bool operator==(CollectionOwn const&) const = default;
};
struct FolderOwn {
    std::string name;
    std::vector<domain::request::EnvVar> variables;
    domain::opencollection::RequestRuntime runtime;
    std::int64_t seq = 0;
    bool operator==(FolderOwn const&) const = default;
};
// What a request's file holds that the sidebar changes and no tab holds.
struct RequestOwn {
    std::string name;
    std::int64_t seq = 0;
    bool operator==(RequestOwn const&) const = default;
};
using OwnPart = std::variant<CollectionOwn, FolderOwn, RequestOwn, domain::variables::Environment>;

// A change of the application's own to a collection's, folder's or
// environment's file (a request's when no tab's write is behind it), or its
// removal of a request's, folder's or
// environment's file (a move away included), that a save held back because
// another program changed the file: reloads keep it in the collection, and
// saves keep holding the file back, until the user chooses or the file
// takes it.
struct KeptChange {
    std::string collection_id;
    std::filesystem::path file;
    ConflictKind kind = ConflictKind::collection;
    // As in `DiskConflict::request_id`.
    std::string item_id;
    bool removed = false;
    // What the file gives the removed item, when it was kept and at each
    // reload since.
    std::string name;
    // The count of saves that had held files back when it was kept
    // (`HeldNow::saves`): a later one that wrote the file settles it.
    std::uint64_t held_in = 0;
    // Asked about, and what the collection held then: a change after a
    // Dismiss asks again.
    bool was_asked = false;
    std::optional<OwnPart> asked;
};

// A save whose status message waits for the writer: what to say once the
// save is on disk, or once the save holding it went through without holding
// the file back.
struct SaveAnnouncement {
    std::uint64_t generation = 0;
    std::optional<std::filesystem::path> file;
    // Shown while queued; the announcement ends when anything else is shown.
    std::string waiting;
    std::string done;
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
    // The paths the watcher reported for each pending collection (none once
    // there were more than `kMaxReportedPaths`): a due report whose paths
    // all hold the application's own writes is dropped, however late it came.
    std::map<std::string, std::optional<std::set<std::filesystem::path>>, std::less<>> reported;
    std::optional<platform::ui::Duration> last_scan;
    // Collections whose files a save held back because another program
    // changed them: reloaded once due, whatever hides reports.
    std::set<std::string, std::less<>> outside;
    // Requests (collection id, request id) whose file took no save of the
    // tab's edits as another program changed it, with that file: the reload
    // that finds no question to ask says the save did not write.
    std::map<std::pair<std::string, std::string>, std::filesystem::path> held_saves;
    // Collections whose reload was put off while they held a change the
    // disk refused: read once a save has written it, saying nothing of
    // their own change.
    std::set<std::string, std::less<>> reads_put_off;
    std::set<std::string, std::less<>> reads_after_refusal;
    // A report dropped while the application's own writes were hidden is
    // checked by a scan once that ends.
    std::optional<platform::ui::Duration> rescan_at;
    bool watch_started = false;
    std::set<std::string, std::less<>> unwatched;
    std::optional<ChangeReceiver> change_rx;
    // What the watcher thread could not watch, told once each.
    std::optional<FailureReceiver> failure_rx;
    std::set<std::string, std::less<>> failures_told;
    // The watcher could not start at all: no folder is watched.
    bool watcher_failed = false;
    std::optional<DiskConflict> disk_conflict;
    std::vector<KeptChange> kept;
    // A reload put kept changes back: the next settle lets a save try them.
    bool retry_kept = false;
    std::optional<SaveAnnouncement> announcement;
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
