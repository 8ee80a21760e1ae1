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

#include "app/collection_git/askpass.h"
#include "app/git_sync/sync_job.h"
#include "domain/sync/env_key.h"
#include "domain/sync/pending_change.h"
#include "domain/sync/records.h"
#include "domain/sync/snapshot.h"
#include "platform/json/value.h"
#include "platform/ui/dispatcher.h"

namespace app::model {

// The one sync operation or dialog in progress; `text` is the payload of
// the tags that carry one (the branch, git's question, the busy label, the
// recovery key).
struct SyncOp {
    enum class Tag : std::uint8_t {
        Idle = 0,
        Connecting = 1,
        BranchHasData = 2,
        SettingsDiffer = 3,
        Running = 4,
        GitPrompt = 5,
        RepoMissing = 6,
        EncryptEnvironments = 7,
        UnlockEnvironments = 8,
        Busy = 9,
        ShowRecoveryKey = 10,
        ChangePassword = 11,
        ResetEncryption = 12,
        StopSyncingEnvironments = 13,
    };
    Tag tag = Tag::Idle;
    std::string text;

    static SyncOp of(Tag tag, std::string text = {}) { return SyncOp{tag, std::move(text)}; }
    bool is(Tag t) const { return tag == t; }
    bool idle() const { return tag == Tag::Idle; }
    bool operator==(SyncOp const&) const = default;
};

// The sync side panel's tabs.
enum class SyncPanelTab : std::uint8_t { scope = 0, changes = 1, branches = 2 };

// Who started the running push.
enum class SyncTrigger : std::uint8_t { manual = 0, automatic = 1, before_closing = 2 };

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
    SyncOp op;
    // The operation a git question interrupted.
    std::optional<SyncOp> op_saved;
    // Bumped when an operation starts and on cancel; late results of an
    // older generation are dropped.
    std::uint64_t generation = 0;
    std::optional<collection_git::AskpassReply> prompt_reply;
    SyncTrigger trigger = SyncTrigger::manual;
    std::optional<std::string> branch_pending_delete;
    bool close_failed = false;
    bool retrying_push = false;
    // A connection that found no repository, kept for creating it.
    std::optional<git_sync::SyncJob> pending_sync_job;
    std::optional<domain::sync::SyncSnapshot> pending_pull;
    std::optional<std::string> pending_pull_head;
    std::optional<platform::json::Value> pending_remote_settings;
    std::optional<domain::sync::KeyFile> pending_key_file;
    bool setup_open = false;
    bool setup_create_tab = false;
    // The remote's branches as last listed, and the workspace names read
    // from them.
    std::vector<std::string> branches;
    std::map<std::string, std::string> branch_names;
    // Workspace id to its key.
    std::map<std::string, domain::sync::EnvKey> env_keys;
    // The save counter as it was at the last push.
    std::uint64_t pushed_save_counter = 0;
    // On the dispatcher's clock; set at start-up so that the first automatic
    // push comes one interval later at the earliest.
    std::optional<platform::ui::Duration> last_auto_push;
    bool changes_refresh_running = false;

    SyncPanelTab panel_tab = SyncPanelTab::scope;
    bool workspace_selector_open = false;
    // Categories of the pending list folded away; not saved.
    std::vector<std::string> collapsed_categories;
    bool preview_running = false;
    std::optional<std::vector<domain::sync::PendingChange>> preview;
    std::optional<std::string> preview_error;
    std::optional<SyncFingerprint> preview_fingerprint;
};

}  // namespace app::model
