// The environment key dialogs on the UI thread: turning encrypted
// environments on (check the branch, encrypt or unlock), the recovery key,
// changing the password, replacing the key and turning environments off.
// Key derivation runs in background jobs; the passwords move into them.
#include <sodium.h>

#include "app/collection_git/git_text.h"
#include "app/git_sync/crypto.h"
#include "app/git_sync/env_settings.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/pull.h"
#include "app/git_sync/sync_remote.h"

namespace app {

using domain::sync::DataKey;
using domain::sync::EnvKey;
using domain::sync::KeyFile;
using git_sync::ops::Ctx;
using git_sync::ops::FieldTag;
using git_sync::ops::Tag;

namespace {

constexpr std::size_t kMinPasswordChars = 8;
using KeyResult = platform::Result<EnvKey>;

std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::optional<std::string> validate_new_env_password(VelmorApp const& v) {
    if (scalar_count(v.boxes.sync_env_password) < kMinPasswordChars)
        return "Use a password of at least " + std::to_string(kMinPasswordChars) + " characters";
    if (v.boxes.sync_env_password != v.boxes.sync_env_password_confirm) return "The passwords don't match";
    return std::nullopt;
}

using git_sync::ops::wipe_secret;

std::string take(std::string& field) {
    std::string out = std::move(field);
    field.clear();
    return out;
}

DataKey fresh_key() {
    DataKey key;
    randombytes_buf(key.data(), key.size());
    return key;
}

// Every operation's common start; returns its generation.
std::uint64_t begin(VelmorApp& v, std::string_view label) {
    auto const generation = git_sync::ops::next_generation(v);
    v.set_sync_op(model::SyncOp::of(Tag::Busy, std::string(label)));
    v.clear_focus();
    v.git_host->sync_message.reset();
    return generation;
}

void set_environments_flag(VelmorApp& v, bool on) {
    if (v.sync.remote) v.sync.remote->scope.environments = on;
    git_sync::save_sync_remote(v.env.data_root, v.sync.remote);
}

void apply_new_key(VelmorApp& v, std::string const& workspace, EnvKey key) {
    auto recovery = domain::sync::format_recovery_key(key.key);
    v.sync.env_keys[workspace] = std::move(key);
    git_sync::save_env_keys(v.env.data_root, v.sync.env_keys);
    set_environments_flag(v, true);
    v.git_host->sync_message.reset();
    v.set_sync_op(model::SyncOp::of(Tag::ShowRecoveryKey, std::move(recovery)));
    v.clear_focus();
}

void key_failed(VelmorApp& v, Tag back, std::string message, FieldTag field) {
    v.set_sync_op(model::SyncOp::of(back));
    v.git_host->sync_message = std::move(message);
    v.focus_field(field);
}

// The continuation of a job that made a new key: shown as the recovery key,
// or the step `back` again with the error on the password field.
auto new_key_done(std::uint64_t generation, std::string workspace, Tag back) {
    return [generation, workspace = std::move(workspace), back](VelmorApp& v, KeyResult r, Ctx&) {
        if (v.sync.generation != generation) return;
        if (r)
            apply_new_key(v, workspace, std::move(*r));
        else
            key_failed(v, back, r.error().message, FieldTag::SyncEnvPassword);
    };
}

// A new key under `password`, superseding `replaces`.
KeyResult new_key(std::string password, std::optional<std::string> replaces) {
    auto key = fresh_key();
    auto file = git_sync::create_env_key(key, password);
    wipe_secret(password);
    if (!file) return platform::fail(file.error().message);
    file->replaces = std::move(replaces);
    return EnvKey{std::move(*file), key};
}

}  // namespace

void VelmorApp::check_sync_branch(Ctx& cx) {
    if (!sync.op.idle() || !sync.remote) return;
    auto workspace = active_workspace_id();
    auto branch = git_sync::ops::active_branch(*this);
    if (!workspace || !branch) return;
    auto const generation = begin(*this, "Checking the branch\u2026");
    git_sync::ops::spawn_sync_job(
        cx, [root = env.data_root, branch = *branch] { return git_sync::read_remote_key_file(root, branch); },
        [generation](VelmorApp& v, std::optional<KeyFile> file, Ctx&) {
            if (v.sync.generation != generation) return;
            auto key = v.active_env_key();
            if ((!file && key) || (file && key && file->opens_challenge(key->key))) {
                v.set_sync_op(model::SyncOp::of(Tag::Idle));
                set_environments_flag(v, true);
                v.git_host->sync_message.reset();
            } else if (!file) {
                wipe_secret(v.boxes.sync_env_password);
                wipe_secret(v.boxes.sync_env_password_confirm);
                v.set_sync_op(model::SyncOp::of(Tag::EncryptEnvironments));
                v.focus_field(FieldTag::SyncEnvPassword);
            } else {
                v.sync.pending_key_file = std::move(file);
                wipe_secret(v.boxes.sync_env_unlock);
                v.set_sync_op(model::SyncOp::of(Tag::UnlockEnvironments));
                v.focus_field(FieldTag::SyncEnvUnlock);
            }
        });
}

void VelmorApp::encrypt_sync_environments(Ctx& cx) {
    auto workspace = active_workspace_id();
    if (!sync.op.is(Tag::EncryptEnvironments) || !workspace) return;
    if (auto problem = validate_new_env_password(*this)) {
        git_host->sync_message = std::move(*problem);
        return;
    }
    auto password = take(boxes.sync_env_password);
    wipe_secret(boxes.sync_env_password_confirm);
    auto const generation = begin(*this, "Encrypting\u2026");
    git_sync::ops::spawn_sync_job(
        cx, [password = std::move(password)]() mutable { return new_key(std::move(password), std::nullopt); },
        new_key_done(generation, *workspace, Tag::EncryptEnvironments));
}

void VelmorApp::unlock_sync_environments(Ctx& cx) {
    auto workspace = active_workspace_id();
    if (!sync.op.is(Tag::UnlockEnvironments) || !workspace || !sync.pending_key_file) return;
    auto text = std::string(collection_git::trim_unicode(boxes.sync_env_unlock));
    if (text.empty()) return;
    auto const generation = begin(*this, "Unlocking\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [file = *sync.pending_key_file, text = std::move(text)]() mutable -> KeyResult {
            auto key = git_sync::unlock_env_key(file, text);
            wipe_secret(text);
            if (!key) return platform::fail(key.error().message);
            return EnvKey{std::move(file), *key};
        },
        [generation, workspace = *workspace](VelmorApp& v, KeyResult r, Ctx& c) {
            if (v.sync.generation != generation) return;
            if (!r) {
                key_failed(v, Tag::UnlockEnvironments, r.error().message, FieldTag::SyncEnvUnlock);
                return;
            }
            wipe_secret(v.boxes.sync_env_unlock);
            v.sync.pending_key_file.reset();
            v.sync.env_keys[workspace] = std::move(*r);
            git_sync::save_env_keys(v.env.data_root, v.sync.env_keys);
            v.set_sync_op(model::SyncOp::of(Tag::Idle));
            set_environments_flag(v, true);
            v.git_host->sync_message.reset();
            v.sync_pull(c);
        });
}

