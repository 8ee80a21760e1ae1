// The environment key dialogs on the UI thread: turning encrypted
// environments on (check the branch, encrypt or unlock), the recovery key,
// changing the password, replacing the key and turning environments off.
// Key derivation runs in background jobs; the passwords move into them.
#include <sodium.h>

#include "app/collection_git/git_text.h"
#include "app/git_sync/crypto.h"
#include "app/git_sync/env_settings.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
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

// Counted in Unicode scalar values, not bytes, so accented or non-Latin passwords are not credited
// with extra length.
constexpr std::size_t kMinPasswordChars = 8;
using KeyResult = platform::Result<EnvKey>;

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), which gives one per
// character in valid UTF-8. For "é", stored as C3 A9, C3 & C0 is C0 and counts, A9 & C0 is 80 and
// does not, so the result is 1.
std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Returns the problem to show, or nothing when the password may be used. It only reads the fields,
// so after a refusal the user can correct what was typed.
std::optional<std::string> validate_new_env_password(VelmorApp const& v) {
    if (scalar_count(v.boxes.sync_env_password) < kMinPasswordChars)
        return "Use a password of at least " + std::to_string(kMinPasswordChars) + " characters";
    if (v.boxes.sync_env_password != v.boxes.sync_env_password_confirm) return "The passwords don't match";
    return std::nullopt;
}

using git_sync::ops::wipe_secret;

std::string take(std::string& field) {
    std::string out = std::move(field);
    // A moved-from string has an unspecified value, so the clear is what makes the field reliably
    // empty.
    field.clear();
    return out;
}

// The key is random and not derived from the password. That is why a password change can keep the
// same key and need only a new key file.
DataKey fresh_key() {
    DataKey key;
    randombytes_buf(key.data(), key.size());
    return key;
}

// Every operation's common start; returns its generation.
std::uint64_t begin(VelmorApp& v, std::string_view label) {
    // Taking a new generation makes completions of earlier jobs drop their results. Callers
    // validate first, since from here on the panel shows Busy until the job's completion sets
    // another state.
    auto const generation = git_sync::ops::next_generation(v);
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Busy, std::string(label)));
    v.clear_focus();
    v.git_host->sync_message.reset();
    return generation;
}

// Switches environments in the remote's scope and saves it. Without a remote there is no flag to
// change, and the empty remote is saved as it is.
void set_environments_flag(VelmorApp& v, bool on) {
    if (v.sync.remote) v.sync.remote->scope.environments = on;
    git_sync::save_sync_remote(v.env.data_root, v.sync.remote);
}

void apply_new_key(VelmorApp& v, std::string const& workspace, EnvKey key) {
    // Formatted first, because the key is moved into the map on the next line.
    auto recovery = domain::sync::format_recovery_key(key.key);
    v.sync.env_keys[workspace] = std::move(key);
    git_sync::save_env_keys(v.env.data_root, v.sync.env_keys);
    set_environments_flag(v, true);
    v.git_host->sync_message.reset();
    // The key is stored and saved before this step shows it, so closing the recovery dialog in any
    // way loses nothing. The text of the operation carries the formatted key to the dialog.
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::ShowRecoveryKey, std::move(recovery)));
    v.clear_focus();
}

// Reopens the dialog a job came from, with the error and the focus on the field to correct. The
// message is set here because starting the job had cleared it.
void key_failed(VelmorApp& v, Tag back, std::string message, FieldTag field) {
    git_sync::ops::set_sync_op(v, model::SyncOp::of(back));
    v.git_host->sync_message = std::move(message);
    v.focus_field(field);
}

// The continuation of a job that made a new key: shown as the recovery key,
// or the step `back` again with the error on the password field.
auto new_key_done(std::uint64_t generation, std::string workspace, Tag back) {
    // The workspace id is captured at the start, so the key is filed under the workspace it was
    // made for even if another one is active when the job ends.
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
    // Runs inside a background job, as deriving from a password is slow. The password is wiped
    // right after its only use and before the result is examined, so success and failure both
    // leave it wiped.
    auto key = fresh_key();
    auto file = git_sync::create_env_key(key, password);
    wipe_secret(password);
    if (!file) return platform::fail(file.error().message);
    // Names the challenge of the key file this one supersedes; it stays empty for a branch's first
    // key.
    file->replaces = std::move(replaces);
    return EnvKey{std::move(*file), key};
}

}  // namespace

