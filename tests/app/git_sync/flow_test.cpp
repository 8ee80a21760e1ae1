// Profile sync from connecting to closing, with real git on a bare remote
// and two or more machines sharing it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/git_sync/bases.h"
#include "app/git_sync/branch_list.h"
#include "app/git_sync/connect.h"
#include "app/git_sync/create.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/push.h"
#include "app/git_sync/settings_sync.h"
#include "app/git_sync/sync_remote.h"
#include "app/git_sync/tool_probe.h"
#include "app/root_handlers/root_handlers.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/fault_support.h"
#include "flow_support.h"

namespace app::git_sync {
namespace {

using namespace testing;

class SyncFlow : public ::testing::Test {
protected:
    void SetUp() override { url = box.bare_remote(); }
    std::string remote_file(std::string const& branch, std::string const& path) {
        auto out = run_sync_git(fs::path(url), {"show", branch + ":" + path});
        return out ? *out : std::string("(missing)");
    }
    bool remote_has(std::string const& branch) {
        return run_sync_git(fs::path(url), {"rev-parse", "--verify", "--quiet", "refs/heads/" + branch})
            .has_value();
    }

    // A pushes, B takes it over, then A pushes one more history entry "a2".
    void a_pushed_after_b_connected(Machine& a, Machine& b) {
        a.connect(url);
        a.push();
        b.connect(url);
        a.add_history("a2", "https://a.example/second", 1700000005000);
        a.push();
    }

    Sandbox box;
    std::string url;
};

TEST_F(SyncFlow, AConnectsToAnEmptyRepoAndPushes) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    EXPECT_EQ(a.op(), OpTag::Idle);
    EXPECT_EQ(a.status(), "Connected the sync repo");
    EXPECT_EQ(a.message(),
              "Connected; the repo has no w1 branch yet \u2014 Push to upload this workspace \u2014 and "
              "created the "
              "settings branch from this machine's settings");
    EXPECT_TRUE(remote_has("settings"));
    EXPECT_EQ(mode_of(sync_remote_path(a.root)) & 0777, 0600u);
    ASSERT_TRUE(a.get().sync.remote);
    EXPECT_TRUE(a.get().boxes.sync_remote_url.empty());

