// The background half of a workspace pull (`run_sync_pull`): fetch, then
// read the pulled head, the recorded base and this machine's own export as
// snapshots, and open the pulled environments sealed under the workspace's
// key. The working copy is moved to the fetched head; nothing is merged in
// git. Background threads only; holds the working-copy lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/git_sync/sync_job.h"
#include "domain/collection/model.h"
#include "domain/sync/entry_plan.h"
#include "domain/sync/env_key.h"
#include "domain/sync/reconcile.h"
#include "domain/sync/snapshot.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kCorruptSyncedSecrets = "Corrupt synced secrets: ";

struct PulledEnvironments {
    std::vector<domain::variables::Environment> environments;
    domain::variables::Environment globals;
    std::vector<std::pair<std::string, std::vector<domain::variables::Environment>>> collection_environments;
};

// 0 no key file on the branch; 1 environments ticked but no key here opens
// it; 2 environments not ticked; 3 opened.
struct PulledOutcome {
    std::uint8_t status = 0;
};
struct NoBranchOutcome {};
struct FailedOutcome {
    std::string message;
};
using PullOutcome = std::variant<PulledOutcome, NoBranchOutcome, FailedOutcome>;

struct SyncPullResult {
    PullOutcome outcome = NoBranchOutcome{};
    std::optional<PulledEnvironments> environments;
    domain::sync::SyncSnapshot remote;
    std::string head;
    std::optional<domain::sync::SyncSnapshot> base;
    std::optional<domain::sync::SyncSnapshot> local;
    // The three-way merge of the ticked parts of `local`, `remote` and
    // `base`, made by the job so that the UI thread only lays edits made
    // meanwhile over it.
    std::optional<domain::sync::SyncSnapshot> merged;
    // With `merged`: what laying the edits made meanwhile over it needs of
    // the exported history and favourites.
    domain::sync::ExportedEntries exported_history, exported_favorites;
    // Made by the job from what this machine's lists were when the pull
    // started; the UI thread uses them only while its lists still match.
    std::optional<domain::sync::EntryPlan> history_plan, favorites_plan;
    std::optional<std::vector<domain::collection::RequestCollection>> reconciled_collections;
    std::optional<domain::sync::KeyFile> key_file;
};

struct PullInputs {
    SyncJob job;
    JobPlace place;
    std::string workspace_id;
    // The workspace's path segment.
    std::string branch;
    // "work--<segment>".
    std::string workspace_folder;
};

SyncPullResult run_sync_pull(PullInputs const& inputs, PromptBridge bridge);

struct PulledEnvironmentsRead {
    std::uint8_t status = 0;
    std::optional<PulledEnvironments> environments;
};

platform::Result<PulledEnvironmentsRead> read_pulled_environments(
    std::filesystem::path const& work, domain::sync::SyncScope const& scope,
    std::optional<domain::sync::EnvKey> const& key, std::string_view workspace_id);

// None when the file does not exist; its opened text otherwise.
platform::Result<std::optional<std::string>> read_synced_file(std::filesystem::path const& work,
                                                              domain::sync::EnvKey const& key,
                                                              std::string const& relative);

// "encryption.json" of origin/<branch> as last fetched; none on any failure.
std::optional<domain::sync::KeyFile> read_remote_key_file(std::filesystem::path const& data_root,
                                                          std::string const& branch);

}  // namespace app::git_sync