// Looks for a key file on the branch before turning environments on, and compares it with the key
// held for this workspace. The result either enables them directly or opens the encrypt or the
// unlock dialog.
void git_sync::ops::check_sync_branch(VelmorApp& app, Ctx& cx) {
    if (!app.sync.op.idle() || !app.sync.remote) return;
    auto workspace = app.active_workspace_id();
    auto branch = git_sync::ops::active_branch(app);
    if (!workspace || !branch) return;
    auto const generation = begin(app, "Checking the branch\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [root = app.env.data_root, branch = *branch] { return git_sync::read_remote_key_file(root, branch); },
        [generation](VelmorApp& v, std::optional<KeyFile> file, Ctx&) {
            if (v.sync.generation != generation) return;
            auto key = active_env_key(v);
            // A local key is enough when the branch has no key file or when that key opens the
            // file's challenge. A local key that does not open it counts like having none, and the
            // file must be unlocked.
            if ((!file && key) || (file && key && file->opens_challenge(key->key))) {
                set_sync_op(v, model::SyncOp::of(Tag::Idle));
                set_environments_flag(v, true);
                v.git_host->sync_message.reset();
            } else if (!file) {
                wipe_secret(v.boxes.sync_env_password);
                wipe_secret(v.boxes.sync_env_password_confirm);
                set_sync_op(v, model::SyncOp::of(Tag::EncryptEnvironments));
                v.focus_field(FieldTag::SyncEnvPassword);
            } else {
                // Kept for the unlock step, which refuses to start without it and works on this
                // file instead of reading the branch again.
                v.sync.pending_key_file = std::move(file);
                wipe_secret(v.boxes.sync_env_unlock);
                set_sync_op(v, model::SyncOp::of(Tag::UnlockEnvironments));
                v.focus_field(FieldTag::SyncEnvUnlock);
            }
        });
}

void git_sync::ops::encrypt_sync_environments(VelmorApp& app, Ctx& cx) {
    auto workspace = app.active_workspace_id();
    if (!app.sync.op.is(Tag::EncryptEnvironments) || !workspace) return;
    if (auto problem = validate_new_env_password(app)) {
        app.git_host->sync_message = std::move(*problem);
        return;
    }
    // The password leaves the field only after validation has passed, so a mismatch or a short
    // entry does not force the user to type everything again.
    auto password = take(app.boxes.sync_env_password);
    wipe_secret(app.boxes.sync_env_password_confirm);
    auto const generation = begin(app, "Encrypting\u2026");
    // Nothing is superseded here, since this dialog opens only when the branch check found no key
    // file.
    git_sync::ops::spawn_sync_job(
        cx, [password = std::move(password)]() mutable { return new_key(std::move(password), std::nullopt); },
        new_key_done(generation, *workspace, Tag::EncryptEnvironments));
}

void git_sync::ops::unlock_sync_environments(VelmorApp& app, Ctx& cx) {
    auto workspace = app.active_workspace_id();
    if (!app.sync.op.is(Tag::UnlockEnvironments) || !workspace || !app.sync.pending_key_file) return;
    // Works on a trimmed copy, so spaces or a line break pasted around a recovery key do no harm.
    // The field keeps its content until the unlock succeeds, which lets a mistyped entry be
    // corrected.
    auto text = std::string(collection_git::trim_unicode(app.boxes.sync_env_unlock));
    if (text.empty()) return;
    auto const generation = begin(app, "Unlocking\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [file = *app.sync.pending_key_file, text = std::move(text)]() mutable -> KeyResult {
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
            // The key is stored, the state is Idle again and the environments flag is on before
            // the pull starts, so the pull runs with the key and scope that were just set.
            set_sync_op(v, model::SyncOp::of(Tag::Idle));
            set_environments_flag(v, true);
            v.git_host->sync_message.reset();
            sync_pull(v, c);
        });
}

// Formats the key already held, so no password or background job is needed. Without a key for the
// active workspace, or during another operation, it does nothing.
void git_sync::ops::show_recovery_key(VelmorApp& app) {
    auto key = active_env_key(app);
    if (!app.sync.op.idle() || !key) return;
    app.git_host->sync_message.reset();
    set_sync_op(app, model::SyncOp::of(Tag::ShowRecoveryKey, domain::sync::format_recovery_key(key->key)));
    app.clear_focus();
}

void git_sync::ops::open_env_encryption_dialog(VelmorApp& app) {
    if (!app.sync.op.idle() || !app.sync.remote || !app.active_workspace_id()) return;
    // The boxes are shared by several dialogs, so leftovers from an earlier one are wiped before
    // this dialog opens.
    wipe_secret(app.boxes.sync_env_password);
    wipe_secret(app.boxes.sync_env_password_confirm);
    wipe_secret(app.boxes.sync_env_unlock);
    app.git_host->sync_message.reset();
    set_sync_op(app, model::SyncOp::of(Tag::ResetEncryption));
    app.focus_field(FieldTag::SyncEnvPassword);
}