    a.push();
    EXPECT_EQ(a.status(), "Sync push complete");
    EXPECT_EQ(a.message(), "Pushed w1; settings is already up to date");
    EXPECT_NE(remote_file("w1", "velmor.json"), "(missing)");
    auto base = load_sync_base(a.root, url, "w1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->commit, git_out(fs::path(url), {"rev-parse", "w1"}));
    EXPECT_EQ(a.get().sync.pushed_save_counter, a.get().saves.save_revision);

    a.push();
    EXPECT_EQ(a.message(), "w1 is already up to date; settings is already up to date");
}

TEST_F(SyncFlow, BWithDataChoosesHowTheFirstSyncGoes) {
    struct Case {
        std::uint8_t choice;
        std::string message;
        // What B's history holds afterwards.
        std::vector<std::string> history;
    };
    for (auto const& c : std::vector<Case>{{0, "Merged with w1; pushing the result", {"b1", "h1"}},
                                           {1, "This machine now uses w1", {"h1"}},
                                           {2, "Keeping local data; overwriting w1 with a push", {"b1"}}}) {
        SCOPED_TRACE(c.message);
        auto const remote = box.bare_remote("first-" + std::to_string(c.choice) + ".git");
        Machine a(box, "a" + std::to_string(c.choice), sample_profile());
        a.connect(remote);
        a.push();
        auto profile = empty_profile();
        profile.history = {saved("b1", "B", "https://b.example/only", 1700000009000)};
        Machine b(box, "b" + std::to_string(c.choice), profile);
        b.connect(remote);
        EXPECT_EQ(b.op(), OpTag::BranchHasData);
        EXPECT_EQ(b.status(), "w1 already has synced data");
        b.run([&](VelmorApp& v, Ctx& cx) { git_sync::ops::resolve_first_sync_choice(v, c.choice, cx); });
        EXPECT_EQ(b.history_ids(), c.history);
        EXPECT_EQ(b.op(), OpTag::Idle);
        if (c.choice != 1) {
            EXPECT_EQ(b.status(), "Sync push complete") << b.message();
        }
        // A second press after the state moved on does nothing.
        b.run([&](VelmorApp& v, Ctx& cx) { git_sync::ops::resolve_first_sync_choice(v, c.choice, cx); });
        EXPECT_EQ(b.history_ids(), c.history);
    }
}

TEST_F(SyncFlow, AMachineWithoutDataTakesTheBranchOver) {
    Machine a(box, "a", sample_profile());

    a.connect(url);

    a.push();

    Machine b(box, "b", empty_profile());
    b.connect(url);
    EXPECT_EQ(b.op(), OpTag::Idle);
    EXPECT_EQ(b.message(), "Connected and pulled w1");
    EXPECT_EQ(b.status(), "Sync pull complete");
    EXPECT_EQ(b.history_ids(), std::vector<std::string>{"h1"});
    EXPECT_EQ(b.get().profile.favorites.size(), 1u);
    EXPECT_TRUE(load_sync_base(b.root, url, "w1"));
}

TEST_F(SyncFlow, SyncNowMergesBothSidesAndPushes) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    a_pushed_after_b_connected(a, b);
    b.add_history("b2", "https://b.example/second", 1700000006000);
    b.sync_now();
    EXPECT_EQ(b.status(), "Sync push complete") << b.message();
    EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"}));
    // A takes B's push on its next Sync Now, without a first-sync question.
    a.sync_now();
    EXPECT_EQ(a.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"}));

    // B's working copy kept the workspace branch through the settings push,
    // and the next pull moves the kept base tree on: h1's file, the same in
    // both bases, is not written again.
    auto const work = sync_work_dir(b.root);
    EXPECT_EQ(git_out(work, {"symbolic-ref", "HEAD"}), "refs/heads/w1");
    EXPECT_TRUE(fs::is_regular_file(work / "velmor.json"));
    auto const base_history = work / ".git/velmor-base/history";
    auto const before_files = tree_of(base_history);
    ASSERT_EQ(before_files.size(), 1u);
    auto const h1_file = base_history / before_files.begin()->first;
    struct stat before {};
    ASSERT_EQ(::stat(h1_file.c_str(), &before), 0);
    a.add_history("a3", "https://a.example/third", 1700000008000);
    a.push();
    b.sync_now();
    EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"a3", "b2", "a2", "h1"}));
    EXPECT_EQ(tree_of(base_history).size(), 3u);
    struct stat after {};
    ASSERT_EQ(::stat(h1_file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// A pull whose save the disk refused is not this machine's base: were it,
// a restart over the old files would push what the pull brought as removed.
// Once the disk takes the files, the next sync writes them and records it.
TEST_F(SyncFlow, APullTheDiskRefusedIsNotRecordedAsTheBase) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    a_pushed_after_b_connected(a, b);
    auto const before = load_sync_base(b.root, url, "w1");
    ASSERT_TRUE(before);
    {
        storage::fault_testing::InjectedFault full(1, ENOSPC, true, (b.root / "profile").string());
        b.update([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
        b.settle();
        EXPECT_LT(storage::coordinator::last_written_save(b.root),
                  storage::coordinator::last_posted_save(b.root));
        EXPECT_EQ(load_sync_base(b.root, url, "w1"), before);
    }
    b.sync_now();
    EXPECT_EQ(b.status(), "Sync push complete") << b.message();
    auto const after = load_sync_base(b.root, url, "w1");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->commit, git_out(fs::path(url), {"rev-parse", "w1"}));
    EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"a2", "h1"}));
}

TEST_F(SyncFlow, APullKeepsEditsMadeWhileItRan) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    a_pushed_after_b_connected(a, b);
    // The edit is not saved yet, so the pull's export does not hold it.
    b.update([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
    b.update([](VelmorApp& v, Ctx&) {
        v.profile.history.insert(v.profile.history.begin(),
                                 saved("late", "late", "https://b.example/late", 1700000007000));
    });
    b.settle();
    EXPECT_EQ(b.status(), "Sync pull complete");
    auto ids = b.history_ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "late"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "a2"), ids.end());
}

