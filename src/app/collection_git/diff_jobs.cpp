/*
 * Runs the diff page's reads as plain functions over inputs they own, so nothing refers back to
 * the page. A range takes its own path and returns early; otherwise the status entries are cut to
 * the limit, read, and matched with staged states.
 */
#include "app/collection_git/diff_jobs.h"

#include <algorithm>

#include "app/collection_git/diff_read.h"
#include "app/collection_git/repo_queries.h"

namespace app::collection_git {

platform::Result<ProjectDiffJobOutput> project_diff_job(ProjectDiffJobInput input) {
    ProjectDiffJobOutput out;
    if (input.range) {
        // The diff itself is capped at the file limit, so the number beyond it is asked for
        // separately.
        out.hidden = git_repo::changed_files_over_limit(input.folder, *input.range);
        out.files = TRY(git_repo::range_diff(input.folder, *input.range));
        return out;
    }
    std::size_t n = std::min({input.total, kDiffFileLimit, input.entries.size()});
    input.entries.resize(n);
    out.files = TRY(git_repo::read_project_diff(input.folder, input.entries, input.scope));
    // Other scopes keep the default empty map. A failure here is stored in the result and does not
    // fail the job.
    if (input.scope == DiffScope::Head)
        out.stage_states = git_repo::hunk_stage_states(input.folder, input.entries, out.files);
    out.hidden = input.hidden;
    return out;
}

CommitDiffJobOutput commit_diff_job(std::string folder, std::string commit) {
    auto header = git_repo::commit_header(folder, commit);
    auto files = git_repo::commit_diff(folder, commit);
    return {std::move(files), std::move(header)};
}

}  // namespace app::collection_git
