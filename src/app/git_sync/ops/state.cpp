// The shared state of profile sync on `VelmorApp`: the one operation and
// its generation, the job snapshot, the credential-question bridge,
// cancelling, disconnecting, the scope toggles and the branch lookups.
#include <sodium.h>

#include <chrono>

#include "app/git_sync/git_runners.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/sync_remote.h"
#include "app/settings/sync_actions.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/segments.h"

namespace app {

using git_sync::ops::Ctx;
using git_sync::ops::FieldTag;
using git_sync::ops::Tag;

namespace git_sync::ops {

namespace {

// The listener threads cannot wake the UI loop through the channel, so the
// task looks for questions this often while its operation runs.
constexpr auto kPromptPoll = std::chrono::milliseconds(50);

// Carries git's questions from the channel to the UI. Each tick empties the whole queue, and the
// task ends once the channel is closed or the application is gone. It holds the application
// weakly, so waiting for questions does not keep it alive.
platform::ui::Task<void> prompt_task(platform::thread::Receiver<collection_git::AskpassRequest> requests,
                                     std::uint64_t generation, platform::ui::WeakEntity<VelmorApp> app,
                                     platform::ui::App& ui) {
    for (;;) {
        co_await ui.timer(kPromptPoll);
        while (auto request = requests.try_recv()) {
            auto alive = app.update(ui, [&](VelmorApp& v, Ctx& cx) {
                auto& s = v.sync;
                // A stale question gets no answer: dropping the reply tells the listener.
                if (s.generation != generation) return;
                // The interrupted op is saved for the first question only. With Running
                // "settings", question one saves Running; question two finds GitPrompt and saves
                // nothing, so the answer still restores Running and not an old question.
                if (!s.op.is(Tag::GitPrompt)) s.op_saved = s.op;
                s.prompt_reply = std::move(request->reply);
                // Emptied before the field gets focus, so text left from an earlier question is
                // not offered as the answer to this one.
                wipe_secret(v.boxes.sync_secret);
                git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::GitPrompt, std::move(request->prompt)));
                v.focus_field(FieldTag::SyncSecret);
                cx.notify();
            });
            if (!alive) co_return;
        }
        if (requests.closed() || !app.alive()) co_return;
    }
}

}  // namespace

// The returned sender belongs in the background job. The polling task is detached, so nobody has
// to hold or join it; the closing of the channel ends it.
PromptBridge start_git_prompt_bridge(std::uint64_t generation, Ctx& cx) {
    auto [sender, receiver] = platform::thread::make_channel<collection_git::AskpassRequest>();
    cx.app().spawn(prompt_task(std::move(receiver), generation, cx.weak_entity(), cx.app())).detach();
    // A structured binding is not moved implicitly on return, so the move is spelled out.
    return std::move(sender);
}

// clear() alone would leave the characters in the buffer, and a plain fill before it could be
// optimised away; sodium_memzero is made not to be. The empty check avoids a call with nothing to
// overwrite.
void wipe_secret(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

// The number returned is the current one from now on, so every run started earlier becomes stale
// at this call.
std::uint64_t next_generation(VelmorApp& app) { return ++app.sync.generation; }

// Brings the settings question back when an op has ended in Idle while a document still waits for
// its answer; otherwise it changes nothing.
void settings_choice_if_waiting(VelmorApp& app) {
    if (app.sync.op.idle() && app.sync.pending_remote_settings)
        git_sync::ops::set_sync_op(app, model::SyncOp::of(Tag::SettingsDiffer));
}

std::optional<std::string> active_branch(VelmorApp const& app) {
    auto id = app.active_workspace_id();
    if (!id) return std::nullopt;
    return storage::root::safe_path_segment(*id);
}

}  // namespace git_sync::ops

