// Connecting on the UI thread: the set-up form's connect and create, Create
// & Push after a missing repository, the first-sync choice when both sides
// hold data, and the branch listing.
#include "app/collection_git/git_text.h"
#include "app/git_sync/bases.h"
#include "app/git_sync/branch_list.h"
#include "app/git_sync/connect.h"
#include "app/git_sync/create.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/settings_sync.h"
#include "app/git_sync/sync_remote.h"
#include "app/git_sync/tool_probe.h"

namespace app {

using git_sync::ops::Ctx;
using git_sync::ops::Tag;

namespace {

// The form's job, or none with the prompt in the message.
std::optional<git_sync::SyncJob> job_from_url_field(VelmorApp& v) {
    // Checks run from cheap to costly and each leaves its own message, so callers simply return on
    // an empty result. The job starts with the default scope and no environment key.
    auto url = std::string(collection_git::trim_unicode(v.boxes.sync_remote_url));
    // A URL that starts with "-" would reach git as an option.
    if (url.empty() || url.starts_with('-')) {
        v.git_host->sync_message = git_sync::enter_git_url_prompt();
        return std::nullopt;
    }
    if (!git_sync::git_available()) {
        v.git_host->sync_message = "git was not found on PATH; install git to use sync";
        return std::nullopt;
    }
    return git_sync::SyncJob{std::move(url), std::nullopt, domain::sync::SyncScope{}};
}

// Makes the job's repository the machine's sync remote and closes the set-up form. The remote is
// assigned first because the save writes what is in the sync state.
void remember_remote(VelmorApp& v, git_sync::SyncJob const& job) {
    v.sync.remote = domain::sync::SyncRemote{job.url, job.scope};
    git_sync::save_sync_remote(v.env.data_root, v.sync.remote);
    v.sync.setup_open = false;
    v.boxes.sync_remote_url.clear();
}

// Handles the settings half of a connect. It runs after the workspace half has written its
// message, because a created settings branch is appended to that text: "Connected and pulled main"
// gains a dash and the clause. Without an earlier message the text becomes "Connected and created
// the settings branch...".
void apply_connect_settings(VelmorApp& v, git_sync::ConnectSettings const& settings) {
    if (std::holds_alternative<git_sync::SettingsCreated>(settings)) {
        std::string const clause = "and created the settings branch from this machine's settings";
        v.git_host->sync_message = v.git_host->sync_message ? *v.git_host->sync_message + " \u2014 " + clause
                                                            : "Connected " + clause;
    } else if (auto* found = std::get_if<git_sync::SettingsFound>(&settings)) {
        // Remote settings are held back for a choice only when they differ from the local ones;
        // equal documents need no question.
        if (!git_sync::synced_settings_equal(found->document, git_sync::ops::sync_settings_document(v)))
            v.sync.pending_remote_settings = found->document;
    }
}

// What was true when the connect began. The completion uses these values because the active branch
// and the local lists can change while the job runs.
struct ConnectCapture {
    std::uint64_t generation = 0;
    git_sync::SyncJob job;
    std::string branch;
    bool has_data = false;
};

void connected(VelmorApp& v, git_sync::ConnectOutcome outcome, ConnectCapture const& c, Ctx& cx) {
    auto& s = v.sync;
    // A newer operation has taken a new generation, so this late result must not touch the state
    // that operation now owns.
    if (s.generation != c.generation) return;
    if (auto* failed = std::get_if<git_sync::FailedText>(&outcome)) {
        v.git_host->sync_message = failed->message;
        if (git_sync::names_missing_repo(failed->message)) {
            // The job is kept so that Create & Push can use the same URL without reading the form
            // again.
            s.pending_sync_job = c.job;
            git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::RepoMissing));
            v.set_status("The repo does not exist yet");
        } else {
            git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
            v.set_error_status("Connecting the sync repo failed");
        }
        return;
    }
    auto& done = std::get<git_sync::Connected>(outcome);
    remember_remote(v, c.job);
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    if (!done.workspace) {
        v.git_host->sync_message =
            "Connected; the repo has no " + c.branch + " branch yet \u2014 Push to upload this workspace";
        v.set_status("Connected the sync repo");
    } else if (c.has_data) {
        // Both sides hold data, so nothing is merged yet. Snapshot and head are parked together
        // until the first-sync choice takes them, and no sync base is recorded before then. The
        // branch name travels in the operation's text, where the choice reads it back.
        s.pending_pull = std::move(done.workspace->snapshot);
        s.pending_pull_head = std::move(done.workspace->head);
        git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::BranchHasData, c.branch));
        v.set_status(c.branch + " already has synced data");
    } else {
        // The job merged the snapshot for this machine as it was; anything
        // added since needs the merge itself.
        if (done.workspace->taken_over && git_sync::ops::holds_no_data(v)) {
            auto& taken = *done.workspace->taken_over;
            git_sync::ops::install_sync_lists(v, std::move(taken.history), std::move(taken.favorites),
                                              std::move(taken.collections));
            // The lists came from the merged copy, so the raw snapshot is no longer needed; it is
            // handed to a background job to be destroyed off the UI thread.
            git_sync::ops::drop_in_background(cx, std::move(done.workspace->snapshot));
        } else {
            git_sync::ops::merge_with_remote(v, std::move(done.workspace->snapshot));
        }
        // Only the snapshot was moved out above, so the head is still readable here. It becomes
        // the base that this machine and the branch have in common.
        git_sync::ops::record_sync_base(v, c.job.url, c.branch, done.workspace->head, c.job.scope);
        v.git_host->sync_message = "Connected and pulled " + c.branch;
        v.set_status("Sync pull complete");
    }
    // These steps follow every successful connect, whichever workspace case applied. The branch
    // refresh depends on the remote stored earlier in this function, as it only clears the lists
    // without one.
    apply_connect_settings(v, done.settings);
    git_sync::ops::settings_choice_if_waiting(v);
    git_sync::ops::refresh_sync_branches(v, cx);
}

