// The shared state of profile sync on `VelmorApp`: the one operation and
// its generation, the job snapshot, the credential-question bridge,
// cancelling, disconnecting, the scope toggles and the branch lookups.
#include <sodium.h>

#include <chrono>

#include "app/git_sync/git_runners.h"
#include "app/git_sync/ops/ops_support.h"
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
                if (!s.op.is(Tag::GitPrompt)) s.op_saved = s.op;
                s.prompt_reply = std::move(request->reply);
                wipe_secret(v.boxes.sync_secret);
                v.set_sync_op(model::SyncOp::of(Tag::GitPrompt, std::move(request->prompt)));
                v.focus_field(FieldTag::SyncSecret);
                cx.notify();
            });
            if (!alive) co_return;
        }
        if (requests.closed() || !app.alive()) co_return;
    }
}

}  // namespace

PromptBridge start_git_prompt_bridge(std::uint64_t generation, Ctx& cx) {
    auto [sender, receiver] = platform::thread::make_channel<collection_git::AskpassRequest>();
    cx.app().spawn(prompt_task(std::move(receiver), generation, cx.weak_entity(), cx.app())).detach();
    return std::move(sender);
}

void wipe_secret(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

std::uint64_t next_generation(VelmorApp& app) { return ++app.sync.generation; }

void settings_choice_if_waiting(VelmorApp& app) {
    if (app.sync.op.idle() && app.sync.pending_remote_settings)
        app.set_sync_op(model::SyncOp::of(Tag::SettingsDiffer));
}

std::optional<std::string> active_branch(VelmorApp const& app) {
    auto id = app.active_workspace_id();
    if (!id) return std::nullopt;
    return storage::root::safe_path_segment(*id);
}

}  // namespace git_sync::ops

void VelmorApp::set_sync_op(model::SyncOp op) {
    sync.op = std::move(op);
    git_host->sync_state = static_cast<std::uint8_t>(sync.op.tag);
    if (sync.op.is(Tag::GitPrompt))
        git_host->sync_question = sync.op.text;
    else
        git_host->sync_question.reset();
    // The settings page and the encryption modal read the step's label and
    // the recovery key from the shell's copy.
    git_host->sync_step_label = sync.op.is(Tag::Busy) ? sync.op.text : std::string();
    if (sync.op.is(Tag::ShowRecoveryKey))
        git_host->recovery_key = sync.op.text;
    else
        git_sync::ops::wipe_secret(git_host->recovery_key);
}

std::optional<git_sync::SyncJob> VelmorApp::sync_job() {
    if (!sync.op.idle()) return std::nullopt;
    if (!sync.remote) {
        git_host->sync_message = std::string(git_sync::ops::kNoRepo);
        return std::nullopt;
    }
    return git_sync::SyncJob{sync.remote->url, std::nullopt, sync.remote->scope};
}

std::optional<domain::sync::EnvKey> VelmorApp::active_env_key() const {
    auto id = active_workspace_id();
    if (!id) return std::nullopt;
    auto it = sync.env_keys.find(*id);
    if (it == sync.env_keys.end()) return std::nullopt;
    return it->second;
}

git_sync::SyncJob VelmorApp::with_active_env_key(git_sync::SyncJob job) const {
    job.env_key.reset();
    if (sync.remote && job.scope.environments) job.env_key = active_env_key();
    return job;
}

std::optional<std::string> VelmorApp::workspace_sync_folder() const {
    auto branch = git_sync::ops::active_branch(*this);
    if (!branch) return std::nullopt;
    return "work--" + *branch;
}

git_sync::JobPlace VelmorApp::sync_place() const { return git_sync::JobPlace{env.data_root, env.writer}; }

void VelmorApp::submit_sync_git_prompt() {
    auto reply = std::exchange(sync.prompt_reply, std::nullopt);
    if (!reply) return;
    std::string answer = std::exchange(boxes.sync_secret, std::string());
    (void)std::move(*reply).send(std::move(answer));
    if (focus.focused_field && focus.focused_field->tag() == FieldTag::SyncSecret) clear_focus();
    if (auto saved = std::exchange(sync.op_saved, std::nullopt)) set_sync_op(std::move(*saved));
}

void VelmorApp::cancel_sync_operation() {
    ++sync.generation;
    for (auto* field : {&boxes.sync_env_password, &boxes.sync_env_password_confirm, &boxes.sync_env_unlock,
                        &boxes.sync_secret})
        git_sync::ops::wipe_secret(*field);
    sync.pending_key_file.reset();
    sync.pending_pull.reset();
    sync.pending_pull_head.reset();
    sync.pending_sync_job.reset();
    sync.pending_remote_settings.reset();
    git_host->sync_push_after_pull = false;
    git_host->pull_after_settings = false;
    sync.retrying_push = false;
    sync.prompt_reply.reset();
    sync.op_saved.reset();
    clear_focus_in({FieldTag::SyncEnvPassword, FieldTag::SyncEnvPasswordConfirm, FieldTag::SyncEnvUnlock,
                    FieldTag::SyncSecret});
    set_sync_op(model::SyncOp::of(Tag::Idle));
    sync.trigger = model::SyncTrigger::manual;
    git_host->sync_message = "Cancelled";
}

void VelmorApp::cancel_sync_from_keys() {
    root_host->closing_after_sync = false;
    cancel_sync_operation();
    request_redraw();
}

void VelmorApp::disconnect_sync_repo() {
    if (!sync.op.idle() || !sync.remote) return;
    sync.remote.reset();
    git_sync::save_sync_remote(env.data_root, std::nullopt);
    sync.branches.clear();
    sync.branch_names.clear();
    git_host->sync_branches.clear();
    sync.branch_pending_delete.reset();
    auto const work = git_sync::sync_work_dir(env.data_root);
    auto posted = env.storage().post(storage::coordinator::RunJob{[work] {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }});
    if (!posted) std::fputs("Velmor storage writer stopped before accepting a job\n", stderr);
    git_host->sync_message = "Disconnected";
}

void VelmorApp::toggle_sync_scope(std::size_t index) {
    if (!sync.remote || index > 4) return;
    auto& scope = sync.remote->scope;
    // Environments travel only encrypted: without a key, ticking them leads
    // to where the key is made.
    if (index == 3 && !scope.environments && !active_env_key()) {
        settings::open_encryption_overview(*this);
        return;
    }
    bool* flags[] = {&scope.history, &scope.favorites, &scope.collections, &scope.environments,
                     &scope.settings};
    *flags[index] = !*flags[index];
    git_host->sync_message.reset();
    git_sync::save_sync_remote(env.data_root, sync.remote);
}

std::string VelmorApp::sync_branch_display_name(std::string const& branch) const {
    if (branch == "settings") return branch;
    for (auto const& w : profile.workspaces)
        if (storage::root::safe_path_segment(w.id) == branch) return w.name;
    if (auto it = sync.branch_names.find(branch); it != sync.branch_names.end()) return it->second;
    return branch;
}

std::vector<std::string> VelmorApp::foreign_sync_branches() const {
    std::vector<std::string> out;
    for (auto const& b : sync.branches) {
        if (b == "settings") continue;
        bool local = false;
        for (auto const& w : profile.workspaces) local = local || storage::root::safe_path_segment(w.id) == b;
        if (!local) out.push_back(b);
    }
    return out;
}

}  // namespace app