// The op and the shell's copies change together here. Assigning sync.op directly would leave the
// shell with an old state, question, label or recovery key. The copies are read from the stored op
// because the parameter has been moved from.
void git_sync::ops::set_sync_op(VelmorApp& app, model::SyncOp op) {
    app.sync.op = std::move(op);
    app.git_host->sync_state = static_cast<std::uint8_t>(app.sync.op.tag);
    if (app.sync.op.is(Tag::GitPrompt))
        app.git_host->sync_question = app.sync.op.text;
    else
        app.git_host->sync_question.reset();
    // The settings page and the encryption modal read the step's label and
    // the recovery key from the shell's copy.
    app.git_host->sync_step_label = app.sync.op.is(Tag::Busy) ? app.sync.op.text : std::string();
    // The shell holds the recovery key just while this op shows it; the change to any other op
    // wipes that copy.
    if (app.sync.op.is(Tag::ShowRecoveryKey))
        app.git_host->recovery_key = app.sync.op.text;
    else
        git_sync::ops::wipe_secret(app.git_host->recovery_key);
}

// Gives none in silence while an operation runs, and with a message when no repo is connected. The
// environment key stays empty here; with_active_env_key fills it in.
std::optional<git_sync::SyncJob> git_sync::ops::sync_job(VelmorApp& app) {
    if (!app.sync.op.idle()) return std::nullopt;
    if (!app.sync.remote) {
        app.git_host->sync_message = std::string(git_sync::ops::kNoRepo);
        return std::nullopt;
    }
    return git_sync::SyncJob{app.sync.remote->url, std::nullopt, app.sync.remote->scope};
}

std::optional<domain::sync::EnvKey> git_sync::ops::active_env_key(VelmorApp const& app) {
    auto id = app.active_workspace_id();
    if (!id) return std::nullopt;
    auto it = app.sync.env_keys.find(*id);
    if (it == app.sync.env_keys.end()) return std::nullopt;
    return it->second;
}

// Resetting first means a key already in the job cannot survive when environments are unticked or
// the active workspace has no key.
git_sync::SyncJob git_sync::ops::with_active_env_key(VelmorApp const& app, git_sync::SyncJob job) {
    job.env_key.reset();
    if (app.sync.remote && job.scope.environments) job.env_key = active_env_key(app);
    return job;
}

std::optional<std::string> git_sync::ops::workspace_sync_folder(VelmorApp const& app) {
    auto branch = git_sync::ops::active_branch(app);
    if (!branch) return std::nullopt;
    return "work--" + *branch;
}

git_sync::JobPlace git_sync::ops::sync_place(VelmorApp const& app) {
    return git_sync::JobPlace{app.env.data_root, app.env.writer};
}

void git_sync::ops::submit_sync_git_prompt(VelmorApp& app) {
    // Taking the reply out makes a second submit a no-op, and the secret box is then left alone.
    auto reply = std::exchange(app.sync.prompt_reply, std::nullopt);
    if (!reply) return;
    std::string answer = std::exchange(app.boxes.sync_secret, std::string());
    (void)std::move(*reply).send(std::move(answer));
    if (app.focus.focused_field && app.focus.focused_field->tag() == FieldTag::SyncSecret) app.clear_focus();
    // Puts back the op that the question interrupted, since the job goes on running after the
    // answer.
    if (auto saved = std::exchange(app.sync.op_saved, std::nullopt)) set_sync_op(app, std::move(*saved));
}