void VelmorApp::show_recovery_key() {
    auto key = active_env_key();
    if (!sync.op.idle() || !key) return;
    git_host->sync_message.reset();
    set_sync_op(model::SyncOp::of(Tag::ShowRecoveryKey, domain::sync::format_recovery_key(key->key)));
    clear_focus();
}

void VelmorApp::open_env_encryption_dialog() {
    if (!sync.op.idle() || !sync.remote || !active_workspace_id()) return;
    wipe_secret(boxes.sync_env_password);
    wipe_secret(boxes.sync_env_password_confirm);
    wipe_secret(boxes.sync_env_unlock);
    git_host->sync_message.reset();
    set_sync_op(model::SyncOp::of(Tag::ResetEncryption));
    focus_field(FieldTag::SyncEnvPassword);
}

void VelmorApp::make_env_key(Ctx& cx) {
    auto workspace = active_workspace_id();
    auto branch = git_sync::ops::active_branch(*this);
    if (!sync.op.is(Tag::ResetEncryption) || !workspace || !branch) return;
    if (auto problem = validate_new_env_password(*this)) {
        git_host->sync_message = std::move(*problem);
        return;
    }
    auto password = take(boxes.sync_env_password);
    wipe_secret(boxes.sync_env_password_confirm);
    wipe_secret(boxes.sync_env_unlock);
    std::optional<std::string> superseded;
    if (auto key = active_env_key()) superseded = key->keyfile.challenge;
    auto const generation = begin(*this, "Making a new key\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [root = env.data_root, branch = *branch, password = std::move(password), superseded]() mutable {
            if (auto file = git_sync::read_remote_key_file(root, branch)) superseded = file->challenge;
            return new_key(std::move(password), std::move(superseded));
        },
        new_key_done(generation, *workspace, Tag::ResetEncryption));
}