// Replaces the workspace's key with a new random one, so the recovery key changes too, unlike in a
// password change. A failure returns to the same dialog.
void git_sync::ops::make_env_key(VelmorApp& app, Ctx& cx) {
    auto workspace = app.active_workspace_id();
    auto branch = git_sync::ops::active_branch(app);
    if (!app.sync.op.is(Tag::ResetEncryption) || !workspace || !branch) return;
    if (auto problem = validate_new_env_password(app)) {
        app.git_host->sync_message = std::move(*problem);
        return;
    }
    auto password = take(app.boxes.sync_env_password);
    wipe_secret(app.boxes.sync_env_password_confirm);
    wipe_secret(app.boxes.sync_env_unlock);
    std::optional<std::string> superseded;
    // The local key's challenge is only the fallback. The job prefers the one in the branch's
    // current key file, because another machine may have replaced the key since, and the new file
    // must name what it really supersedes.
    if (auto key = active_env_key(app)) superseded = key->keyfile.challenge;
    auto const generation = begin(app, "Making a new key\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [root = app.env.data_root, branch = *branch, password = std::move(password), superseded]() mutable {
            if (auto file = git_sync::read_remote_key_file(root, branch)) superseded = file->challenge;
            return new_key(std::move(password), std::move(superseded));
        },
        new_key_done(generation, *workspace, Tag::ResetEncryption));
}

// Puts the same data key under a new password. The current password or the recovery key must be
// entered first, although the key is already on this machine.
void git_sync::ops::change_env_password(VelmorApp& app, Ctx& cx) {
    auto workspace = app.active_workspace_id();
    auto current = active_env_key(app);
    if (!app.sync.op.is(Tag::ChangePassword) || !workspace || !current) return;
    auto text = std::string(collection_git::trim_unicode(app.boxes.sync_env_unlock));
    if (text.empty()) {
        app.git_host->sync_message = "Enter the current password or the recovery key";
        app.focus_field(FieldTag::SyncEnvUnlock);
        return;
    }
    if (auto problem = validate_new_env_password(app)) {
        app.git_host->sync_message = std::move(*problem);
        return;
    }
    // All three boxes are emptied before the job starts, so after a failure each entry has to be
    // typed again.
    auto password = take(app.boxes.sync_env_password);
    wipe_secret(app.boxes.sync_env_password_confirm);
    wipe_secret(app.boxes.sync_env_unlock);
    auto const generation = begin(app, "Changing the password\u2026");
    git_sync::ops::spawn_sync_job(
        cx,
        [current = std::move(*current), text = std::move(text),
         password = std::move(password)]() mutable -> KeyResult {
            // Opens the stored key file with what the user typed, which proves that they know the
            // secret; the key already in memory would prove nothing.
            auto unlocked = git_sync::unlock_env_key(current.keyfile, text);
            wipe_secret(text);
            if (!unlocked) {
                wipe_secret(password);
                return platform::fail(unlocked.error().message);
            }
            // Unlocking alone is not enough: the result must equal the key in use, or the new key
            // file would be tied to an entry that belongs to a different key.
            if (!(*unlocked == current.key)) {
                wipe_secret(password);
                return platform::fail("That password or recovery key is for a different key");
            }
            auto file = git_sync::create_env_key(current.key, password);
            wipe_secret(password);
            if (!file) return platform::fail(file.error().message);
            // Pairs the new key file with the unchanged key, so the recovery key written down
            // earlier keeps working.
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
            set_sync_op(v, model::SyncOp::of(Tag::Idle));
            v.git_host->sync_message =
                "Password changed. The next sync updates it on the repo; the recovery key stays the same";
        });
}

void git_sync::ops::ask_turn_off_env_sync(VelmorApp& app) {
    if (!app.sync.op.idle() || !app.sync.remote) return;
    app.git_host->sync_message.reset();
    set_sync_op(app, model::SyncOp::of(Tag::StopSyncingEnvironments));
    app.clear_focus();
}

// Acts only from its confirmation step. The key of the active workspace alone is forgotten, while
// keys of other workspaces stay. The erase returns 0 when there was none, and then the key file on
// disk is not rewritten.
void git_sync::ops::turn_off_env_sync(VelmorApp& app) {
    if (!app.sync.op.is(Tag::StopSyncingEnvironments)) return;
    set_sync_op(app, model::SyncOp::of(Tag::Idle));
    set_environments_flag(app, false);
    if (auto id = app.active_workspace_id(); id && app.sync.env_keys.erase(*id))
        git_sync::save_env_keys(app.env.data_root, app.sync.env_keys);
    app.git_host->sync_message =
        "Environments no longer sync. The next sync removes them from the repo; they stay on this machine";
}

void git_sync::ops::confirm_env_dialog(VelmorApp& app, Ctx& cx) {
    switch (app.sync.op.tag) {
        case Tag::EncryptEnvironments: encrypt_sync_environments(app, cx); break;
        case Tag::UnlockEnvironments: unlock_sync_environments(app, cx); break;
        case Tag::ShowRecoveryKey:
            // Wiped before the state changes, because setting the operation to Idle replaces the
            // string that holds the recovery key and it could no longer be reached.
            wipe_secret(app.sync.op.text);
            set_sync_op(app, model::SyncOp::of(Tag::Idle));
            app.git_host->sync_message.reset();
            break;
        case Tag::ChangePassword: change_env_password(app, cx); break;
        case Tag::ResetEncryption: make_env_key(app, cx); break;
        case Tag::StopSyncingEnvironments: turn_off_env_sync(app); break;
        default: break;
    }
}

}  // namespace app
