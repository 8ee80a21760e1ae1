/*
 * Drives the sync code's git helpers, first against a scripted git placed ahead of the real one on
 * PATH, then against real git with bare repositories inside a sandbox made for each test. Outcomes
 * are judged by exact error text and by the state left behind, read from the folders or asked of
 * git itself. The repository tests follow one order: open_sync_repo makes the working copy,
 * checkout_sync_branch selects a branch, the test commits by hand, and push_sync_branch publishes.
 * A second machine notices such a push only after its own fetch. The closing tests need no
 * repository and feed tables of strings to the path classifier and the item name splitter.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/git_sync/git_runners.h"
#include "app/git_sync/path_kind.h"
#include "app/storage/root/read_only_roots.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;

// A stand-in "git" first on PATH that answers as FAKE_GIT says.
class FakeGit {
public:
    // The script must exist before chmod can make it executable, and PATH must name its folder
    // before the first run. Arguments are ignored by the script; a FAKE_GIT value it doesn't know
    // ends in exit code 3.
    explicit FakeGit(Sandbox& box) : box_(box) {
        auto bin = box.path() / "fake-bin";
        // "long" prints blank lines and then 100 times ten characters, well past the 300 that the
        // messages keep. "unicode" prints a two-byte character 400 times: %.0s uses up one number
        // from seq and prints nothing for it, so printf repeats its format for each number.
        put(bin / "git",
            "#!/bin/sh\n"
            "case \"$FAKE_GIT\" in\n"
            "  empty) exit 1 ;;\n"
            "  long) printf '\\n\\n  \\n' >&2; i=0; while [ $i -lt 100 ]; do printf 'abcdefghij' >&2; "
            "i=$((i+1)); done; exit 2 ;;\n"
            "  out) printf '  abc\\n'; exit 0 ;;\n"
            "  unicode) printf '\\303\\251%.0s' $(seq 1 400) >&2; exit 1 ;;\n"
            "esac\n"
            "exit 3\n");
        ::chmod((bin / "git").c_str(), 0755);
        // The previous PATH stays behind the fake folder because the script calls seq, which must
        // still be found.
        box.env().set("PATH", bin.string() + ":" + std::getenv("PATH"));
    }
    // The choice travels through the environment, so one test can switch answers between runs
    // without rewriting the script.
    void mode(std::string const& m) { box_.env().set("FAKE_GIT", m); }

private:
    // Held by reference: the Sandbox has to outlive this object, so tests declare it first.
    Sandbox& box_;
};

TEST(SyncGitRunner, FailureTextsAndOutputForms) {
    Sandbox box;
    FakeGit git(box);
    struct Case {
        std::string mode;
        std::string expected_error;
    };
    std::string const detail300 = [] {
        // Thirty rounds of ten characters stop at exactly 300, because 300 is a multiple of ten.
        std::string s;
        while (s.size() < 300) s += "abcdefghij";
        return s;
    }();
    std::string const accents = [] {
        std::string s;
        // Each round adds one character of two bytes, giving 300 characters in 600 bytes. A cut
        // made by bytes would leave only 150 characters and fail the comparison.
        for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
        return s;
    }();
    Case const cases[] = {
        {"empty", "git status failed: unknown error"},
        // Blank lines go first; then exactly 300 characters.
        {"long", "git status failed: " + detail300},
        // Characters, not bytes.
        {"unicode", "git status failed: " + accents},
    };
    for (auto const& c : cases) {
        git.mode(c.mode);
        auto out = run_sync_git(box.path(), {"status"});
        ASSERT_FALSE(out) << c.mode;
        EXPECT_EQ(out.error().message, c.expected_error) << c.mode;
        // Both runners must build the same failure text. The index path needs no real file here,
        // since the fake git never opens it.
        auto raw = run_git_in_dir(box.path(), box.path(), box.path() / "index", {"status"});
        ASSERT_FALSE(raw) << c.mode;
        EXPECT_EQ(raw.error().message, c.expected_error) << c.mode;
    }
    git.mode("out");
    // run_sync_git strips white space from both ends of the output, while run_git_in_dir hands
    // back the bytes unchanged, leading spaces and newline included.
    EXPECT_EQ(run_sync_git(box.path(), {"status"}).value(), "abc");
    EXPECT_EQ(run_git_in_dir(box.path(), box.path(), box.path() / "index", {"status"}).value(), "  abc\n");
    auto no_args = run_sync_git(box.path(), {});
    EXPECT_TRUE(no_args);
    git.mode("empty");
    // The message takes the command name from the first argument. With no arguments that part is
    // empty, which leaves two spaces between "git" and "failed".
    EXPECT_EQ(run_sync_git(box.path(), {}).error().message, "git  failed: unknown error");
}

TEST(SyncGitRunner, MissingGitIsReportedAsNotRunnable) {
    Sandbox box;
    // PATH is replaced rather than extended, so no installed git can be picked up and starting the
    // process itself fails. Only the start of the message is compared, as the rest depends on the
    // system.
    box.env().set("PATH", (box.path() / "nothing-here").string());
    auto out = run_sync_git(box.path(), {"--version"});
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error().message.starts_with("Could not run git: ")) << out.error().message;
}

TEST(SyncGitRunner, BranchNamesAndUrlsThatGitWouldMisreadAreRefused) {
    Sandbox box;
    auto url = box.bare_remote();
    auto root = box.machine("a");
    // A working copy that opens properly comes first, so the refusals below can only be due to the
    // branch name.
    auto work = open_sync_repo(root, url, nullptr);
    ASSERT_TRUE(work) << work.error().message;
    // A leading dash would be read as an option, ".." and "~" are revision syntax, and git allows
    // neither a space nor an empty string as a branch name.
    for (std::string bad : {"-f", "--orphan", "a..b", "has space", "x~1", ""}) {
        EXPECT_EQ(checkout_sync_branch(*work, bad).error().message, "Not a valid branch name: " + bad);
        EXPECT_EQ(push_sync_branch(*work, bad, nullptr).error().message, "Not a valid branch name: " + bad);
        // This call answers yes or no without an error, so a name that is refused simply counts as
        // absent.
        EXPECT_FALSE(remote_branch_exists(*work, bad));
    }
    // Passed on to git, a URL with leading dashes would be taken as an option, and --upload-pack
    // names a command to run.
    auto dashed = open_sync_repo(box.machine("b"), "--upload-pack=touch /tmp/x", nullptr);
    ASSERT_FALSE(dashed);
    EXPECT_EQ(dashed.error().message, "Not a valid repository URL: --upload-pack=touch /tmp/x");
    EXPECT_FALSE(fs::exists(box.path() / "b/git-sync"));
}

// A profile that a newer build wrote is read-only here: no working copy is
// made in it, and the sync says why.
TEST(SyncGitRepo, NoWorkingCopyIsMadeInAProfileANewerBuildWrote) {
    Sandbox box;
    auto url = box.bare_remote();
    auto root = box.machine("a");
    // The profile has to be in place before the open, since its schema_version is what the open
    // must notice.
    put(root / "profile/velmor.json",
        R"({"kind": "velmor-profile", "schema_version": 2, "profile_id": "0190a000-0000-7000-8000-000000000000"})");
    auto work = open_sync_repo(root, url, nullptr);
    ASSERT_FALSE(work);
    EXPECT_EQ(work.error().message, root.string() + ": " + std::string(storage::root::kReadOnlyProfile));
    // The error alone would not show that the refusal came before a clone; the absent folder does.
    EXPECT_FALSE(fs::exists(sync_work_dir(root)));
}

TEST(SyncGitRepo, CloneOrSetUrlAndAFailedCloneLeavesNothing) {
    Sandbox box;
    auto first = box.bare_remote("one.git");
    auto second = box.bare_remote("two.git");
    auto root = box.machine("a");

    auto work = open_sync_repo(root, first, nullptr);
    ASSERT_TRUE(work) << work.error().message;
    EXPECT_EQ(*work, sync_work_dir(root));
    EXPECT_EQ(git_out(*work, {"remote", "get-url", "origin"}), first);
    // The marker sits inside .git, where a fresh clone would not bring it back, so finding it
    // later proves that the folder was reused.
    put(*work / ".git/marker", "kept");
    // An existing working copy only gets the new URL; nothing is cloned anew.
    ASSERT_TRUE(open_sync_repo(root, second, nullptr));
    EXPECT_EQ(git_out(*work, {"remote", "get-url", "origin"}), second);
    EXPECT_EQ(text_of(*work / ".git/marker"), "kept");

    // A second machine is needed: the first already has a working copy, so a new URL there would
    // be stored without any clone being tried.
    auto other = box.machine("b");
    auto failed = open_sync_repo(other, (box.path() / "missing.git").string(), nullptr);
    ASSERT_FALSE(failed);
    // Git's own words stand in the middle of the message and vary, so only its fixed start and end
    // are compared.
    EXPECT_TRUE(failed.error().message.starts_with("git clone failed: ")) << failed.error().message;
    EXPECT_TRUE(failed.error().message.ends_with(
        "\nCheck the URL and that your git credentials (SSH key, credential helper) can reach it."));
    // A half-made folder left here could pass for an existing working copy on the next open.
    EXPECT_FALSE(fs::exists(sync_work_dir(other)));
}

TEST(SyncGitRepo, OrphanCheckoutLeavesOnlyTheGitFolder) {
    Sandbox box;
    auto url = box.bare_remote();
    auto work = open_sync_repo(box.machine("a"), url, nullptr).value();
    // Three kinds of leftovers must go: a plain file, a folder with content, and a link that
    // points outside the working copy.
    put(work / "stale.txt", "x");
    put(work / "old/inner.txt", "y");
    fs::create_symlink("/etc", work / "link");

    ASSERT_TRUE(checkout_sync_branch(work, "w1"));
    EXPECT_EQ(names_in(work), std::vector<std::string>{".git"});
    EXPECT_EQ(git_out(work, {"symbolic-ref", "HEAD"}), "refs/heads/w1");
    // HEAD already names w1, but the branch has no commit yet, so resolving HEAD to one fails.
    EXPECT_FALSE(run_sync_git(work, {"rev-parse", "--verify", "-q", "HEAD"}));
    // Clearing the folder removes the link itself and must not follow it to its target.
    EXPECT_TRUE(fs::exists("/etc"));
}

TEST(SyncGitRepo, PushesAndSeesOtherMachinesBranchesOnlyAfterAFetch) {
    Sandbox box;
    auto url = box.bare_remote();
    auto a = open_sync_repo(box.machine("a"), url, nullptr).value();
    auto b = open_sync_repo(box.machine("b"), url, nullptr).value();

    ASSERT_TRUE(checkout_sync_branch(a, "w1"));
    put(a / "one.txt", "1");
    git_out(a, {"add", "-A"});
    // The identity is given on the command line, so the commit works on a machine with no git user
    // configured.
    git_out(a, {"-c", "user.name=A", "-c", "user.email=a@x", "commit", "-q", "-m", "one"});
    auto pushed = push_sync_branch(a, "w1", nullptr);
    ASSERT_TRUE(pushed) << pushed.error().message;
    // No fetch is needed on the pushing side: a successful push also updates its own record of the
    // remote branch.
    EXPECT_TRUE(remote_branch_exists(a, "w1"));

    // The branch is on the remote by now, yet the answer is no, because it comes from what b last
    // fetched.
    EXPECT_FALSE(remote_branch_exists(b, "w1"));
    git_out(b, {"fetch", "-q", "origin"});
    EXPECT_TRUE(remote_branch_exists(b, "w1"));
    ASSERT_TRUE(checkout_sync_branch(b, "w1"));
    EXPECT_EQ(text_of(b / "one.txt"), "1");
    EXPECT_EQ(git_out(b, {"rev-parse", "HEAD"}), git_out(a, {"rev-parse", "HEAD"}));
}

// What an interrupted run left in the working copy (an edited file the
// incoming commit also changes, a staged one) gives way to the remote's.
TEST(SyncGitRepo, ACheckoutOverAnEditedWorkingCopyTakesTheRemotesFiles) {
    Sandbox box;
    auto url = box.bare_remote();
    auto a = open_sync_repo(box.machine("a"), url, nullptr).value();
    auto b = open_sync_repo(box.machine("b"), url, nullptr).value();
    auto commit = [](fs::path const& dir, std::string const& file, std::string const& text) {
        put(dir / file, text);
        git_out(dir, {"add", "-A"});
        git_out(dir, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", file});
    };
    ASSERT_TRUE(checkout_sync_branch(a, "w1"));
    commit(a, "one.txt", "1");
    ASSERT_TRUE(push_sync_branch(a, "w1", nullptr));
    git_out(b, {"fetch", "-q", "origin"});
    ASSERT_TRUE(checkout_sync_branch(b, "w1"));

    commit(a, "one.txt", "2");
    ASSERT_TRUE(push_sync_branch(a, "w1", nullptr));
    // One file is edited without staging and differs from the incoming commit, the other is only
    // staged. An ordinary git checkout would refuse to overwrite the first.
    put(b / "one.txt", "half-written");
    put(b / "two.txt", "staged");
    git_out(b, {"add", "two.txt"});
    git_out(b, {"fetch", "-q", "origin"});
    auto checked = checkout_sync_branch(b, "w1");
    ASSERT_TRUE(checked) << checked.error().message;
    EXPECT_EQ(text_of(b / "one.txt"), "2");
    // Untracked files are left out, so this proves that nothing tracked or staged differs from the
    // commit, not that the folder holds nothing else.
    EXPECT_EQ(git_out(b, {"status", "--porcelain", "--untracked-files=no"}), "");
    EXPECT_EQ(git_out(b, {"rev-parse", "HEAD"}), git_out(a, {"rev-parse", "HEAD"}));
}

TEST(SyncGitRepo, ARejectedPushPutsTheBranchBackAtTheRemote) {
    Sandbox box;
    auto url = box.bare_remote();
    auto a = open_sync_repo(box.machine("a"), url, nullptr).value();
    auto b = open_sync_repo(box.machine("b"), url, nullptr).value();
    auto commit = [](fs::path const& dir, std::string const& file) {
        put(dir / file, file);
        git_out(dir, {"add", "-A"});
        git_out(dir, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", file});
    };
    ASSERT_TRUE(checkout_sync_branch(a, "w1"));
    commit(a, "base.txt");
    ASSERT_TRUE(push_sync_branch(a, "w1", nullptr));
    git_out(b, {"fetch", "-q", "origin"});
    ASSERT_TRUE(checkout_sync_branch(b, "w1"));
    // Pushed after b's fetch, this commit is unknown to b, so the two histories part and b's push
    // cannot fast-forward.
    commit(a, "from-a.txt");
    ASSERT_TRUE(push_sync_branch(a, "w1", nullptr));

    commit(b, "from-b.txt");
    auto rejected = push_sync_branch(b, "w1", nullptr);
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().message, "The remote changed during this push; pull first, then push again");
    // After the refusal the local branch no longer holds b's own commit and equals b's record of
    // the remote.
    EXPECT_EQ(git_out(b, {"rev-parse", "w1"}), git_out(b, {"rev-parse", "origin/w1"}));

    // A branch the remote never had is removed again.
    ASSERT_TRUE(checkout_sync_branch(b, "w2"));
    commit(b, "new.txt");
    // Deleting the bare repository makes the push fail for a reason other than a rejection, so
    // git's own error is passed on.
    fs::remove_all(url);
    auto failed = push_sync_branch(b, "w2", nullptr);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.starts_with("git push failed: ")) << failed.error().message;
    // There is no origin/w2 to go back to, so undoing the commit means deleting the local branch.
    EXPECT_FALSE(run_sync_git(b, {"rev-parse", "--verify", "-q", "refs/heads/w2"}));
}

TEST(SyncGitPaths, ClassifiesTreePathsWithTheirNames) {
    struct Case {
        std::string path;
        SyncPathKind kind;
        std::optional<std::string> name;
    };
    // The name comes from the item's own file, except that folder.yml and opencollection.yml take
    // it from the folder around them: "users--f1/folder.yml" gives "users". The kind doesn't
    // decide whether there is a name, as the theme file is among the other files and still has
    // one.
    Case const cases[] = {
        {"collections/api--c1/environments/dev--e1.yml", SyncPathKind::Environments, "dev"},
        {"collections/api--c1/users--f1/folder.yml", SyncPathKind::Folders, "users"},
        {"collections/api--c1/opencollection.yml", SyncPathKind::Collections, "api"},
        {"collections/api--c1/get--r1.yml", SyncPathKind::Requests, "get"},
        {"collections/api--c1/.velmor/a/get--r1.yml", SyncPathKind::Requests, "get"},
        {"history/2024/01/sent--h1.yml", SyncPathKind::History, "sent"},
        {"favorites/fav--x.yml", SyncPathKind::Favorites, "fav"},
        {"environments/staging--e1.yml", SyncPathKind::Environments, "staging"},
        {"environments/secrets.json", SyncPathKind::Environments, std::nullopt},
        {"velmor.json", SyncPathKind::Settings, std::nullopt},
        {"workspace.json", SyncPathKind::Settings, std::nullopt},
        {"nested/settings.json", SyncPathKind::Settings, std::nullopt},
        {"globals.yml", SyncPathKind::Environments, std::nullopt},
        {"encryption.json", SyncPathKind::Environments, std::nullopt},
        {"README.md", SyncPathKind::OtherFiles, std::nullopt},
        {"themes/dark--t.json", SyncPathKind::OtherFiles, "dark"},
    };
    for (auto const& c : cases) {
        auto got = classify_sync_path(c.path);
        EXPECT_EQ(got.kind, c.kind) << c.path;
        EXPECT_EQ(got.name, c.name) << c.path;
    }
}

TEST(SyncGitPaths, ItemNamesComeBeforeTheLastDoubleDash) {
    // The split is at the last double dash, so "a--b--c.yml" gives "a--b". There is no name
    // without a double dash, with nothing before it, or with a dot ahead of it as in
    // "v1.2--x.yml".
    std::pair<std::string, std::optional<std::string>> const cases[] = {
        {"get-users--a1b2.yml", "get-users"},
        {"a--b--c.yml", "a--b"},
        {"notes.yml", std::nullopt},
        {"--x.yml", std::nullopt},
        {"v1.2--x.yml", std::nullopt},
        {"api--c1", "api"},
        {"", std::nullopt},
    };
    for (auto const& [name, expected] : cases) EXPECT_EQ(sync_item_name(name), expected) << name;
}

}  // namespace
}  // namespace app::git_sync