// Without a recorded base a pull matches entries by their content: B's own
// entry and A's newer copy of the same request become one entry with B's
// token; an entry added here while the pull ran stays.
TEST_F(SyncFlow, APullWithoutABaseMergesBothSidesByContent) {
    for (bool const added_meanwhile : {false, true}) {
        SCOPED_TRACE(added_meanwhile ? "an entry added while the pull ran" : "nothing changed meanwhile");
        auto const n = std::to_string(added_meanwhile);
        auto const remote = box.bare_remote("two-way-" + n + ".git");
        Machine a(box, "a" + n, sample_profile());
        Machine b(box, "b" + n, empty_profile());
        a.connect(remote);
        a.push();
        b.connect(remote);
        auto with_token = [](domain::collection::SavedRequest e, std::string token) {
            e.request.auth.kind = domain::auth::AuthKind::bearer;
            e.request.auth.token = std::move(token);
            e.refresh_derived();
            return e;
        };
        b.run([&](VelmorApp& v, Ctx&) {
            v.profile.history.insert(
                v.profile.history.begin(),
                with_token(saved("b-own", "b", "https://x.example/same", 1700000003000), "B-TOKEN"));
            v.save();
        });
        a.run([&](VelmorApp& v, Ctx&) {
            v.profile.history.insert(
                v.profile.history.begin(),
                with_token(saved("a-newer", "a", "https://x.example/same", 1700000004000), "A-TOKEN"));
            v.save();
        });
        a.push();
        auto collection_ids = [&] {
            std::vector<std::string> out;
            for (auto const& c : b.get().profile.collection_list()) out.push_back(c.id);
            return out;
        };
        auto const collections_before = collection_ids();
        fs::remove(sync_bases_path(b.root));
        b.update([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
        if (added_meanwhile)
            b.update([](VelmorApp& v, Ctx&) {
                v.profile.history.insert(v.profile.history.begin(),
                                         saved("late", "late", "https://b.example/late", 1700000007000));
            });
        b.settle();
        EXPECT_EQ(b.status(), "Sync pull complete") << b.message();
        auto const expected = added_meanwhile ? std::vector<std::string>{"late", "a-newer", "h1"}
                                              : std::vector<std::string>{"a-newer", "h1"};
        EXPECT_EQ(b.history_ids(), expected);
        auto const& history = b.get().profile.history;
        auto const merged =
            std::find_if(history.begin(), history.end(), [](auto const& e) { return e.id == "a-newer"; });
        ASSERT_NE(merged, history.end());
        EXPECT_EQ(merged->request.auth.token, "B-TOKEN");
        EXPECT_EQ(merged->signature, with_token(*merged, "B-TOKEN").signature);
        EXPECT_EQ(b.get().profile.favorites.size(), 1u);
        EXPECT_EQ(collection_ids(), collections_before);
        EXPECT_TRUE(load_sync_base(b.root, remote, "w1"));
    }
}

TEST_F(SyncFlow, ARefusedPushPullsThenPushesAndASecondRefusalIsReported) {
    Machine a(box, "a", sample_profile());
    Machine b(box, "b", empty_profile());
    a_pushed_after_b_connected(a, b);
    b.add_history("b2", "https://b.example/second", 1700000006000);
    b.push();
    EXPECT_EQ(b.status(), "Sync push complete") << b.message();
    EXPECT_EQ(b.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"}));

    // Inside the retry a second refusal is reported instead of pulling again.
    a.add_history("a3", "https://a.example/third", 1700000008000);
    b.add_history("b3", "https://b.example/third", 1700000009000);
    a.push();
    b.run([](VelmorApp& v, Ctx& cx) {
        v.sync.retrying_push = true;
        git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx);
    });
    EXPECT_EQ(b.status(), "Sync push failed");
    EXPECT_EQ(b.message(), std::string(kRemoteHasChanges));
    EXPECT_FALSE(b.get().sync.retrying_push);
}

TEST_F(SyncFlow, PullWithoutTheBranchAndAStalePull) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
    EXPECT_EQ(a.status(), "Nothing to pull");
    EXPECT_EQ(a.message(),
              "The repo has no w1 branch yet; push first from the machine that has this workspace");

    a.push();
    Machine b(box, "b", empty_profile());
    b.connect(url);
    a.add_history("a2", "https://a.example/second", 1700000005000);
    a.push();
    auto const base_before = load_sync_base(b.root, url, "w1");
    b.update([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_pull(v, cx); });
    // The loaded workspace changes under the pull.
    b.update([](VelmorApp& v, Ctx&) { v.profile.active_workspace = "elsewhere"; });
    b.settle();
    EXPECT_EQ(b.status(), "Sync pull not applied");
    EXPECT_TRUE(b.get().status.is_error);
    EXPECT_EQ(load_sync_base(b.root, url, "w1"), base_before);
}

// Sync Now right after a start, its pull done before the collections have
// loaded: nothing of it is applied (the lists in memory are not the
// workspace yet), no base is recorded and nothing is pushed; once they have
// loaded, syncing again takes the pull and pushes what B has of its own.
TEST_F(SyncFlow, APullDoneWhileTheCollectionsLoadIsNotApplied) {
    Machine a(box, "a", sample_profile());
    auto b = std::make_unique<Machine>(box, "b", empty_profile());
    a_pushed_after_b_connected(a, *b);
    // Something of B's own that a push would take to the remote.
    b->add_history("b2", "https://b.example/second", 1700000006000);
    auto const b_root = b->root;
    auto const history_before = b->history_ids();
    ASSERT_EQ(history_before, (std::vector<std::string>{"b2", "h1"}));
    b.reset();

    Machine again(b_root, Machine::StillLoading{});
    ASSERT_TRUE(again.get().saves.collections_loading);
    auto const base_before = load_sync_base(b_root, url, "w1");
    ASSERT_TRUE(base_before);
    auto const head_before = git_out(fs::path(url), {"rev-parse", "w1"});
    auto const tree_before = git_out(fs::path(url), {"ls-tree", "-r", "w1"});
    again.sync_now();
    EXPECT_EQ(again.status(), "Sync pull not applied") << again.message();
    EXPECT_TRUE(again.get().status.is_error);
    EXPECT_EQ(again.message(),
              "The workspace changed while w1 was pulling, so nothing was applied; sync again");
    EXPECT_EQ(again.op(), OpTag::Idle);
    EXPECT_EQ(again.history_ids(), history_before) << "the pull was applied";
    EXPECT_EQ(load_sync_base(b_root, url, "w1"), base_before) << "the pull recorded its base";
    EXPECT_EQ(git_out(fs::path(url), {"rev-parse", "w1"}), head_before) << "the sync pushed";
    EXPECT_EQ(git_out(fs::path(url), {"ls-tree", "-r", "w1"}), tree_before);

    again.finish_loading();
    ASSERT_FALSE(again.get().saves.collections_loading);
    again.sync_now();
    EXPECT_EQ(again.history_ids(), (std::vector<std::string>{"b2", "a2", "h1"})) << again.message();
    EXPECT_NE(load_sync_base(b_root, url, "w1"), base_before);
    EXPECT_EQ(again.status(), "Sync push complete") << again.message();
    EXPECT_NE(git_out(fs::path(url), {"ls-tree", "-r", "--name-only", "w1"}).find("b2.yml"),
              std::string::npos);
}

TEST_F(SyncFlow, ACancelledOperationLeavesNothingBehind) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.update([](VelmorApp& v, Ctx& cx) {
        v.set_status("before");
        git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx);
        git_sync::ops::cancel_sync_operation(v);
    });
    a.settle();
    EXPECT_EQ(a.message(), "Cancelled");
    EXPECT_EQ(a.status(), "Pushing w1");
    EXPECT_EQ(a.op(), OpTag::Idle);
    EXPECT_EQ(a.get().sync.pushed_save_counter, 0u);
}

