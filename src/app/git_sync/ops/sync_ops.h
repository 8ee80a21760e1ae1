// Profile sync's operations on the application. Each operation checks on
// the UI thread, runs git in a background job with copies, and applies the
// result only while `sync.generation` is still the one it started with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::git_sync::ops {

using SyncContext = platform::ui::Context<VelmorApp>;

// The close-request decision: true keeps the window open (a push or the
// close prompt comes first), false lets the caller close or quit.
bool check_sync_before_close(VelmorApp& app, SyncContext& cx);
void dismiss_close_sync_prompt(VelmorApp& app);
// Closes the prompt and pushes before quitting; quits when no push starts.
void sync_before_close(VelmorApp& app, SyncContext& cx);
// True when a push started.
bool sync_push(VelmorApp& app, model::SyncTrigger trigger, SyncContext& cx);
void sync_pull(VelmorApp& app, SyncContext& cx);
// Sync Now: settings first when ticked, then the workspace, then a push.
void sync_now(VelmorApp& app, SyncContext& cx);
void pull_sync_settings(VelmorApp& app, SyncContext& cx);
void push_sync_settings(VelmorApp& app, SyncContext& cx);
// 0 merge both, 1 use remote, 2 use local.
void resolve_settings_choice(VelmorApp& app, std::uint8_t choice, SyncContext& cx);
void resolve_first_sync_choice(VelmorApp& app, std::uint8_t choice, SyncContext& cx);
void submit_sync_setup(VelmorApp& app, SyncContext& cx);
void connect_sync_repo(VelmorApp& app, SyncContext& cx);
void create_sync_repo_from_form(VelmorApp& app, SyncContext& cx);
void create_missing_sync_repo(VelmorApp& app, SyncContext& cx);
void create_sync_repo(VelmorApp& app, git_sync::SyncJob job, SyncContext& cx);
void refresh_sync_branches(VelmorApp& app, SyncContext& cx);
void open_sync_workspace(VelmorApp& app, std::string const& id, SyncContext& cx);
void delete_remote_sync_branch(VelmorApp& app, std::string const& branch, SyncContext& cx);
void cancel_sync_operation(VelmorApp& app);
void cancel_sync_from_keys(VelmorApp& app);
void disconnect_sync_repo(VelmorApp& app);
void toggle_sync_scope(VelmorApp& app, std::size_t index);
// Answers the pending git question of a sync run with `SyncSecret`.
void submit_sync_git_prompt(VelmorApp& app);
// Environment keys.
void check_sync_branch(VelmorApp& app, SyncContext& cx);
void encrypt_sync_environments(VelmorApp& app, SyncContext& cx);
void unlock_sync_environments(VelmorApp& app, SyncContext& cx);
void show_recovery_key(VelmorApp& app);
void open_env_encryption_dialog(VelmorApp& app);
void make_env_key(VelmorApp& app, SyncContext& cx);
void change_env_password(VelmorApp& app, SyncContext& cx);
void ask_turn_off_env_sync(VelmorApp& app);
void turn_off_env_sync(VelmorApp& app);
void confirm_env_dialog(VelmorApp& app, SyncContext& cx);
// Lookups.
std::optional<git_sync::SyncJob> sync_job(VelmorApp& app);
git_sync::SyncJob with_active_env_key(VelmorApp const& app, git_sync::SyncJob job);
std::optional<domain::sync::EnvKey> active_env_key(VelmorApp const& app);
std::optional<std::string> workspace_sync_folder(VelmorApp const& app);
std::string sync_branch_display_name(VelmorApp const& app, std::string const& branch);
std::vector<std::string> foreign_sync_branches(VelmorApp const& app);
// Merges and installs.
void merge_with_remote(VelmorApp& app, domain::sync::SyncSnapshot remote);
void apply_sync_lists(VelmorApp& app, std::vector<domain::collection::SavedRequest> history,
                      std::vector<domain::collection::SavedRequest> favorites,
                      std::vector<domain::collection::RequestCollection> collections);
bool apply_synced_settings(VelmorApp& app, platform::json::Value const& document);
platform::json::Value sync_settings_document(VelmorApp const& app);
// The job's place: this application's data root and writer.
git_sync::JobPlace sync_place(VelmorApp const& app);
// Sets the operation state and tells the shell.
void set_sync_op(VelmorApp& app, model::SyncOp op);

}  // namespace app::git_sync::ops
