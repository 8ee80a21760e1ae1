// The environment key operations end to end: A turns encrypted environments
// on and pushes, B unlocks them with the password, A changes the password,
// makes a new key that B then unlocks with the recovery key, and A turns
// environments off. Real git on one bare remote, key derivation in the jobs.
#include <gtest/gtest.h>

#include "app/git_sync/ops/sync_ops.h"
#include "flow_support.h"

namespace app::git_sync {
namespace {

using namespace testing;

std::string env_value(VelmorApp const& v, std::string const& name, std::string const& key) {
    for (auto const& e : v.profile.environments.environments)
        if (e.name == name)
            for (auto const& var : e.variables)
                if (var.key == key) return var.value;
    return "(missing)";
}

void type_pair(Machine& m, std::string password, std::string confirm) {
    m.update([&](VelmorApp& v, Ctx&) {
        v.boxes.sync_env_password = std::move(password);
        v.boxes.sync_env_password_confirm = std::move(confirm);
    });
}

TEST(SyncFlowKeys, EncryptUnlockChangeRenewAndTurnOff) {
    Sandbox box;
    auto url = box.bare_remote();
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.push();

    // A: no key file on the branch and no key here: the set-up form.
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::check_sync_branch(v, cx); });
    ASSERT_EQ(a.op(), OpTag::EncryptEnvironments);
    struct Refusal {
        char const* password;
        char const* confirm;
        char const* message;
    };
    for (auto const& r :
         {Refusal{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
                  "Use a password of at least 8 characters"},
          Refusal{"password1", "password2", "The passwords don't match"}}) {
        type_pair(a, r.password, r.confirm);
        a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
        EXPECT_EQ(a.op(), OpTag::EncryptEnvironments);
        EXPECT_EQ(a.message(), r.message);
    }
    type_pair(a, "password1", "password1");
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    ASSERT_EQ(a.op(), OpTag::ShowRecoveryKey) << a.message();
    auto const first_recovery = a.get().sync.op.text;
    EXPECT_FALSE(first_recovery.empty());
    EXPECT_TRUE(a.get().boxes.sync_env_password.empty());
    EXPECT_TRUE(a.get().sync.remote->scope.environments);
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    EXPECT_EQ(a.op(), OpTag::Idle);
    a.push();
    EXPECT_EQ(a.status(), "Sync push complete") << a.message();
    // The remote holds the key file and no secret in the clear.
    EXPECT_TRUE(run_sync_git(fs::path(url), {"cat-file", "-e", "w1:encryption.json"}));
    EXPECT_FALSE(run_sync_git(fs::path(url), {"grep", "-q", "SECRET-ENV", "w1"}));

    // B takes the branch over, then finds a key file it cannot open yet.
    Machine b(box, "b", empty_profile());
    b.connect(url);
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::check_sync_branch(v, cx); });
    ASSERT_EQ(b.op(), OpTag::UnlockEnvironments) << b.message();
    auto unlock = [](Machine& m, std::string text) {
        m.update([&](VelmorApp& v, Ctx&) { v.boxes.sync_env_unlock = std::move(text); });
        m.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    };
    unlock(b, "not the password");
    EXPECT_EQ(b.op(), OpTag::UnlockEnvironments);
    EXPECT_NE(b.message(), "(none)");
    ASSERT_TRUE(b.get().focus.focused_field);
    EXPECT_EQ(b.get().focus.focused_field->tag(), model::InputFieldTag::SyncEnvUnlock);
    unlock(b, "  password1 ");
    EXPECT_EQ(b.op(), OpTag::Idle) << b.message();
    EXPECT_TRUE(git_sync::ops::active_env_key(b.get()));
    // The unlock pulls: the secrets arrive decrypted.
    EXPECT_EQ(env_value(b.get(), "Staging", "api"), "SECRET-ENV");

    // A changes the password: a wrong current one is refused, the key stays.
    auto const key_before = git_sync::ops::active_env_key(a.get())->key;
    auto change = [&](std::string current) {
        a.update([&](VelmorApp& v, Ctx&) {
            git_sync::ops::set_sync_op(v, model::SyncOp::of(OpTag::ChangePassword));
        });
        type_pair(a, "password2", "password2");
        a.update([&](VelmorApp& v, Ctx&) { v.boxes.sync_env_unlock = std::move(current); });
        a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    };
    change("");
    EXPECT_EQ(a.message(), "Enter the current password or the recovery key");
    change("password9");
    EXPECT_EQ(a.op(), OpTag::ChangePassword);
    change(first_recovery);
    EXPECT_EQ(a.op(), OpTag::Idle);
    EXPECT_EQ(a.message(),
              "Password changed. The next sync updates it on the repo; the recovery key stays the same");
    EXPECT_TRUE(git_sync::ops::active_env_key(a.get())->key == key_before);
    a.push();
    // B's key still opens the changed key file.
    b.sync_now();
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::check_sync_branch(v, cx); });
    EXPECT_EQ(b.op(), OpTag::Idle) << b.message();

    // A makes a new key; B must unlock again, here with the new recovery key.
    a.run([](VelmorApp& v, Ctx&) { git_sync::ops::open_env_encryption_dialog(v); });
    ASSERT_EQ(a.op(), OpTag::ResetEncryption);
    type_pair(a, "password3", "password3");
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    ASSERT_EQ(a.op(), OpTag::ShowRecoveryKey) << a.message();
    auto const second_recovery = a.get().sync.op.text;
    EXPECT_NE(second_recovery, first_recovery);
    EXPECT_FALSE(git_sync::ops::active_env_key(a.get())->key == key_before);
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    a.push();
    EXPECT_EQ(a.status(), "Sync push complete") << a.message();
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::check_sync_branch(v, cx); });
    ASSERT_EQ(b.op(), OpTag::UnlockEnvironments) << b.message();
    unlock(b, second_recovery);
    EXPECT_EQ(b.op(), OpTag::Idle) << b.message();
    EXPECT_TRUE(git_sync::ops::active_env_key(b.get())->key == git_sync::ops::active_env_key(a.get())->key);

    // A turns environments off: the key leaves this machine, the data stays.
    a.run([](VelmorApp& v, Ctx&) { git_sync::ops::ask_turn_off_env_sync(v); });
    ASSERT_EQ(a.op(), OpTag::StopSyncingEnvironments);
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::confirm_env_dialog(v, cx); });
    EXPECT_EQ(a.op(), OpTag::Idle);
    EXPECT_FALSE(git_sync::ops::active_env_key(a.get()));
    EXPECT_FALSE(a.get().sync.remote->scope.environments);
    EXPECT_EQ(env_value(a.get(), "Staging", "api"), "SECRET-ENV");
    EXPECT_EQ(
        a.message(),
        "Environments no longer sync. The next sync removes them from the repo; they stay on this machine");
}

}  // namespace
}  // namespace app::git_sync