TEST_F(SyncFlow, StartsAreRefusedWhileBusyOrUnconnected) {
    Machine a(box, "a", sample_profile());
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx); });
    EXPECT_EQ(a.message(), "No repo connected yet");
    for (std::string typed : {"", "   ", "--upload-pack=touch /tmp/x"}) {
        a.run([&](VelmorApp& v, Ctx& cx) {
            v.git_host->sync_message.reset();
            v.boxes.sync_remote_url = typed;
            git_sync::ops::connect_sync_repo(v, cx);
        });
        EXPECT_TRUE(a.message().starts_with("Enter a git URL (")) << typed;
        EXPECT_EQ(a.op(), OpTag::Idle);
    }
    a.connect(url);
    a.update([](VelmorApp& v, Ctx& cx) {
        git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx);
        auto const generation = v.sync.generation;
        v.git_host->sync_message = "kept";
        git_sync::ops::sync_pull(v, cx);
        EXPECT_EQ(v.sync.generation, generation);
        EXPECT_EQ(v.git_host->sync_message, "kept");
    });
    a.settle();
}

TEST_F(SyncFlow, AMissingRepoIsCreatedByPushing) {
    Machine a(box, "a", sample_profile());
    auto const later = (box.path() / "later.git").string();
    a.connect(later);
    EXPECT_EQ(a.op(), OpTag::RepoMissing) << a.message();
    EXPECT_EQ(a.status(), "The repo does not exist yet");
    ASSERT_TRUE(a.get().sync.pending_sync_job);
    // Now the host has an empty repository at that address.
    ASSERT_TRUE(run_sync_git(std::nullopt, {"init", "--bare", "-q", later}));
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::create_missing_sync_repo(v, cx); });
    EXPECT_EQ(a.status(), "Created the sync repo") << a.message();
    EXPECT_EQ(a.message(), "Created the repo by pushing and uploaded w1");
    EXPECT_EQ(a.op(), OpTag::Idle);
    ASSERT_TRUE(a.get().sync.remote);
    EXPECT_EQ(a.get().sync.remote->url, later);
    EXPECT_TRUE(load_sync_base(a.root, later, "w1"));
}

TEST_F(SyncFlow, CreatingOverAnOldWorkingCopyPointsItAtTheNewRepo) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    auto const fresh = box.bare_remote("fresh.git");
    a.run([&](VelmorApp& v, Ctx& cx) {
        v.sync.setup_create_tab = true;
        v.boxes.sync_remote_url = fresh;
        git_sync::ops::submit_sync_setup(v, cx);
    });
    EXPECT_EQ(a.status(), "Created the sync repo") << a.message();
    EXPECT_EQ(git_out(sync_work_dir(a.root), {"remote", "get-url", "origin"}), fresh);
    EXPECT_TRUE(run_sync_git(fs::path(fresh), {"rev-parse", "--verify", "w1"}));
    EXPECT_FALSE(remote_has("w1"));
}

