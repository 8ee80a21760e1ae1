// The background half of connecting a sync repository (`run_connect`):
// open or clone the working copy, fetch, read the workspace's branch when
// the remote has one, and read the settings branch or create it from this
// machine's settings. Also the test whether git's text names a repository
// that does not exist (`names_missing_repo`). Background threads only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/git_sync/sync_job.h"
#include "domain/collection/entry_list.h"
#include "domain/sync/snapshot.h"
#include "platform/json/value.h"

namespace app::git_sync {

// Derived texts computed, entries already made shared records.
struct TakenOverLists {
    domain::collection::EntryList history;
    domain::collection::EntryList favorites;
    std::vector<domain::collection::RequestCollection> collections;
};

struct PulledWorkspace {
    domain::sync::SyncSnapshot snapshot;
    std::string head;
    // The snapshot as a machine without data of its own takes it over; made
    // by the job for such a machine, so the UI thread only installs it.
    std::optional<TakenOverLists> taken_over;
};

struct SettingsCreated {};
struct SettingsMissing {};
struct SettingsFound {
    platform::json::Value document;
};
using ConnectSettings = std::variant<SettingsCreated, SettingsMissing, SettingsFound>;

struct Connected {
    std::optional<PulledWorkspace> workspace;
    ConnectSettings settings;
};
using ConnectOutcome = std::variant<Connected, FailedText>;

ConnectOutcome run_connect(SyncJob const& job, JobPlace const& place, std::string const& branch,
                           PromptBridge bridge);

bool names_missing_repo(std::string_view git_text);

// "Enter a git URL (…)".
std::string enter_git_url_prompt();

}  // namespace app::git_sync