// Ends both ways of creating a repository. On failure the pending job stays in place and the
// operation returns to RepoMissing, so the same creation can be tried again; on success the job is
// dropped and its remote remembered.
void created(VelmorApp& v, git_sync::CreateOutcome outcome, std::uint64_t generation,
             git_sync::SyncJob const& job, Ctx& cx) {
    auto& s = v.sync;
    if (s.generation != generation) return;
    v.git_host->sync_message = std::move(outcome.message);
    if (outcome.failed) {
        git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::RepoMissing));
        v.set_error_status("Creating the repo failed");
        return;
    }
    s.pending_sync_job.reset();
    remember_remote(v, job);
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    v.set_status("Created the sync repo");
    git_sync::ops::refresh_sync_branches(v, cx);
}

}  // namespace

void git_sync::ops::submit_sync_setup(VelmorApp& app, Ctx& cx) {
    if (app.sync.setup_create_tab)
        create_sync_repo_from_form(app, cx);
    else
        connect_sync_repo(app, cx);
}

// Nothing changes unless the panel is idle, the form gives a job and there is an active branch.
// Only then is a generation taken, so a refused attempt does not make a running job's result
// stale.
void git_sync::ops::connect_sync_repo(VelmorApp& app, Ctx& cx) {
    if (!app.sync.op.idle()) return;
    auto job = job_from_url_field(app);
    if (!job) return;
    auto branch = git_sync::ops::active_branch(app);
    if (!branch) return;
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Connecting));
    app.git_host->sync_message.reset();
    app.set_status("Connecting to the sync repo");
    // Any one of history, favorites or collections counts as data. This decides between asking the
    // user and taking the remote lists straight away.
    bool const has_data = !app.profile.history.empty() || !app.profile.favorites.empty() ||
                          !app.profile.collection_list().empty();
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    // The capture copies the job and branch before the background lambda moves the job away;
    // swapping the two steps would leave the completion with an empty URL.
    ConnectCapture capture{generation, *job, *branch, has_data};
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(*job), place = sync_place(app), branch = *branch, bridge = std::move(bridge),
         has_data]() mutable {
            auto outcome = git_sync::run_connect(job, place, branch, std::move(bridge));
            auto* done = std::get_if<git_sync::Connected>(&outcome);
            // For a machine that started empty, the merge is done here in the background so the UI
            // thread only has to install the finished lists. The snapshot itself stays in the
            // outcome, in case the machine holds data by the time the result arrives.
            if (!has_data && done && done->workspace) {
                auto merged = git_sync::ops::merged_into_empty(done->workspace->snapshot);
                done->workspace->taken_over = git_sync::TakenOverLists{
                    std::move(merged.history), std::move(merged.favorites), std::move(merged.collections)};
            }
            return outcome;
        },
        [capture = std::move(capture)](VelmorApp& v, git_sync::ConnectOutcome o, Ctx& c) {
            connected(v, std::move(o), capture, c);
        });
}