TEST_F(SyncFlow, TheGithubRoadRunsGhAndPushes) {
    // A fake gh that makes the repository where git's rewrite sends it.
    auto const bin = box.path() / "bin";
    fs::create_directories(bin);
    auto const hub = box.path() / "hub";
    put(bin / "gh", "#!/bin/sh\n[ \"$1\" = --version ] && exit 0\ndir=\"" + hub.string() +
                        "/$3.git\"\n[ \"$1\" = repo ] && [ \"$2\" = create ] && [ ! -e \"$dir\" ] && "
                        "git init --bare -q \"$dir\" && exit 0\necho nope >&2\nexit 1\n");
    ::chmod((bin / "gh").c_str(), 0755);
    box.env().set("PATH", bin.string() + ":" + std::getenv("PATH"));
    auto config = text_of(box.path() / "gitconfig");
    put(box.path() / "gitconfig",
        config + "[url \"" + hub.string() + "/\"]\n\tinsteadOf = https://github.com/\n");
    set_tool_answers(true, true);

    Machine a(box, "a", sample_profile());
    a.run([](VelmorApp& v, Ctx& cx) {
        v.sync.setup_create_tab = true;
        v.boxes.sync_remote_url = "https://github.com/you/velmor-sync.git";
        git_sync::ops::submit_sync_setup(v, cx);
    });
    EXPECT_EQ(a.message(), "Created private repo you/velmor-sync and pushed w1");
    EXPECT_TRUE(run_sync_git(hub / "you/velmor-sync.git", {"rev-parse", "--verify", "w1"}));

    // The repository exists now: gh refuses, the state offers Create & Push again.
    a.run([](VelmorApp& v, Ctx& cx) {
        v.sync.pending_sync_job = SyncJob{"https://github.com/you/velmor-sync", std::nullopt, {}};
        git_sync::ops::set_sync_op(v, model::SyncOp::of(OpTag::RepoMissing));
        git_sync::ops::create_missing_sync_repo(v, cx);
    });
    EXPECT_EQ(a.op(), OpTag::RepoMissing);
    EXPECT_EQ(a.message(), "gh repo failed: nope");
    EXPECT_EQ(a.status(), "Creating the repo failed");

    // Without gh the form refuses a GitHub address before anything starts.
    set_tool_answers(true, false);
    a.run([](VelmorApp& v, Ctx& cx) {
        git_sync::ops::set_sync_op(v, model::SyncOp::of(OpTag::Idle));
        v.boxes.sync_remote_url = "git@github.com:you/other.git";
        git_sync::ops::create_sync_repo_from_form(v, cx);
    });
    EXPECT_EQ(a.message(), gh_needed_text());
    EXPECT_EQ(a.op(), OpTag::Idle);
    set_tool_answers(std::nullopt, std::nullopt);
}

TEST_F(SyncFlow, BranchesAreListedOpenedAndDeleted) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.push();
    storage::ProfileSnapshot other = empty_profile();
    other.workspaces = {{"w2", "Other"}};
    other.active_workspace = "w2";
    Machine b(box, "b", other);
    b.connect(url);
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::refresh_sync_branches(v, cx); });
    EXPECT_EQ(b.get().sync.branches, (std::vector<std::string>{"settings", "w1"}));
    EXPECT_EQ(b.get().sync.branch_names.at("w1"), "Work");
    EXPECT_EQ(git_sync::ops::foreign_sync_branches(b.get()), std::vector<std::string>{"w1"});
    EXPECT_EQ(git_sync::ops::sync_branch_display_name(b.get(), "w1"), "Work");

    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::open_sync_workspace(v, "w1", cx); });
    EXPECT_EQ(b.get().profile.active_workspace, "w1");
    EXPECT_EQ(b.status(), "Sync pull complete") << b.message();
    EXPECT_EQ(b.history_ids(), std::vector<std::string>{"h1"});
    EXPECT_EQ(git_sync::ops::sync_branch_display_name(b.get(), "w1"), "Work");

    // Names that are no branch names are never opened or deleted.
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::open_sync_workspace(v, "--exec=x", cx); });
    EXPECT_EQ(b.get().profile.workspaces.size(), 2u);

    Machine c(box, "c", other);
    c.connect(url);
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::refresh_sync_branches(v, cx); });
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::delete_remote_sync_branch(v, "w1", cx); });
    EXPECT_EQ(c.message(), "Press again to delete w1 from the remote \u2014 other machines lose it too");
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::delete_remote_sync_branch(v, "settings", cx); });
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::delete_remote_sync_branch(v, "w1", cx); });
    EXPECT_TRUE(remote_has("w1"));
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::delete_remote_sync_branch(v, "w1", cx); });
    EXPECT_EQ(c.message(), "Deleted w1 from the remote");
    EXPECT_EQ(c.status(), "Sync push complete");
    EXPECT_FALSE(remote_has("w1"));
    c.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::refresh_sync_branches(v, cx); });
    EXPECT_EQ(c.get().sync.branches, std::vector<std::string>{"settings"});
    c.run([](VelmorApp& v, Ctx& cx) {
        git_sync::ops::delete_remote_sync_branch(v, "w1", cx);
        git_sync::ops::delete_remote_sync_branch(v, "w1", cx);
    });
    EXPECT_EQ(c.message(), "w1 is not on the remote");
}