// Nothing here stops a running job. Raising the generation makes its result and its later
// questions stale, so they are dropped on arrival, as in settings_pulled. The rest clears what a
// half-finished operation may have parked, so the next one starts without old passwords, documents
// or flags.
void git_sync::ops::cancel_sync_operation(VelmorApp& app) {
    ++app.sync.generation;
    for (auto* field : {&app.boxes.sync_env_password, &app.boxes.sync_env_password_confirm,
                        &app.boxes.sync_env_unlock, &app.boxes.sync_secret})
        git_sync::ops::wipe_secret(*field);
    app.sync.pending_key_file.reset();
    app.sync.pending_pull.reset();
    app.sync.pending_pull_head.reset();
    app.sync.pending_sync_job.reset();
    app.sync.pending_remote_settings.reset();
    app.git_host->sync_push_after_pull = false;
    app.git_host->pull_after_settings = false;
    app.sync.retrying_push = false;
    // Dropping the reply tells a listener still waiting that no answer will come.
    app.sync.prompt_reply.reset();
    app.sync.op_saved.reset();
    app.clear_focus_in({FieldTag::SyncEnvPassword, FieldTag::SyncEnvPasswordConfirm, FieldTag::SyncEnvUnlock,
                        FieldTag::SyncSecret});
    set_sync_op(app, model::SyncOp::of(Tag::Idle));
    app.sync.trigger = model::SyncTrigger::manual;
    app.git_host->sync_message = "Cancelled";
}

void git_sync::ops::cancel_sync_from_keys(VelmorApp& app) {
    // Cleared here because cancel_sync_operation leaves this flag as it is.
    app.root_host->closing_after_sync = false;
    cancel_sync_operation(app);
    app.request_redraw();
}

void git_sync::ops::disconnect_sync_repo(VelmorApp& app) {
    // Refused while an operation runs, because a job may be using the working folder that is
    // removed below.
    if (!app.sync.op.idle() || !app.sync.remote) return;
    app.sync.remote.reset();
    git_sync::save_sync_remote(app.env.data_root, std::nullopt);
    app.sync.branches.clear();
    app.sync.branch_names.clear();
    app.git_host->sync_branches.clear();
    app.sync.branch_pending_delete.reset();
    auto const work = git_sync::sync_work_dir(app.env.data_root);
    // The removal runs as a storage job with its own copy of the path, so the UI does not wait for
    // the deletion. With the error code overload, a failed removal is passed over.
    auto posted = app.env.storage().post(storage::coordinator::RunJob{[work] {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }});
    if (!posted) std::fputs("Velmor storage writer stopped before accepting a job\n", stderr);
    app.git_host->sync_message = "Disconnected";
}

void git_sync::ops::toggle_sync_scope(VelmorApp& app, std::size_t index) {
    if (!app.sync.remote || index > 4) return;
    auto& scope = app.sync.remote->scope;
    // Environments travel only encrypted: without a key the box leads to
    // where the key is made or unlocked, and keeps its tick either way.
    if (index == 3 && !active_env_key(app)) {
        settings::open_encryption_overview(app);
        return;
    }
    // The position in this array is the meaning of `index`: 0 history, 1 favorites, 2 collections,
    // 3 environments, 4 settings. A change of order must also change the test for 3 above and the
    // callers' numbers.
    bool* flags[] = {&scope.history, &scope.favorites, &scope.collections, &scope.environments,
                     &scope.settings};
    *flags[index] = !*flags[index];
    app.git_host->sync_message.reset();
    git_sync::save_sync_remote(app.env.data_root, app.sync.remote);
}

// A local workspace's name wins over the one recorded for the branch; a branch known to neither is
// shown under its own name.
std::string git_sync::ops::sync_branch_display_name(VelmorApp const& app, std::string const& branch) {
    if (branch == "settings") return branch;
    for (auto const& w : app.profile.workspaces)
        if (storage::root::safe_path_segment(w.id) == branch) return w.name;
    if (auto it = app.sync.branch_names.find(branch); it != app.sync.branch_names.end()) return it->second;
    return branch;
}

// Branches are compared with the path segment of each workspace id, not the raw id. With branches
// "settings", "a" and "b" and one workspace whose segment is "a", the result is "b".
std::vector<std::string> git_sync::ops::foreign_sync_branches(VelmorApp const& app) {
    std::vector<std::string> out;
    for (auto const& b : app.sync.branches) {
        if (b == "settings") continue;
        bool local = false;
        for (auto const& w : app.profile.workspaces)
            local = local || storage::root::safe_path_segment(w.id) == b;
        if (!local) out.push_back(b);
    }
    return out;
}

}  // namespace app