void git_sync::ops::create_sync_repo_from_form(VelmorApp& app, Ctx& cx) {
    if (!app.sync.op.idle()) return;
    auto job = job_from_url_field(app);
    if (!job) return;
    // The gh tool is required only for GitHub URLs; other hosts go on without this check.
    if (git_sync::is_github_url(job->url) && !git_sync::gh_available()) {
        app.git_host->sync_message = git_sync::gh_needed_text();
        return;
    }
    // A copy is stored before the original is moved on, because a failed creation ends in
    // RepoMissing, and retrying from there reads this pending job.
    app.sync.pending_sync_job = *job;
    create_sync_repo(app, std::move(*job), cx);
}

// Retries with the job left by a failed connect or creation. It passes a copy, so the pending job
// survives another failure. If no job is left, the state falls back to Idle rather than offering a
// creation that cannot run.
void git_sync::ops::create_missing_sync_repo(VelmorApp& app, Ctx& cx) {
    if (!app.sync.op.is(Tag::RepoMissing)) return;
    if (!app.sync.pending_sync_job) {
        set_sync_op(app, model::SyncOp::of(Tag::Idle));
        return;
    }
    create_sync_repo(app, *app.sync.pending_sync_job, cx);
}

// Does not test the current operation itself: the form requires Idle and the retry requires
// RepoMissing before calling it.
void git_sync::ops::create_sync_repo(VelmorApp& app, git_sync::SyncJob job, Ctx& cx) {
    auto branch = git_sync::ops::active_branch(app);
    auto folder = workspace_sync_folder(app);
    if (!branch || !folder) return;
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Connecting));
    app.git_host->sync_message.reset();
    app.set_status("Creating the sync repo");
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    // The active environment key is added before the job is copied into both lambdas, so the
    // creation and its completion work from the same job.
    job = with_active_env_key(app, std::move(job));
    git_sync::ops::spawn_sync_job(
        cx,
        [job, place = sync_place(app), branch = *branch, folder = *folder,
         bridge = std::move(bridge)]() mutable {
            return git_sync::run_create(job, place, branch, folder, std::move(bridge));
        },
        [generation, job](VelmorApp& v, git_sync::CreateOutcome o, Ctx& c) {
            created(v, std::move(o), generation, job, c);
        });
}