TEST_F(SyncFlow, ListingKeepsOnlyBranchNames) {
    EXPECT_EQ(
        remote_branch_names("origin/HEAD\norigin/settings\r\norigin/w1\norigin/-x\norigin/a..b\nupstream/z\n"
                            "origin/"),
        (std::vector<std::string>{"settings", "w1"}));
}

TEST_F(SyncFlow, SettingsPullComparesTheTravellingSettingsOnly) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    Machine b(box, "b", empty_profile());
    // B's machine-only settings differ from A's; the connection sees no difference.
    b.update([](VelmorApp& v, Ctx&) {
        v.settings.onboarding_done = true;
        v.settings.git_sync_interval_minutes = 15;
        v.save();
    });
    b.connect(url);
    EXPECT_EQ(b.op(), OpTag::Idle);
    EXPECT_FALSE(b.get().sync.pending_remote_settings);
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::pull_sync_settings(v, cx); });
    EXPECT_EQ(b.message(), "Settings are already up to date");

    // A travelling setting differs: the chooser waits, and Use Remote takes it.
    a.run([](VelmorApp& v, Ctx& cx) {
        v.settings.compact_sidebar = true;
        v.save();
        git_sync::ops::push_sync_settings(v, cx);
    });
    EXPECT_EQ(a.message(), "Pushed settings");
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::pull_sync_settings(v, cx); });
    EXPECT_EQ(b.op(), OpTag::SettingsDiffer);
    EXPECT_EQ(b.status(), "Settings differ");
    b.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::resolve_settings_choice(v, 1, cx); });
    EXPECT_TRUE(b.get().settings.compact_sidebar);
    EXPECT_TRUE(b.get().settings.onboarding_done);
    EXPECT_EQ(b.get().settings.git_sync_interval_minutes, 15u);
    EXPECT_EQ(b.message(), "This machine now uses the synced settings");
}

// The file on the settings branch is the pushing machine's own profile
// file, so its machine-only keys hold that machine's values; were they
// compared, every pull after onboarding would offer the chooser, even of
// the settings this machine pushed itself.
TEST(SyncFlowSettings, OnlyTheTravellingKeysAndTheKeymapPresetCompare) {
    domain::persistence::SettingsDocument here;
    auto const local = sync_settings_document(here, "One Dark");
    struct Case {
        char const* key;
        platform::json::Value value;
        bool differs;
    };
    std::vector<Case> const cases = {
        {"onboarding_done", true, false},
        {"starter_collection_seeded", true, false},
        {"git_sync_interval_minutes", 15, false},
        {"git_sync_on_close", true, false},
        {"show_advanced_sync_panel", true, false},
        {"autosave_requests", false, false},
        {"telemetry_diagnostics", false, false},
        {"git_collapse_untracked", true, false},
        {"git_panel", platform::json::Value(platform::json::Object{}), false},
        {"theme", "Nord", true},
        {"compact_sidebar", !here.compact_sidebar, true},
        {"cookies_enabled", !here.cookies_enabled, true},
        {"script_syntax", "bruno", true},
        {"keymap_preset", "Yaak", true},
    };
    for (auto const& c : cases) {
        auto remote = local;
        remote.as_object().set(c.key, c.value);
        EXPECT_EQ(synced_settings_equal(remote, local), !c.differs) << c.key;
    }
    // Key order does not count.
    platform::json::Object reversed;
    auto const& members = local.as_object().members();
    for (auto it = members.rbegin(); it != members.rend(); ++it) reversed.set(it->key, it->value);
    EXPECT_TRUE(synced_settings_equal(platform::json::Value(reversed), local));
}

