// The two background jobs behind the project diff page: the working tree's
// (or a revision range's) file diffs with their hunks' staged states, and
// one commit's diff with its header. Each owns its inputs and returns one
// value for the page to store.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/diff_model.h"
#include "app/collection_git/hunk_patch.h"
#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git {

struct ProjectDiffJobInput {
    std::string folder;
    std::vector<GitStatusEntry> entries;
    std::size_t total = 0;
    DiffScope scope = DiffScope::Head;
    std::size_t hidden = 0;
    std::optional<std::string> range;
    // The two revisions of the range as the page names them.
    std::string range_from;
    std::string range_to;
};

struct ProjectDiffJobOutput {
    std::vector<FileDiff> files;
    std::size_t hidden = 0;
    platform::Result<HunkStageMap> stage_states = HunkStageMap{};
};

struct CommitDiffJobOutput {
    platform::Result<std::vector<FileDiff>> files;
    std::optional<CommitHeader> header;
};

platform::Result<ProjectDiffJobOutput> project_diff_job(ProjectDiffJobInput input);
CommitDiffJobOutput commit_diff_job(std::string folder, std::string commit);

}  // namespace app::collection_git
