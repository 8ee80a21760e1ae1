// The end of a workspace pull on the UI thread, with real git on a bare
// remote: a result that arrives after a cancel, a failed pull, the pulled
// environments and their message, the stored key file taken over from the
// branch or kept, and a settings choice that waits instead of the push.
#include <gtest/gtest.h>

#include "app/git_sync/bases.h"
#include "app/git_sync/env_settings.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/tree_commit.h"
#include "flow_support.h"
#include "platform/protect/user_data_protector.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::EnvKey;
using domain::sync::KeyFile;

constexpr char kStatusOne[] =
    "Pulled w1. Its environments are encrypted with a key this machine doesn't have; tick Environments "
    "(untick it first if it's on) to unlock them";
constexpr char kStatusTwo[] =
    "Pulled w1. It also has encrypted environments; tick Environments and enter the password or recovery "
    "key to pull them";

class SyncPullMerge : public ::testing::Test {
protected:
    void SetUp() override { url = box.bare_remote(); }

    std::string remote_head(std::string const& remote) {
        return git_out(fs::path(remote), {"rev-parse", "w1"});
    }
    std::string remote_head() { return remote_head(url); }

    // Commits files onto the remote's w1 from a clone of its own, as a
    // machine that wrote them by other means would.
    void commit_to_remote(std::string const& remote, std::map<std::string, std::string> const& files) {
        auto const clone = box.path() / ("clone-" + std::to_string(++clones));
        git_out(box.path(), {"clone", "-q", "--branch", "w1", remote, clone.string()});
        for (auto const& [path, text] : files) put(clone / path, text);
        git_out(clone, {"add", "-A"});
        git_out(clone, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "by hand"});
        git_out(clone, {"push", "-q", "origin", "w1"});
    }

    // A pushes its profile and B, without data, takes the branch over.
    static void b_took_over_what_a_pushed(Machine& a, Machine& b, std::string const& remote) {
        a.connect(remote);
        a.push();
        b.connect(remote);
    }

    // Then A pushes "a2" and B saves "b2" of its own: a pull that counts
    // brings a2, a push after it takes b2.
    static void a2_waits_and_b2_is_unpushed(Machine& a, Machine& b, std::string const& remote) {
        b_took_over_what_a_pushed(a, b, remote);
        a.add_history("a2", "https://a.example/second", 1700000005000);
        a.push();
        b.add_history("b2", "https://b.example/second", 1700000006000);
    }

    // The machine's key for w1 (none: no key), in memory and in its key
    // store on disk, and whether Environments is ticked.
    static void hold_key(Machine& m, std::optional<EnvKey> const& key, bool environments) {
        m.run([&](VelmorApp& v, Ctx&) {
            v.sync.env_keys.erase("w1");
            if (key) v.sync.env_keys["w1"] = *key;
            v.sync.remote->scope.environments = environments;
            save_env_keys(v.env.data_root, v.sync.env_keys);
        });
    }

    // The key for w1 that a start would restore from the key store.
    static std::optional<EnvKey> stored_key(Machine& m) {
        std::error_code ec;
        if (!fs::exists(env_keys_path(m.root), ec)) return std::nullopt;
        auto keys =
            restore_env_keys(text_of(env_keys_path(m.root)), platform::protect::user_data_protector());
        auto it = keys.find("w1");
        if (it == keys.end()) return std::nullopt;
        return it->second;
    }

    static void pull(Machine& m) {
        m.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
    }

    Sandbox box;
    std::string url;
    int clones = 0;
};

std::string file_of(KeyFile const& k) { return k.serialize() + "\n"; }

std::string value_in(std::vector<domain::variables::Environment> const& envs, std::string const& name,
                     std::string const& key) {
    for (auto const& e : envs)
        if (e.name == name)
            for (auto const& row : e.variables)
                if (row.key == key) return row.value;
    return "(missing)";
}