TEST(SyncFlowSettings, DocumentsCompareMergeAndApply) {
    domain::persistence::SettingsDocument here;
    auto const local = sync_settings_document(here, "One Dark");
    auto remote = local;
    remote.as_object().set("onboarding_done", true);
    remote.as_object().set("git_panel", platform::json::Value(platform::json::Object{}));
    EXPECT_TRUE(synced_settings_equal(remote, local));
    remote.as_object().set("keymap_preset", "Bruno");
    EXPECT_FALSE(synced_settings_equal(remote, local));

    platform::json::Object partial;
    partial.set("kind", "velmor-settings");
    partial.set("schema_version", 1);
    partial.set("cookies_enabled", false);
    here.cookies_enabled = true;
    auto merged = merge_settings_documents(local, platform::json::Value(partial));
    ASSERT_TRUE(take_synced_settings(here, merged));
    EXPECT_FALSE(here.cookies_enabled);

    platform::json::Object unversioned;
    unversioned.set("kind", "velmor-settings");
    unversioned.set("compact_sidebar", true);
    EXPECT_FALSE(take_synced_settings(here, platform::json::Value(unversioned)));
    EXPECT_FALSE(here.compact_sidebar);
}

TEST_F(SyncFlow, CloseCheckDecisions) {
    Machine a(box, "a", sample_profile());
    auto check = [&] {
        bool waits = false;
        a.update([&](VelmorApp& v, Ctx& cx) { waits = git_sync::ops::check_sync_before_close(v, cx); });
        return waits;
    };
    EXPECT_FALSE(check());  // no repository
    a.connect(url);
    a.push();
    EXPECT_FALSE(check());  // nothing saved since the push
    a.update([](VelmorApp& v, Ctx&) { v.settings.git_sync_on_close = false; });
    a.add_history("a2", "https://a.example/second", 1700000005000);
    EXPECT_FALSE(check());  // sync on close off
    a.update([](VelmorApp& v, Ctx&) { v.settings.git_sync_on_close = true; });

    // Changes pending: the prompt counts them.
    EXPECT_TRUE(check());
    a.settle();
    ASSERT_TRUE(a.get().root_host->close_sync_prompt);
    ASSERT_TRUE(a.get().root_host->close_sync_prompt->changes);
    auto const& rows = *a.get().root_host->close_sync_prompt->changes;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].label, "History");
    EXPECT_EQ(rows[0].added, 1u);
    EXPECT_TRUE(check());  // the prompt is open
    a.update([](VelmorApp& v, Ctx&) { git_sync::ops::dismiss_close_sync_prompt(v); });

    // The prompt's sync pushes and quits.
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_before_close(v, cx); });
    EXPECT_TRUE(a.ui.app->is_quitting());
    EXPECT_FALSE(a.get().root_host->closing_after_sync);
}

TEST_F(SyncFlow, BranchLabelsByWhereTheNameComesFrom) {
    storage::ProfileSnapshot profile = empty_profile();
    profile.workspaces = {{"w1", "Work"}, {"w3", ""}};
    profile.active_workspace = "w1";
    Machine a(box, "a", profile);
    a.update([](VelmorApp& v, Ctx&) { v.sync.branch_names = {{"w1", "Listed"}, {"w4", "Remote"}}; });
    struct Case {
        char const* branch;
        char const* label;
    } const cases[] = {
        {"settings", "settings"},
        {"w1", "Work"},  // a local workspace wins over the listed name
        {"w3", ""},      // an unnamed local workspace
        {"w4", "Remote"},
        {"w5", "w5"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(git_sync::ops::sync_branch_display_name(a.get(), c.branch), c.label) << c.branch;
}

TEST_F(SyncFlow, ACloseWithNothingTickedOrAPromptDismissedWhileCounting) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.push();
    a.add_history("a2", "https://a.example/second", 1700000005000);
    auto check = [&] {
        bool waits = false;
        a.update([&](VelmorApp& v, Ctx& cx) { waits = git_sync::ops::check_sync_before_close(v, cx); });
        return waits;
    };
    auto const scope = a.get().sync.remote->scope;
    a.update([](VelmorApp& v, Ctx&) { v.sync.remote->scope = {false, false, false, false, false}; });
    EXPECT_FALSE(check());
    EXPECT_FALSE(a.get().root_host->close_sync_prompt);
    a.update([&](VelmorApp& v, Ctx&) { v.sync.remote->scope = scope; });

    // Escape while the changes are counted: the late count finds no prompt.
    EXPECT_TRUE(check());
    ASSERT_TRUE(a.get().root_host->close_sync_prompt);
    EXPECT_FALSE(a.get().root_host->close_sync_prompt->changes);
    a.update([](VelmorApp& v, Ctx& cx) { app::root_handlers::close_sync_dismiss(v, cx); });
    a.settle();
    EXPECT_FALSE(a.get().root_host->close_sync_prompt);
    EXPECT_FALSE(a.ui.app->is_quitting());
    // The next close counts afresh.
    EXPECT_TRUE(check());
    a.settle();
    ASSERT_TRUE(a.get().root_host->close_sync_prompt);
    EXPECT_TRUE(a.get().root_host->close_sync_prompt->changes);
    EXPECT_FALSE(a.ui.app->is_quitting());
}

TEST_F(SyncFlow, AClosingWaitEndsWithThePullItWaitedFor) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.push();
    a.add_history("a2", "https://a.example/second", 1700000005000);
    // A pull runs when the window is closed; the pull starts no push.
    a.update([](VelmorApp& v, Ctx& cx) {
        git_sync::ops::sync_pull(v, cx);
        EXPECT_TRUE(git_sync::ops::check_sync_before_close(v, cx));
        EXPECT_TRUE(v.root_host->closing_after_sync);
        // A further close waits as well.
        EXPECT_TRUE(git_sync::ops::check_sync_before_close(v, cx));
    });
    a.settle();
    // The close is asked again: changes are pending, so the prompt counts them.
    EXPECT_FALSE(a.get().root_host->closing_after_sync);
    EXPECT_TRUE(a.get().root_host->close_sync_prompt);
    EXPECT_FALSE(a.ui.app->is_quitting());

    // With nothing pending the ended wait quits.
    Machine b(box, "b", empty_profile());
    b.connect(url);
    b.update([](VelmorApp& v, Ctx& cx) {
        v.sync.pushed_save_counter = v.saves.save_revision;
        git_sync::ops::sync_pull(v, cx);
        EXPECT_TRUE(git_sync::ops::check_sync_before_close(v, cx));
    });
    b.settle();
    EXPECT_TRUE(b.ui.app->is_quitting());
}

