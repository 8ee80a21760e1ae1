// The pending-changes preview: what a push would change on a branch as it
// stood at the last fetch. The profile is exported into a private temporary
// tree and staged against the branch's tree in a temporary index that
// borrows the working copy's objects and remote refs; the working copy's
// checkout, index and refs are never touched. Rows come grouped by kind,
// with the individual settings that differ for "settings.json".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/sync/env_key.h"
#include "domain/sync/pending_change.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kNothingFetched = "Nothing fetched yet \u2014 Pull once to compare";
inline constexpr std::string_view kSettingsBranch = "settings";
inline constexpr std::string_view kSettingsFileName = "settings.json";

// What a preview needs, taken on the UI thread; no reference to the
// application. The profile is "<data_root>/profile" and the working copy
// "<data_root>/git-sync".
struct PreviewJob {
    std::filesystem::path data_root;
    // The workspace's path segment, or "settings".
    std::string branch;
    // "work--<segment>" for a workspace branch; none for "settings".
    std::optional<std::string> workspace_folder;
    domain::sync::SyncScope scope;
    std::optional<domain::sync::EnvKey> env_key;
};

// The category text of a row of that path kind ("Other files" for the last).
std::string_view category_text(std::uint8_t path_kind);

// "velmor-sync-preview-<pid>-<branch with every character but ASCII letters
// and digits replaced by _>".
std::string preview_folder_name(std::string_view branch);

// Blocking; background threads only. Holds the working-copy lock.
platform::Result<std::vector<domain::sync::PendingChange>> preview_sync_changes(PreviewJob const& job);

// Rows of a "git diff --cached --name-status" output, sorted by kind and
// change; `fetched` tells whether origin/<branch> exists for the settings
// comparison.
std::vector<domain::sync::PendingChange> parse_pending_changes(std::string_view output,
                                                               std::string_view branch, bool fetched,
                                                               std::filesystem::path const& repo,
                                                               std::filesystem::path const& work_tree,
                                                               std::filesystem::path const& index_file);

// The Settings rows of the "settings" branch; none on any failure.
std::vector<domain::sync::PendingChange> preview_settings_branch(std::filesystem::path const& data_root,
                                                                 domain::sync::SyncScope const& scope);

// Waits for the storage writer, then previews the job's branch and, with
// settings ticked, appends the settings branch's rows.
platform::Result<std::vector<domain::sync::PendingChange>> close_preview_task(PreviewJob const& job);

// The same, but nothing at all (no flush, no git) when no part is ticked.
platform::Result<std::vector<domain::sync::PendingChange>> pending_changes_task(PreviewJob const& job);

}  // namespace app::git_sync