// The result of a cancelled pull vanishes whole, the stored key file and
// the push it would have chained included; an uncancelled pull of the same
// branch then takes all of it.
TEST_F(SyncPullMerge, APullCancelledWhileItRanChangesNothing) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    a2_waits_and_b2_is_unpushed(a, b, url);
    auto const held = env_key(1, 1700000100);
    hold_key(b, held, false);
    auto const newer = create_env_key(held.key, "pw", 1700000200).value();
    commit_to_remote(url, {{"encryption.json", file_of(newer)}});

    auto const history = b.history_ids();
    auto const favorites = b.get().profile.favorites.size();
    auto const collections = b.get().profile.collection_list();
    auto const base = load_sync_base(b.root, url, "w1");
    ASSERT_TRUE(base);
    auto const keys_on_disk = text_of(env_keys_path(b.root));
    auto const head = remote_head();

    b.update([](VelmorApp& v, Ctx& cx) {
        git_sync::ops::sync_pull(v, cx);
        git_sync::ops::cancel_sync_operation(v);
        // Set again after the cancel: the late result must not act on it.
        v.git_host->sync_push_after_pull = true;
    });
    b.settle();
    EXPECT_EQ(b.history_ids(), history);
    EXPECT_EQ(b.get().profile.favorites.size(), favorites);
    EXPECT_EQ(b.get().profile.collection_list(), collections);
    EXPECT_EQ(load_sync_base(b.root, url, "w1"), base);
    EXPECT_EQ(b.get().sync.env_keys.at("w1"), held);
    EXPECT_EQ(text_of(env_keys_path(b.root)), keys_on_disk);
    EXPECT_EQ(remote_head(), head) << "the cancelled pull pushed";
    EXPECT_EQ(b.message(), "Cancelled");
    EXPECT_EQ(b.status(), "Pulling w1");
    EXPECT_EQ(b.op(), OpTag::Idle);
    EXPECT_TRUE(b.get().git_host->sync_push_after_pull) << "the late result consumed the flag";

    pull(b);
    EXPECT_EQ(b.status(), "Sync push complete") << b.message();
    EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"}));
    EXPECT_EQ(b.get().sync.env_keys.at("w1").keyfile, newer);
    EXPECT_NE(remote_head(), head);
}

// A failed pull shows the failure's own text, applies nothing, records no
// base and pushes nothing, even with a push chained and a retry running;
// the branch's key file, fetched before the failure, still refreshes the
// stored one.
TEST_F(SyncPullMerge, AFailedPullReportsItsOwnTextAndLeavesTheBase) {
    auto const held = env_key(1, 1700000100);
    auto const newer = create_env_key(held.key, "pw", 1700000200).value();
    std::string const not_sealed = "plain: text\n";
    struct Case {
        char const* what;
        bool gone_remote;
        std::string message;  // empty: git's own text of the fetch, naming the remote
        KeyFile stored_after;
    };
    Case const cases[] = {
        {"the remote is gone", true, "", held.keyfile},
        {"an environment file that is not sealed", false,
         domain::sync::open_sealed_secrets(held.key, "globals.yml", not_sealed).error().message, newer},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const n = std::to_string(c.gone_remote);
        auto const remote = box.bare_remote("failed-" + n + ".git");
        Machine a(box, "a" + n, sample_profile());
        Machine b(box, "b" + n, empty_profile());
        a2_waits_and_b2_is_unpushed(a, b, remote);
        hold_key(b, held, true);
        commit_to_remote(remote, {{"encryption.json", file_of(newer)}, {"globals.yml", not_sealed}});
        auto const gone = (box.path() / ("gone-" + n + ".git")).string();
        auto const history = b.history_ids();
        auto const base = load_sync_base(b.root, remote, "w1");
        ASSERT_TRUE(base);
        auto const head = remote_head(remote);

        b.run([&](VelmorApp& v, Ctx& cx) {
            if (c.gone_remote) v.sync.remote->url = gone;
            v.git_host->sync_push_after_pull = true;
            v.sync.retrying_push = true;
            git_sync::ops::sync_pull(v, cx);
        });
        EXPECT_EQ(b.status(), "Sync pull failed");
        EXPECT_TRUE(b.get().status.is_error);
        if (c.message.empty()) {
            EXPECT_TRUE(b.message().starts_with("git fetch failed: ")) << b.message();
            EXPECT_NE(b.message().find(gone), std::string::npos) << b.message();
        } else {
            EXPECT_EQ(b.message(), c.message);
        }
        EXPECT_EQ(b.op(), OpTag::Idle);
        EXPECT_EQ(b.history_ids(), history);
        EXPECT_EQ(load_sync_base(b.root, remote, "w1"), base);
        EXPECT_FALSE(load_sync_base(b.root, gone, "w1"));
        EXPECT_EQ(remote_head(remote), head) << "the failed pull pushed";
        EXPECT_FALSE(b.get().git_host->sync_push_after_pull);
        EXPECT_FALSE(b.get().sync.retrying_push);
        EXPECT_EQ(b.get().sync.env_keys.at("w1").keyfile, c.stored_after);
    }
}

