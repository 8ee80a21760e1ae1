/*
 * Lists the branches of the sync remote and looks up a display name for each workspace branch.
 * `list_sync_branches_task` fetches under the working-copy lock, has `remote_branch_names` filter
 * the refs, then reads `workspace.json` from each branch without checking it out.
 */
#include "app/git_sync/branch_list.h"

#include <mutex>

#include "app/collection_git/git_text.h"
#include "app/git_sync/diff/preview.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/work_lock.h"
#include "app/storage/documents/profile_documents.h"
#include "platform/records/read.h"

namespace app::git_sync {

std::vector<std::string> remote_branch_names(std::string_view output) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        auto line = output.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A bare "origin" line fails the prefix test as well, since it has no slash.
        if (!line.starts_with("origin/") || line == "origin/HEAD") continue;
        auto name = line.substr(7);
        if (!check_branch_name(name)) continue;
        out.emplace_back(name);
    }
    return out;
}

platform::Result<SyncBranchList> list_sync_branches_task(SyncJob const& job, JobPlace const& place,
                                                         PromptBridge bridge) {
    // Declared first, so it is released last, after the askpass session has been destroyed.
    std::lock_guard lock(sync_work_lock());
    auto session = TRY(open_askpass(std::move(bridge)));
    auto const repo = TRY(open_sync_repo(place.data_root, job.url, &session));
    // Pruning drops refs of branches deleted on the remote, which would otherwise still be listed.
    TRY(run_sync_git(repo, {"fetch", "--prune", "origin"}, &session));
    auto const refs =
        TRY(run_sync_git(repo, {"for-each-ref", "refs/remotes/origin", "--format=%(refname:short)"}));
    SyncBranchList out;
    out.branches = remote_branch_names(refs);
    for (auto const& branch : out.branches) {
        if (branch == kSettingsBranch) continue;
        // A branch whose file is missing, malformed or without a name stays in `branches` and
        // merely gets no entry in `names`.
        auto text = run_sync_git(repo, {"show", "origin/" + branch + ":workspace.json"});
        if (!text) continue;
        auto doc = platform::records::read_json<storage::documents::WorkspaceDocument>(*text);
        if (!doc) continue;
        auto name = std::string(collection_git::trim_unicode(doc->name));
        if (!name.empty()) out.names[branch] = std::move(name);
    }
    return out;
}

}  // namespace app::git_sync
