// The git panel's confirmation dialog: asking before discarding (or not, for
// a single new file or with the setting off), the one waiting action, and
// what confirming each kind of action runs.
#include <fmt/format.h>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/panel/operation.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"

namespace app {

using collection_git::AskpassSession;
using collection_git::GitConfirmAction;
using collection_git::GitStatus;
using platform::Result;
namespace git_repo = collection_git::git_repo;
namespace git_changes = collection_git::git_changes;
namespace ops = collection_git::ops;
namespace action = collection_git::confirm_action;

// Turns the paths into status entries and lets discard_prompt decide whether a question is needed.
// Either nothing matched and nothing happens, or the discard starts at once, or the action waits
// in pending_confirmation until confirm_git_action takes it.
void collection_git::panel::request_discard(VelmorApp& app, std::vector<std::string> paths,
                                            GitConfirmAction action, GitContext& cx) {
    if (!app.git.status) return;
    auto entries = git_changes::entries_for_paths(app.git.status->entries, paths);
    auto prompt = collection_git::git_confirm::discard_prompt(entries);
    if (!prompt) {
        if (entries.empty()) return;
        app.git.clear_transient_ui();
        // An older waiting action is dropped here, so a later confirm cannot run something asked
        // about before this discard.
        app.git.pending_confirmation.reset();
        discard_paths(app, paths, cx);
        return;
    }
    open_git_confirmation(app, std::move(prompt->title), std::move(prompt->message), prompt->confirm_label,
                          std::move(action));
    // With the setting off the action still takes the dialog's route and is confirmed within the
    // same call, which empties the slot again.
    if (!app.settings.git_confirm_discard) confirm_git_action(app, cx);
}

void collection_git::panel::open_git_confirmation(VelmorApp& app, std::string title, std::string message,
                                                  std::string_view confirm_label, GitConfirmAction action) {
    dismiss_git_picker(app);
    app.git.clear_transient_ui();
    // There is one slot, so a new question replaces one still waiting, and the replaced action
    // does not run.
    app.git.pending_confirmation = collection_git::GitConfirmation{std::move(action), std::move(title),
                                                                   std::move(message), confirm_label};
}

void collection_git::panel::cancel_git_confirmation(VelmorApp& app) { app.git.pending_confirmation.reset(); }

namespace {

// The confirmed actions that run a job of their own.
struct ConfirmedJob {
    std::string_view label;
    ops::OperationWork work;
    // Set for the force push alone; the branch and stash jobs work on the local repository.
    bool remote = false;
};

// Builds the job for a force push, a branch deletion or a stash drop and returns nullopt for other
// kinds. The closures own copies of the names, the key and the status, because the action they
// come from is a local of the caller and may be gone when the work runs.
std::optional<ConfirmedJob> confirmed_job(GitConfirmAction const& a, GitStatus const& status) {
    if (std::holds_alternative<action::ForcePush>(a))
        return ConfirmedJob{
            collection_git::kPushing,
            [status](std::string const& f, AskpassSession const* askpass) -> Result<std::string> {
                TRY(git_repo::require_remote(f));
                // The status is the snapshot captured at confirmation, not what a refresh may have
                // loaded by the time the push runs.
                TRY(git_repo::force_push(f, status, askpass));
                return std::string(collection_git::kForcePushed);
            },
            true};
    // The flag can stay a view because both uses pass string literals; the name is copied.
    auto delete_branch = [](std::string name, std::string_view flag) {
        return [name, flag](std::string const& f, AskpassSession const*) -> Result<std::string> {
            TRY(git_repo::run_git_trimmed(f, {"branch", std::string(flag), name}));
            return fmt::format(fmt::runtime(collection_git::kDeleted), name);
        };
    };
    if (auto const* d = std::get_if<action::DeleteBranch>(&a))
        return ConfirmedJob{collection_git::kDeletingBranch, delete_branch(d->name, "-D")};
    // In git, -Dr removes the local remote-tracking ref without contacting the remote, so the
    // job's remote flag stays false.
    if (auto const* d = std::get_if<action::DeleteRemoteBranch>(&a))
        return ConfirmedJob{collection_git::kDeletingBranch, delete_branch(d->name, "-Dr")};
    if (auto const* d = std::get_if<action::DropStash>(&a))
        return ConfirmedJob{
            collection_git::kDroppingStash,
            [n = d->index, key = d->key](std::string const& f, AskpassSession const*) -> Result<std::string> {
                // The optional view points into the closure's own copy of the key, which lives
                // through the call.
                auto id = TRY(
                    git_repo::stash_drop(f, n, key ? std::optional<std::string_view>(*key) : std::nullopt));
                return fmt::format(fmt::runtime(collection_git::kDroppedStash), n, id);
            }};
    return std::nullopt;
}

}  // namespace

void collection_git::panel::confirm_git_action(VelmorApp& app, GitContext& cx) {
    // The action is taken out before it runs, so a second confirm finds an empty slot and returns.
    auto waiting = std::exchange(app.git.pending_confirmation, std::nullopt);
    if (!waiting) return;
    auto& a = waiting->action;
    if (auto* d = std::get_if<action::DiscardFiles>(&a)) {
        discard_paths(app, d->paths, cx);
    } else if (auto* r = std::get_if<action::RestoreHunk>(&a)) {
        restore_hunk(app, std::move(r->patch), cx);
    } else if (auto* r = std::get_if<action::RestoreHunkAndNext>(&a)) {
        if (app.git.project_diff) app.git.project_diff->scroll_to_selection = true;
        restore_hunk(app, std::move(r->patch), cx);
    } else if (std::holds_alternative<action::Uncommit>(a)) {
        uncommit(app, cx);
    } else if (!app.git.busy_label) {
        // These kinds start only while busy_label is clear. As the slot is already empty, one
        // confirmed during another operation is not kept for later.
        if (auto folder = app.git.repo_folder(current_git_target(app))) {
            auto job = confirmed_job(a, app.git.status.value_or(GitStatus{}));
            if (job)
                ops::start_operation(app, cx,
                                     {job->label, std::move(*folder), std::move(job->work), job->remote});
        }
    }
    // Redraws even when no job started, since the waiting question has left the state either way.
    cx.notify();
}

}  // namespace app
