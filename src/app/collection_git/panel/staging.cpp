// Staging and unstaging files: the letters change at once, each click queues
// one request, and one background job at a time runs the oldest request, so
// requests run in the order they were made. The status refresh waits while
// any is queued or running.
#include <algorithm>
#include <unordered_set>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/collection_git/repo_commands.h"

namespace app {

namespace git_repo = collection_git::git_repo;
namespace git_changes = collection_git::git_changes;
namespace ops = collection_git::ops;

void collection_git::panel::stage_paths(VelmorApp& app, std::vector<std::string> paths, bool stage,
                                        GitContext& cx) {
    if (paths.empty()) return;
    // The busy label is shared with other operations. A label while staging is idle belongs to one
    // of them, and the click is dropped; staging's own label lets further clicks queue.
    if (app.git.busy_label && !app.git.staging_in_flight && app.git.pending_stage_requests.empty()) return;
    if (app.git.status) {
        // The set holds views into `paths`, so it must be done with before `paths` is moved into
        // the queue below.
        std::unordered_set<std::string_view> listed(paths.begin(), paths.end());
        for (auto& e : app.git.status->entries)
            if (listed.contains(e.path)) git_changes::apply_staging_letters(e, stage);
        app.git.status_changed();
    }
    app.git.notice.text.reset();
    app.git.clear_transient_ui();
    // The letters set above are only expected ones; this read replaces them with what git reports.
    app.git.light_refresh_requested = true;
    app.git.busy_label = collection_git::kStaging;
    app.git.pending_stage_requests.push_back({std::move(paths), stage});
    start_staging_job(app, cx);
    cx.notify();
}

// Called for each new request and again when a job ends. The first check makes a call during a
// running job do nothing, as that job's end starts the next one.
void collection_git::panel::start_staging_job(VelmorApp& app, GitContext& cx) {
    if (app.git.staging_in_flight || app.git.pending_stage_requests.empty()) return;
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) {
        // The queue and the label must both go, since either one alone keeps `refresh_git_status`
        // from reading.
        app.git.pending_stage_requests.clear();
        app.git.busy_label.reset();
        return;
    }
    // The job owns its request, so clicks that grow the queue meanwhile cannot disturb it.
    auto request = std::move(app.git.pending_stage_requests.front());
    app.git.pending_stage_requests.erase(app.git.pending_stage_requests.begin());
    app.git.staging_in_flight = true;
    app.git.busy_label = collection_git::kStaging;
    ops::run_job(
        cx,
        [folder = std::move(*folder), request = std::move(request)] {
            return request.stage ? git_repo::stage_paths(folder, request.paths)
                                 : git_repo::unstage_paths(folder, request.paths);
        },
        [](VelmorApp& v, platform::Result<void>& result, GitContext& c) {
            v.git.light_refresh_requested = true;
            // Cleared before the calls below: `start_staging_job` and `refresh_git_status` both
            // return early while it is set.
            v.git.staging_in_flight = false;
            // A failure shows a notice but does not stop the queue; later requests still run.
            if (!result)
                ops::show_notice(v, collection_git::classify_git_error(result.error().message), true,
                                 ops::now(c));
            if (!v.git.pending_stage_requests.empty()) {
                start_staging_job(v, c);
            } else {
                // The label goes first, as the refresh does not read while one is shown.
                v.git.busy_label.reset();
                refresh_git_status(v, c);
            }
            c.notify();
        });
}

void collection_git::panel::toggle_entry_staged(VelmorApp& app, std::string const& path, GitContext& cx) {
    if (!app.git.status) return;
    auto const& entries = app.git.status->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.path == path; });
    if (it == entries.end()) return;
    std::vector<std::string> paths{it->path};
    // A rename has two sides in the index: for a file renamed from a to b, both b and a are sent,
    // so that neither half is left behind.
    if (it->orig_path) paths.push_back(*it->orig_path);
    // A partly staged entry counts as not fully staged, so toggling it stages the rest.
    stage_paths(app, std::move(paths), !git_changes::is_fully_staged(*it), cx);
}

}  // namespace app