void VelmorApp::change_env_password(Ctx& cx) {
    auto workspace = active_workspace_id();
    auto current = active_env_key();
    if (!sync.op.is(Tag::ChangePassword) || !workspace || !current) return;
    auto text = std::string(collection_git::trim_unicode(boxes.sync_env_unlock));
    if (text.empty()) {
        git_host->sync_message = "Enter the current password or the recovery key";
        focus_field(FieldTag::SyncEnvUnlock);
        return;
    }
    if (auto problem = validate_new_env_password(*this)) {
        git_host->sync_message = std::move(*problem);
        return;
    }
    auto password = take(boxes.sync_env_password);
    wipe_secret(boxes.sync_env_password_confirm);
    wipe_secret(boxes.sync_env_unlock);
    auto const generation = begin(*this, "Changing the password\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [current = std::move(*current), text = std::move(text),
         password = std::move(password)]() mutable -> KeyResult {
            auto unlocked = git_sync::unlock_env_key(current.keyfile, text);
            wipe_secret(text);
            if (!unlocked) {
                wipe_secret(password);
                return platform::fail(unlocked.error().message);
            }
            if (!(*unlocked == current.key)) {
                wipe_secret(password);
                return platform::fail("That password or recovery key is for a different key");
            }
            auto file = git_sync::create_env_key(current.key, password);
            wipe_secret(password);
            if (!file) return platform::fail(file.error().message);
            return EnvKey{std::move(*file), current.key};
        },
        [generation, workspace = *workspace](VelmorApp& v, KeyResult r, Ctx&) {
            if (v.sync.generation != generation) return;
            if (!r) {
                key_failed(v, Tag::ChangePassword, r.error().message, FieldTag::SyncEnvUnlock);
                return;
            }
            v.sync.env_keys[workspace] = std::move(*r);
            git_sync::save_env_keys(v.env.data_root, v.sync.env_keys);
            v.set_sync_op(model::SyncOp::of(Tag::Idle));
            v.git_host->sync_message =
                "Password changed. The next sync updates it on the repo; the recovery key stays the same";
        });
}

void VelmorApp::ask_turn_off_env_sync() {
    if (!sync.op.idle() || !sync.remote) return;
    git_host->sync_message.reset();
    set_sync_op(model::SyncOp::of(Tag::StopSyncingEnvironments));
    clear_focus();
}

void VelmorApp::turn_off_env_sync() {
    if (!sync.op.is(Tag::StopSyncingEnvironments)) return;
    set_sync_op(model::SyncOp::of(Tag::Idle));
    set_environments_flag(*this, false);
    if (auto id = active_workspace_id(); id && sync.env_keys.erase(*id))
        git_sync::save_env_keys(env.data_root, sync.env_keys);
    git_host->sync_message =
        "Environments no longer sync. The next sync removes them from the repo; they stay on this machine";
}

void VelmorApp::confirm_env_dialog(Ctx& cx) {
    switch (sync.op.tag) {
        case Tag::EncryptEnvironments: encrypt_sync_environments(cx); break;
        case Tag::UnlockEnvironments: unlock_sync_environments(cx); break;
        case Tag::ShowRecoveryKey:
            wipe_secret(sync.op.text);
            set_sync_op(model::SyncOp::of(Tag::Idle));
            git_host->sync_message.reset();
            break;
        case Tag::ChangePassword: change_env_password(cx); break;
        case Tag::ResetEncryption: make_env_key(cx); break;
        case Tag::StopSyncingEnvironments: turn_off_env_sync(); break;
        default: break;
    }
}

}  // namespace app
