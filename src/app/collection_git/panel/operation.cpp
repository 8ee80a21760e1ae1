/*
 * Takes a git command from a request in the panel to a reported result. try_start refuses a second
 * operation and finds the folder, start_operation resets the panel and queues the job, and
 * complete_operation shows the outcome and requests a new status read. busy_label is the lock
 * between them: it is set before the job is queued and cleared first on completion.
 * start_operation doesn't test it, so callers that skip try_start must have done so.
 */
#include "app/collection_git/panel/operation.h"

#include <memory>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"

namespace app::collection_git::ops {

using Tag = model::InputFieldTag;

platform::Result<std::string> run_operation_job(GitOperationJob& job) {
    std::optional<AskpassSession> session;
    // Moves the sender out, leaving the job without one. Local operations have none, and their
    // work gets a null session.
    if (auto sender = std::exchange(job.prompt_sender, std::nullopt)) {
        auto prepared = prepare_askpass(std::move(*sender));
        if (!prepared) return platform::unexpected(std::move(prepared).error());
        session = std::move(*prepared);
    }
    auto result = job.work(job.folder, session ? &*session : nullptr);
    // An error returned by the work, including an early return inside it, still reaches this
    // release.
    if (session) session->release();
    return result;
}

void start_operation(VelmorApp& app, GitContext& cx, OperationStart start) {
    app.git.busy_label = start.label;
    app.git.notice.text.reset();
    // Read before clear_transient_ui, so that keeps_picker can put both flags back afterwards.
    bool const picker_open = app.git.picker_open, switchable = app.git.picker_tabs_switchable;
    app.git.clear_transient_ui();
    if (start.keeps_picker) {
        app.git.picker_open = picker_open;
        app.git.picker_tabs_switchable = switchable;
    }
    auto job = std::make_shared<GitOperationJob>();
    if (start.remote) job->prompt_sender = collection_git::panel::start_git_prompt_task(app, cx);
    job->folder = std::move(start.folder);
    job->work = std::move(start.work);
    // The label is captured as a view, not a copy, so it must point to text that outlives the job,
    // such as the constants in operation_texts.h.
    run_job(
        cx, [job] { return run_operation_job(*job); },
        [label = start.label, full = start.full_refresh, on_failure = std::move(start.on_failure),
         on_success = std::move(start.on_success), takes_failure = std::move(start.takes_failure),
         folder = job->folder](VelmorApp& v, platform::Result<std::string>& result, GitContext& c) {
            complete_operation(v, c, label, full, result, on_failure, on_success, takes_failure, folder);
        });
}

bool try_start_operation(VelmorApp& app, GitContext& cx, std::string_view label, OperationWork work,
                         bool remote, bool full_refresh) {
    return try_start(app, cx, {label, {}, std::move(work), remote, full_refresh});
}

bool try_start(VelmorApp& app, GitContext& cx, OperationStart start) {
    if (app.git.busy_label) return false;
    auto folder = app.git.repo_folder(collection_git::panel::current_git_target(app));
    if (!folder) return false;
    start.folder = std::move(*folder);
    start_operation(app, cx, std::move(start));
    return true;
}

void complete_operation(VelmorApp& app, GitContext& cx, std::string_view label, bool full_refresh,
                        platform::Result<std::string> const& result,
                        std::function<void(VelmorApp&)> const& on_failure,
                        std::function<void(VelmorApp&)> const& on_success,
                        std::function<bool(VelmorApp&, std::string const&)> const& takes_failure,
                        std::string_view folder) {
    auto& git = app.git;
    // Cleared before the callbacks below, so that code they call sees no operation running.
    git.busy_label.reset();
    if (full_refresh)
        git.refresh_requested = true;
    else
        git.light_refresh_requested = true;
    git.pending_git_prompt.reset();
    git.pending_git_reply.reset();

    std::optional<std::string> details;
    bool const failed = !result;
    if (failed) {
        // Runs for every failure, even one that takes_failure then takes. That hook comes before
        // the missing-remote check, so a failure it takes opens no URL prompt.
        if (on_failure) on_failure(app);
        if (takes_failure && takes_failure(app, result.error().message)) {
            git.notice.text.reset();
        } else if (result.error().message == kNoRemoteMarker) {
            git.remote_url_prompt_open = true;
            git.notice.text.reset();
            app.focus_field(Tag::GitRemoteUrl);
        } else {
            show_notice(app, classify_git_error(result.error().message), true, now(cx));
        }
    } else {
        if (on_success) on_success(app);
        // For a result of "Pushed", U+001E and git's output, the notice shows "Pushed" and the
        // output goes on as details.
        auto [summary, rest] = split_summary_details(*result);
        show_notice(app, std::move(summary), false, now(cx));
        details = std::move(rest);
    }
    collection_git::panel::finish_git_operation(app, label, std::move(details), failed, folder);
    cx.notify();
    // A full refresh just leaves its flag set; the light one is also started here.
    if (!full_refresh) collection_git::panel::refresh_git_status(app, cx);
}

}  // namespace app::collection_git::ops
