// git's credential questions during a sync: a loopback server answers 401
// until it gets the right Basic credentials; the connect job, on a real
// thread, waits for the answers typed into the `GitPrompt` state. A cancel
// drops the question, and an automatic push never asks.
#include <gtest/gtest.h>

#include "app/collection_git/credential_server.h"
#include "app/git_sync/ops/sync_ops.h"
#include "flow_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using collection_git::testing::CredentialServer;

// The member order matters: `m` is built from `box` and `bg`, so both must be declared before it,
// and since members are destroyed in reverse, `server` and `bg` are still there while `m` is torn
// down.
struct PromptMachine {
    Sandbox box;
    CredentialServer server{"alice", "pa ss:word"};
    std::shared_ptr<ThreadedBackground> bg = std::make_shared<ThreadedBackground>();
    Machine m{box, "a", empty_profile(), bg};

    bool wait(std::function<bool()> const& done) { return bg->run_until(done); }
    bool wait_for_prompt() {
        return wait([&] { return m.op() == OpTag::GitPrompt; });
    }
    // Both the user name and the password go through the same `sync_secret` box, so a caller must
    // first wait until the matching question is up.
    void answer(std::string text) {
        m.update([&](VelmorApp& v, Ctx&) {
            v.boxes.sync_secret = std::move(text);
            git_sync::ops::submit_sync_git_prompt(v);
        });
    }
    void start_connect() {
        m.update([&](VelmorApp& v, Ctx& cx) {
            v.boxes.sync_remote_url = server.url();
            git_sync::ops::connect_sync_repo(v, cx);
        });
    }
    // The returned copy is made before the lock is released, so a test can walk it while the
    // server may still be recording requests.
    std::vector<std::string> authorizations() {
        std::lock_guard lock(server.seen_mutex);
        return server.authorizations;
    }
};

TEST(SyncFlowPrompt, TheConnectAsksForCredentialsAndSendsTheAnswers) {
    PromptMachine p;
    p.start_connect();
    ASSERT_TRUE(p.wait_for_prompt());
    EXPECT_TRUE(p.m.get().sync.op.text.starts_with("Username for 'http://127.0.0.1:"))
        << p.m.get().sync.op.text;
    ASSERT_TRUE(p.m.get().focus.focused_field);
    EXPECT_EQ(p.m.get().focus.focused_field->tag(), model::InputFieldTag::SyncSecret);
    p.answer("alice");
    // The tag alone can't tell the two questions apart, because both use `GitPrompt`; the text
    // shows that the second one has come, so the password isn't typed as an answer to the first.
    ASSERT_TRUE(p.wait(
        [&] { return p.m.op() == OpTag::GitPrompt && p.m.get().sync.op.text.starts_with("Password"); }));
    p.answer("pa ss:word");
    // The question's answer leaves nothing behind, and the operation ends.
    EXPECT_TRUE(p.m.get().boxes.sync_secret.empty());
    ASSERT_TRUE(p.wait([&] {
        return p.bg->quiet() && p.m.op() != OpTag::GitPrompt && p.m.op() != OpTag::Connecting;
    })) << p.m.message();
    p.m.settle();
    auto seen = p.authorizations();
    ASSERT_FALSE(seen.empty());
    // git first tries without credentials and sends them only after a 401, so the first recorded
    // entry is empty and the last one carries the accepted pair.
    EXPECT_EQ(seen.front(), "");
    EXPECT_EQ(seen.back(), p.server.want);
    // The server holds no real repository, so the clone itself fails.
    EXPECT_NE(p.m.message().find("git clone failed"), std::string::npos) << p.m.message();
    EXPECT_FALSE(p.m.get().sync.remote);
}

TEST(SyncFlowPrompt, AWrongPasswordEndsInGitsRefusal) {
    PromptMachine p;
    p.start_connect();
    ASSERT_TRUE(p.wait_for_prompt());
    p.answer("alice");
    ASSERT_TRUE(p.wait(
        [&] { return p.m.op() == OpTag::GitPrompt && p.m.get().sync.op.text.starts_with("Password"); }));
    p.answer("wrong");
    ASSERT_TRUE(p.wait([&] { return p.bg->quiet() && p.m.op() == OpTag::Idle; })) << p.m.message();
    p.m.settle();
    EXPECT_NE(p.m.message().find("Authentication failed"), std::string::npos) << p.m.message();
    EXPECT_FALSE(p.m.get().sync.remote);
    EXPECT_EQ(p.m.history_ids(), std::vector<std::string>{});
}

TEST(SyncFlowPrompt, ACancelledQuestionEndsTheJobAndDropsItsResult) {
    PromptMachine p;
    p.start_connect();
    ASSERT_TRUE(p.wait_for_prompt());
    p.m.update([](VelmorApp& v, Ctx&) { git_sync::ops::cancel_sync_operation(v); });
    // Idle comes from the cancel itself, while the job may still be running, which is why the next
    // wait looks at the background and not at the state.
    EXPECT_EQ(p.m.op(), OpTag::Idle);
    // git gets no answer, fails, and its late result changes nothing.
    ASSERT_TRUE(p.wait([&] { return p.bg->quiet(); }));
    p.m.settle();
    EXPECT_EQ(p.m.op(), OpTag::Idle);
    // Checked after the settle, so a late clone failure that overwrote the message would show
    // here.
    EXPECT_EQ(p.m.message(), "Cancelled");
    EXPECT_FALSE(p.m.get().sync.remote);
    for (auto const& a : p.authorizations()) EXPECT_EQ(a, "");
}

TEST(SyncFlowPrompt, AnAutomaticPushFailsWithoutAsking) {
    PromptMachine p;
    // The remote is set directly, without a connect, so no credentials question has been asked or
    // answered before the push starts.
    p.m.update([&](VelmorApp& v, Ctx&) { v.sync.remote = domain::sync::SyncRemote{p.server.url(), {}}; });
    bool asked = false;
    p.m.update([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_push(v, model::SyncTrigger::automatic, cx); });
    ASSERT_TRUE(p.wait([&] {
        // The flag is gathered on each check of the condition, because a question that came up and
        // went away again would leave no trace in the final Idle state.
        asked = asked || p.m.op() == OpTag::GitPrompt;
        return p.bg->quiet() && p.m.op() == OpTag::Idle;
    }));
    p.m.settle();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(p.m.status().starts_with("Auto sync failed")) << p.m.status();
    for (auto const& a : p.authorizations()) EXPECT_EQ(a, "");
}

}  // namespace
}  // namespace app::git_sync