// What the message says of a branch's environments this machine did not
// open, by the key it holds and whether Environments is ticked.
TEST_F(SyncPullMerge, EnvironmentsLeftClosedAreExplainedByKeyAndTick) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    b_took_over_what_a_pushed(a, b, url);
    pull(b);
    EXPECT_EQ(b.message(), "Pulled w1") << "a branch without a key file";

    auto const key = env_key(1);
    a.run([&](VelmorApp& v, Ctx&) {
        v.sync.env_keys["w1"] = key;
        v.sync.remote->scope.environments = true;
    });
    a.push();
    ASSERT_EQ(a.status(), "Sync push complete") << a.message();
    struct Case {
        char const* what;
        std::optional<EnvKey> key;
        bool ticked;
        std::string message;
    };
    Case const cases[] = {
        {"no key, Environments not ticked", std::nullopt, false, kStatusTwo},
        {"the key, Environments not ticked", key, false, "Pulled w1"},
        {"no key, Environments ticked", std::nullopt, true, kStatusOne},
        {"another key, Environments ticked", env_key(2), true, kStatusOne},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        hold_key(b, c.key, c.ticked);
        pull(b);
        EXPECT_EQ(b.message(), c.message);
        EXPECT_EQ(b.status(), "Sync pull complete");
        EXPECT_FALSE(b.get().status.is_error);
        EXPECT_TRUE(b.get().profile.environments.environments.empty());
    }
}

// Opened environments are named by where they live (workspace, globals,
// collection, in that order) and saved; a pull that changes none says so
// and saves only the lists it installed. The branch is written from
// profiles on disk, as a machine whose collection lives in the profile
// pushes it (a started app moves its collections into folders of their
// own, which do not sync).
TEST_F(SyncPullMerge, OpenedEnvironmentsAreNamedWhereTheyLiveAndSavedWhenChanged) {
    auto const key = env_key(1);
    int published = 0;
    auto publish = [&](storage::ProfileSnapshot const& s) {
        auto const at = box.machine("publisher-" + std::to_string(++published));
        write_profile(at, s);
        auto work = open_sync_repo(at, url, nullptr);
        ASSERT_TRUE(work) << work.error().message;
        ASSERT_TRUE(checkout_sync_branch(*work, "w1"));
        auto done =
            commit_sync_tree(*work, at / "profile", scope_of(true, true, true, true), "work--w1", key);
        ASSERT_TRUE(done) << done.error().message;
        ASSERT_TRUE(push_sync_branch(*work, "w1", nullptr));
    };
    auto profile = sample_profile();
    publish(profile);
    auto owned = std::make_unique<Machine>(box, "b", empty_profile());
    auto& b = *owned;
    b.connect(url);
    ASSERT_EQ(b.get().profile.collection_list().size(), 1u);
    hold_key(b, key, true);

    auto const edit_rows = [](domain::variables::Environment& e, std::string value) {
        e.variables.edit([&](auto& rows) { rows.at(0).value = value; });
    };
    auto const collection_env = [&]() -> domain::variables::Environment& {
        auto copy =
            std::make_shared<std::vector<domain::collection::RequestCollection>>(*profile.collections);
        profile.collections = copy;
        return copy->at(0).environments.at(0);
    };
    struct Step {
        char const* what;
        std::function<void()> edit;
        std::string message;
        // The lists' save, and one more when an environment changed.
        std::uint64_t saves;
    };
    Step const steps[] = {
        {"everything is new", nullptr,
         "Pulled w1; environments updated: Staging (Workspace), Globals, dev (api)", 2},
        {"nothing changed", nullptr, "Pulled w1; environments already up to date", 1},
        {"the globals changed", [&] { edit_rows(profile.globals.globals, "NEW-GLOBAL"); },
         "Pulled w1; environments updated: Globals", 2},
        {"a collection environment changed", [&] { edit_rows(collection_env(), "qa.example.com"); },
         "Pulled w1; environments updated: dev (api)", 2},
        {"the workspace environment was renamed", [&] { profile.globals.environments.at(0).name = "Stage"; },
         "Pulled w1; environments updated: Stage (Workspace)", 2},
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.edit) {
            s.edit();
            publish(profile);
        }
        auto const before = b.get().saves.save_revision;
        pull(b);
        EXPECT_EQ(b.message(), s.message);
        EXPECT_EQ(b.status(), "Sync pull complete");
        EXPECT_EQ(b.get().saves.save_revision - before, s.saves);
    }
    auto const& envs = b.get().profile.environments;
    EXPECT_EQ(value_in(envs.environments, "Stage", "api"), "SECRET-ENV");
    EXPECT_EQ(value_in({envs.globals}, "Globals", "g"), "NEW-GLOBAL");
    EXPECT_EQ(value_in(b.get().profile.collection_list().at(0).environments, "dev", "host"),
              "qa.example.com");

    // What the pulls saved is what a start reads back.
    auto const root = b.root;
    owned.reset();
    Machine again(root, Machine::StillLoading{});
    again.finish_loading();
    auto const& read = again.get().profile.environments;
    EXPECT_EQ(value_in(read.environments, "Stage", "plain"), "p");
    EXPECT_EQ(value_in(read.environments, "Stage", "api"), "SECRET-ENV");
    EXPECT_EQ(value_in({read.globals}, "Globals", "g"), "NEW-GLOBAL");
    ASSERT_EQ(again.get().profile.collection_list().size(), 1u);
    EXPECT_EQ(value_in(again.get().profile.collection_list().at(0).environments, "dev", "host"),
              "qa.example.com");
}

