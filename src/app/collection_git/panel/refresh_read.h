// The git panel's status read, run on a background thread with copies
// (`GitRefreshRequest` -> `GitRefreshResult`): the repository top, the
// status, on a full read the branches, stashes, remotes, last commit,
// history and graph, the two fingerprints of the changed files and, when
// they moved, the line counts. The UI thread applies the result.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/graph_lanes.h"
#include "app/collection_git/remote_icons.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::storage::coordinator {
class StorageWriter;
}

namespace app::collection_git {

using LineCounts = std::map<std::string, std::pair<std::uint64_t, std::uint64_t>>;

struct GitRefreshRequest {
    std::optional<std::uint64_t> line_counts_fingerprint;
    std::string folder;
    // The repository top when the last read of this folder found one; used
    // while it still holds ".git".
    std::optional<std::string> root;
    std::optional<std::string> path_filter;
    std::size_t graph_count = 0;
    std::size_t history_count = 0;
    // Wait for the storage writer first (the application's own writes).
    bool flush = false;
    storage::coordinator::StorageWriter* writer = nullptr;
    bool full = false;
    // Where HEAD stood at the last read of this repository: its branch, or
    // the short head when it named none. A light read that finds HEAD moved
    // (a checkout made outside the window) reads in full.
    bool head_known = false;
    std::optional<std::string> branch;
    std::optional<std::string> short_head;
    bool read_graph = false;
    bool read_history = false;
    bool read_line_counts = false;
    // The graph generation at the start, handed back with the graph.
    std::uint64_t graph_generation = 0;
};

enum class RefreshOutcome { HistoryLoaded, HistoryFailed, HistoryNotRead, StatusFailed };

struct GraphRead {
    std::vector<GraphCommit> commits;
    std::vector<GraphLaneRow> lanes;
};

struct GitRefreshResult {
    RefreshOutcome outcome = RefreshOutcome::HistoryNotRead;
    std::vector<HistoryCommit> history;
    // The history's failure for HistoryFailed, the status's for StatusFailed.
    std::string failure;
    // Absent when the folder is not the top of a repository.
    std::optional<GitStatus> status;
    bool full = false;

    // ---- a full read of a repository only ----
    std::vector<std::string> remote_names;
    std::vector<GitBranchInfo> branches;
    std::vector<std::pair<std::string, bool>> local_branch_list;
    std::vector<GitStashInfo> stashes;
    DefaultBranchHints default_branch_hints;
    std::optional<std::string> pushed_upstream_remote;
    std::optional<std::string> short_head;
    std::vector<RemoteIcon> remote_host_icons;
    std::optional<LastCommit> last_commit;

    // Absent when the graph was not read.
    std::optional<platform::Result<GraphRead>> graph;
    std::uint64_t graph_generation = 0;

    std::uint64_t entries_fingerprint = 0;
    std::uint64_t paths_fingerprint = 0;
    // Present only when read again because `paths_fingerprint` moved.
    std::optional<LineCounts> line_counts;
};

GitRefreshResult read_git_refresh(GitRefreshRequest const& request);

// The two fingerprints of the entries under `root`, with each changed file's
// size and modification time: (entries, paths).
std::pair<std::uint64_t, std::uint64_t> status_fingerprints(std::string_view root,
                                                            std::vector<GitStatusEntry> const& entries);

}  // namespace app::collection_git
