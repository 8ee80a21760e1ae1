// The message of a sync commit, made from git's staged name-status diff:
// one change gives "Add request "Get users"", several give counts per kind
// ("Add 3 requests; update 1 environment"), and the body lists the paths
// under Added, Updated, Renamed and Removed, at most 20 each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/git_sync/path_kind.h"

namespace app::git_sync {

inline constexpr std::string_view kDefaultCommitMessage = "Sync from Velmor";
inline constexpr std::size_t kMaxSubjectBytes = 71;
inline constexpr std::size_t kMaxListedPaths = 20;

enum class SyncChangeKind : std::uint8_t { Added, Updated, Renamed, Removed };

struct SyncChange {
    SyncChangeKind change = SyncChangeKind::Added;
    // Renamed only.
    std::optional<std::string> old_path;
    std::optional<std::string> old_name;
    std::optional<std::string> new_name;
    // The new path of a rename.
    std::string path;
    SyncPathKind kind = SyncPathKind::OtherFiles;

    bool operator==(SyncChange const&) const = default;
};

// One tab-separated line of "git diff --name-status -M"; none for a status
// other than A, C, D, M, R and T or a line without its path.
std::optional<SyncChange> parse_name_status_line(std::string_view line);

// kDefaultCommitMessage when no line gives a change.
std::string sync_commit_message(std::string_view name_status);

}  // namespace app::git_sync