// The branch's key file replaces the stored one when the stored data key
// opens it and it is not older. Times are whole seconds, so one written in
// the same second elsewhere is taken as well.
TEST_F(SyncPullMerge, TheStoredKeyFileFollowsTheBranchOnlyWhenItMay) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    b_took_over_what_a_pushed(a, b, url);
    auto const held = env_key(1, 1700000100);
    auto const same_key = [&](std::uint64_t at, char const* password) {
        return create_env_key(held.key, password, static_cast<std::int64_t>(at)).value();
    };
    auto unreadable = same_key(1700000200, "pw");
    unreadable.challenge = "not base64!";
    struct Case {
        char const* what;
        KeyFile pulled;
        bool taken;
    };
    Case const cases[] = {
        {"newer", same_key(1700000200, "pw"), true},
        {"the same second", same_key(1700000100, "changed here"), true},
        {"older", same_key(1700000099, "pw"), false},
        {"newer, another data key", env_key(2, 1700000200).keyfile, false},
        {"newer, a challenge that is no base64", unreadable, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.pulled, held.keyfile);
        hold_key(b, held, false);
        auto const on_disk = text_of(env_keys_path(b.root));
        commit_to_remote(url, {{"encryption.json", file_of(c.pulled)}});
        pull(b);
        ASSERT_EQ(b.status(), "Sync pull complete") << b.message();
        EnvKey const expected{c.taken ? c.pulled : held.keyfile, held.key};
        EXPECT_EQ(b.get().sync.env_keys.at("w1"), expected);
        EXPECT_EQ(stored_key(b), expected);
        if (!c.taken) {
            EXPECT_EQ(text_of(env_keys_path(b.root)), on_disk);
        }
    }
}

// A settings document waiting for the user's choice ends any pull in the
// settings choice, not in the chained push, and ends the retry.
TEST_F(SyncPullMerge, AWaitingSettingsChoiceStopsThePushThatWouldFollow) {
    struct Case {
        char const* what;
        bool settings_wait;
        bool gone_remote;
        OpTag op;
        char const* status;
        bool pushed;
    };
    Case const cases[] = {
        {"nothing waits", false, false, OpTag::Idle, "Sync push complete", true},
        {"settings wait", true, false, OpTag::SettingsDiffer, "Sync pull complete", false},
        {"settings wait, the pull failed", true, true, OpTag::SettingsDiffer, "Sync pull failed", false},
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const tag = std::to_string(++n);
        auto const remote = box.bare_remote("settings-" + tag + ".git");
        Machine a(box, "a" + tag, sample_profile());
        Machine b(box, "b" + tag, empty_profile());
        a2_waits_and_b2_is_unpushed(a, b, remote);
        auto const head = remote_head(remote);
        b.run([&](VelmorApp& v, Ctx& cx) {
            if (c.gone_remote) v.sync.remote->url = (box.path() / "gone.git").string();
            if (c.settings_wait)
                v.sync.pending_remote_settings = platform::json::Value(platform::json::Object{});
            v.git_host->sync_push_after_pull = true;
            v.sync.retrying_push = true;
            git_sync::ops::sync_pull(v, cx);
        });
        EXPECT_EQ(b.op(), c.op);
        EXPECT_EQ(b.status(), c.status) << b.message();
        EXPECT_EQ(remote_head(remote) != head, c.pushed);
        EXPECT_FALSE(b.get().sync.retrying_push);
        EXPECT_FALSE(b.get().git_host->sync_push_after_pull);
        if (!c.gone_remote) {
            EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"}));
        }
    }
}

}  // namespace
}  // namespace app::git_sync
