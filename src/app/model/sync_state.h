// What `VelmorApp` keeps of profile sync (`SyncState`): the configured
// remote, the running operation, this machine's unlocked environment keys
// per workspace, the save counter of the last push, the schedule's last
// automatic push and the pending-changes preview with its fingerprint.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/sync/env_key.h"
#include "domain/sync/pending_change.h"
#include "domain/sync/records.h"
#include "platform/ui/dispatcher.h"

namespace app::model {

enum class SyncOperation { idle, connecting, pushing, pulling };

// What a preview was computed for: the save counter, its value at the last
// push and the workspace's path segment.
struct SyncFingerprint {
    std::uint64_t saves = 0;
    std::uint64_t pushed = 0;
    std::string workspace_segment;

    bool operator==(SyncFingerprint const&) const = default;
};

struct SyncState {
    std::optional<domain::sync::SyncRemote> remote;
    SyncOperation operation = SyncOperation::idle;
    // Workspace id to its key.
    std::map<std::string, domain::sync::EnvKey> env_keys;
    // The save counter as it was at the last push.
    std::uint64_t pushed_save_counter = 0;
    // On the dispatcher's clock; set at start-up so that the first automatic
    // push comes one interval later at the earliest.
    std::optional<platform::ui::Duration> last_auto_push;
    bool changes_refresh_running = false;

    bool side_panel_open = false;
    // The status bar's sync button keeps the side panel open while set.
    bool side_panel_hold = false;
    bool alternate_view = false;
    bool preview_running = false;
    std::optional<std::vector<domain::sync::PendingChange>> preview;
    std::optional<std::string> preview_error;
    std::optional<SyncFingerprint> preview_fingerprint;
};

}  // namespace app::model