// Choice 0 merges both sides and pushes, 2 keeps the local data and pushes it over the branch, and
// any other value takes the remote data without a push.
void git_sync::ops::resolve_first_sync_choice(VelmorApp& app, std::uint8_t choice, Ctx& cx) {
    if (!app.sync.op.is(Tag::BranchHasData)) return;
    // Copied by value, because setting the operation to Idle below replaces the text that holds
    // the branch name.
    auto const branch = app.sync.op.text;
    // The exchange takes the snapshot and leaves the slot empty, so one download can be applied
    // only once.
    auto pending = std::exchange(app.sync.pending_pull, std::nullopt);
    set_sync_op(app, model::SyncOp::of(Tag::Idle));
    if (!pending) return;
    // The base is recorded for every choice, including the one that keeps local data: the user has
    // now seen the remote state and decided about it, and a following push starts from that head.
    if (auto head = std::exchange(app.sync.pending_pull_head, std::nullopt); head && app.sync.remote)
        git_sync::ops::record_sync_base(app, app.sync.remote->url, branch, *head, app.sync.remote->scope);
    auto const scope = app.sync.remote ? app.sync.remote->scope : domain::sync::SyncScope{};
    // Parts outside the sync scope are emptied so a merge brings in nothing from them. When the
    // remote data is taken instead, these parts are filled from the local profile below, so the
    // emptied lists never replace local ones.
    if (!scope.history) pending->history.clear();
    if (!scope.favorites) pending->favorites.clear();
    if (!scope.collections) pending->collections.clear();
    if (choice == 2) {
        app.git_host->sync_message = "Keeping local data; overwriting " + branch + " with a push";
        sync_push(app, model::SyncTrigger::manual, cx);
    } else if (choice == 0) {
        merge_with_remote(app, std::move(*pending));
        app.git_host->sync_message = "Merged with " + branch + "; pushing the result";
        sync_push(app, model::SyncTrigger::manual, cx);
    } else {
        // Starts from the local collections, which is what gets written back when collections are
        // not synced.
        auto collections = app.profile.collection_list();
        if (scope.collections) {
            // Folder-linked collections are this machine's own, as in a pull.
            collections = std::move(pending->collections);
            // Example: the remote has A and B; locally A and C are linked to folders and D is not.
            // The result is the local A, the remote B and the local C, while D is replaced along
            // with the rest of the local data.
            for (auto const& local : app.profile.collection_list()) {
                if (!local.source_folder) continue;
                auto same = std::find_if(collections.begin(), collections.end(),
                                         [&](auto const& c) { return c.id == local.id; });
                if (same != collections.end())
                    *same = local;
                else
                    collections.push_back(local);
            }
        }
        apply_sync_lists(app, scope.history ? std::move(pending->history) : app.profile.history.to_vector(),
                         scope.favorites ? std::move(pending->favorites) : app.profile.favorites.to_vector(),
                         std::move(collections));
        app.git_host->sync_message = "This machine now uses " + branch;
        app.set_status("Sync pull complete");
        git_sync::ops::settings_choice_if_waiting(app);
    }
}

// Reloads the branch list for the panel. Without a remote, all copies of the list are cleared at
// once and no job starts.
void git_sync::ops::refresh_sync_branches(VelmorApp& app, Ctx& cx) {
    if (!app.sync.remote) {
        app.sync.branches.clear();
        app.sync.branch_names.clear();
        app.git_host->sync_branches.clear();
        return;
    }
    git_sync::SyncJob job{app.sync.remote->url, std::nullopt, app.sync.remote->scope};
    // Uses the current generation instead of taking a new one, so refreshing the list does not
    // make a running operation's result stale.
    auto bridge = git_sync::ops::start_git_prompt_bridge(app.sync.generation, cx);
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(job), place = sync_place(app), bridge = std::move(bridge)]() mutable {
            return git_sync::list_sync_branches_task(job, place, std::move(bridge));
        },
        [](VelmorApp& v, platform::Result<git_sync::SyncBranchList> r, Ctx&) {
            if (r) {
                v.sync.branches = std::move(r->branches);
                v.sync.branch_names = std::move(r->names);
            } else {
                // A failed listing empties the lists, so branches from an earlier listing are not
                // shown as current.
                v.sync.branches.clear();
                v.sync.branch_names.clear();
            }
            // The git host keeps its own copy of the branches, renewed here after success and
            // failure alike so the two cannot drift apart.
            v.git_host->sync_branches = v.sync.branches;
        });
}

}  // namespace app