TEST_F(SyncFlow, AFailedClosingPushLetsTheNextCloseQuit) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.add_history("a2", "https://a.example/second", 1700000005000);
    a.update([&](VelmorApp& v, Ctx&) { v.sync.remote->url = (box.path() / "gone.git").string(); });
    a.run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_before_close(v, cx); });
    EXPECT_FALSE(a.ui.app->is_quitting());
    EXPECT_TRUE(a.status().starts_with("Sync before closing failed: ")) << a.status();
    EXPECT_TRUE(a.status().ends_with(". Close again to quit without syncing"));
    EXPECT_TRUE(a.get().sync.close_failed);
    bool waits = true;
    a.update([&](VelmorApp& v, Ctx& cx) { waits = git_sync::ops::check_sync_before_close(v, cx); });
    EXPECT_FALSE(waits);
}

TEST_F(SyncFlow, DisconnectForgetsTheRepo) {
    Machine a(box, "a", sample_profile());
    a.connect(url);
    a.run([](VelmorApp& v, Ctx&) { git_sync::ops::disconnect_sync_repo(v); });
    EXPECT_EQ(a.message(), "Disconnected");
    EXPECT_EQ(text_of(sync_remote_path(a.root)), "null\n");
    EXPECT_FALSE(fs::exists(sync_work_dir(a.root)));
}

TEST(SyncFlowUrls, RepoNamesGithubAndShownUrls) {
    for (auto [in, name] : std::vector<std::pair<std::string, std::string>>{
             {"git@github.com:you/velmor-sync.git", "velmor-sync"},
             {"https://gitlab.com/you/velmor-sync.git/", "velmor-sync"},
             {"C:\\sync\\velmor-sync", "velmor-sync"},
             {"/.git/", ""}})
        EXPECT_EQ(sync_repo_name(in), name) << in;
    for (auto [in, github] :
         std::vector<std::pair<std::string, bool>>{{"git@github.com:you/r.git", true},
                                                   {"https://GitHub.example:8443/you/r", true},
                                                   {"git@gitlab.com:you/r.git", false},
                                                   {"C:\\repos\\r", false},
                                                   {"/srv/git/r.git", false}})
        EXPECT_EQ(is_github_url(in), github) << in;
    EXPECT_EQ(github_full_name("https://github.com/you/r.git/").value(), "you/r");
    EXPECT_EQ(github_full_name("git@github.com:you/r.git").value(), "you/r");
    EXPECT_EQ(github_full_name("https://github.com/a/b/c").error().message,
              "Could not read owner/repo from https://github.com/a/b/c");
    EXPECT_EQ(display_sync_url("https://me:hunter2@git.example/r.git"), "https://me:***@git.example/r.git");
    EXPECT_EQ(display_sync_url("https://me@git.example/r.git"), "https://me@git.example/r.git");
    EXPECT_EQ(display_sync_url("git@github.com:you/r.git"), "git@github.com:you/r.git");
    EXPECT_TRUE(names_missing_repo("fatal: '/x' does not appear to be a git repository"));
    EXPECT_TRUE(names_missing_repo("remote: Repository Not Found."));
    EXPECT_FALSE(names_missing_repo("fatal: Authentication failed"));
}

}  // namespace
}  // namespace app::git_sync
