/*
 * Runs the picker's actions on real temporary repositories and compares what the app reports with
 * what git says afterwards. A typical test prepares branches or stashes with git, calls `read` so
 * the app's lists hold them, fills the picker with `pick`, and acts through `enter` or a direct
 * call to a panel operation. The picker filters the lists of the last read, so a change made with
 * git needs another `read` before the next `pick`. Operations started through `run` are settled
 * before it returns, which is why the checks can follow at once.
 */
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// The result keeps git's trailing newline, so callers compare with "main\n" and not "main".
std::string head_branch(std::string const& repo) { return git(repo, {"rev-parse", "--abbrev-ref", "HEAD"}); }

// Opens the Branches tab with `query` typed and its first row selected.
void pick(Panel& p, std::string query, GitPickerTab tab = GitPickerTab::Branches) {
    p.with([&](VelmorApp& v) {
        // Opening clears the query, so the text has to be set after it. The sync then filters the
        // rows by that text, and calls that take a row number, such as 0, mean a row of this
        // filtered list.
        collection_git::panel::open_git_picker(v, tab, true);
        v.git.picker_query = std::move(query);
        collection_git::panel::sync_git_picker(v, false);
    });
}

// `secondary` stands for Ctrl+Enter. On a create row it starts the branch from the default branch
// instead of HEAD, and on a stash it pops instead of applying.
void enter(Panel& p, bool secondary = false) {
    p.run([secondary](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::confirm_git_picker(v, secondary, cx);
    });
}

TEST(GitPickerOps, SwitchLocalAndRemoteBranches) {
    RemotePanel p;
    git(p.repo.path, {"branch", "topic"});
    // Pushes main under another name, so the branch exists on the remote and as origin/from-remote
    // but has no local counterpart yet.
    git(p.repo.path, {"push", "-q", "origin", "main:from-remote"});
    git(p.repo.path, {"fetch", "-q", "origin"});
    p.read();

    pick(p, "topic");
    enter(p);
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_EQ(p.notice(), "Switched to topic");
    EXPECT_FALSE(p.state().notice.is_error);
    EXPECT_EQ(head_branch(p.repo.path), "topic\n");
    EXPECT_FALSE(p.state().busy_label);
    p.read();

    pick(p, "origin/from-remote");
    enter(p);
    EXPECT_EQ(p.notice(), "Switched to origin/from-remote");
    // Switching to a remote branch leaves HEAD on a local branch without the "origin/" prefix, not
    // on a detached commit, for which git would print "HEAD".
    EXPECT_EQ(head_branch(p.repo.path), "from-remote\n");
    p.read();

    // Enter on the current branch only closes the picker.
    pick(p, "from-remote");
    // The query also matches origin/from-remote. Row 0 has to be the current local branch, or
    // Enter would start a real switch and the checks below would mean something else.
    ASSERT_TRUE(std::get<picker_row::Branch>((*p.state().filtered_branches())[0]).branch.is_current);
    // The notice of the last switch is still set. Clearing it lets the empty notice below prove
    // that Enter started nothing.
    p.with([](VelmorApp& v) { v.git.notice = {}; });
    enter(p);
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_FALSE(p.state().notice.text);
}

TEST(GitPickerOps, CreateFromTheDefaultBranchOrFromHead) {
    RemotePanel p;
    // "side" gets a commit that main lacks, so a branch started from main and one started from
    // HEAD end up on different commits.
    git(p.repo.path, {"checkout", "-q", "-b", "side"});
    write_file(p.repo / "a.yml", "side\n");
    commit_all(p.repo.path, "side work");
    p.read();

    pick(p, "new one");
    // No branch matches "new one", so the create row comes first. The space becomes a dash when
    // the branch is made.
    ASSERT_TRUE(std::holds_alternative<picker_row::CreateBranch>((*p.state().filtered_branches())[0]));
    enter(p, true);
    EXPECT_EQ(p.notice(), "Created new-one from main");
    EXPECT_EQ(head_branch(p.repo.path), "new-one\n");
    // Equal to main although "side" was checked out, so the new branch really started from the
    // default branch and the notice is not just text.
    EXPECT_EQ(git(p.repo.path, {"rev-parse", "HEAD"}), git(p.repo.path, {"rev-parse", "main"}));
    p.read();

    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // With false the branch starts at HEAD, and the notice then names no base.
        collection_git::panel::create_git_branch(v, "at-head", false, cx);
    });
    EXPECT_EQ(p.notice(), "Created at-head");
    EXPECT_EQ(head_branch(p.repo.path), "at-head\n");
}

TEST(GitPickerOps, CtrlEnterWithoutADefaultBranchStartsAtHead) {
    // Builds its own repository on a plain `Panel`, because the one in `RepoPanel` has a branch
    // main, which would be found as the default.
    Panel p;
    TempDir repo;
    git(repo.path, {"init", "-q", "-b", "trunk-x"});
    git(repo.path, {"config", "user.name", "T"});
    git(repo.path, {"config", "user.email", "t@example.com"});
    // Set in the repository so that it overrides the machine's own setting, which might name a
    // branch that exists. Here it names one that doesn't.
    git(repo.path, {"config", "init.defaultBranch", "nothing-here"});
    write_file(repo / "a.yml", "a\n");
    commit_all(repo.path, "first");
    p.link("c1", repo.path);
    p.read();
    pick(p, "fresh");
    enter(p, true);
    // No "from ..." in the notice: without a default branch, Ctrl+Enter falls back to HEAD instead
    // of failing.
    EXPECT_EQ(p.notice(), "Created fresh");
}

TEST(GitPickerOps, NamesThatReadAsOptionsAreRefusedBeforeGitRuns) {
    RemotePanel p;
    struct Case {
        std::function<void(VelmorApp&, Context<VelmorApp>&)> start;
        std::string notice;
    };
    Case const cases[] = {
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             // The typed text starts with a space, yet the refusal speaks of a dash, so the check
             // applies to the name as git would get it and not to the raw text.
             collection_git::panel::create_git_branch(v, " -x", false, cx);
         },
         "Failed to create branch: A branch name can't start with a dash"},
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             collection_git::panel::add_git_remote(v, "-x", "https://h/r.git", cx);
         },
         "Failed to add remote: A branch name can't start with a dash"},
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             // Remote names go through the same rules as branch names, which is why the notice
             // says "branch name" here too.
             collection_git::panel::add_git_remote(v, "a..b", "https://h/r.git", cx);
         },
         "Failed to add remote: A branch name can't contain \"..\""},
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             // The name is valid, so only the URL can cause the refusal. Git would read a URL with
             // leading dashes as an option.
             collection_git::panel::add_git_remote(v, "ok", "--upload-pack=x", cx);
         },
         std::string(kRemoteUrlRefused)},
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             GitBranchInfo b;
             // The full name starts with "origin", so a check of the whole text would let it pass.
             // What counts is "-f", the local name left once the remote's prefix is taken off.
             b.name = "origin/-f";
             b.is_remote = true;
             collection_git::panel::switch_git_branch(v, b, cx);
         },
         "A branch name can't start with a dash"},
        {[](VelmorApp& v, Context<VelmorApp>& cx) {
             GitBranchInfo b;
             b.name = "--orphan";
             collection_git::panel::switch_git_branch(v, b, cx);
         },
         "A branch name can't start with a dash"},
    };
    for (auto const& c : cases) {
        // The picker is opened anew for each case, so finding it closed afterwards shows that the
        // refusal closed it.
        p.with(
            [](VelmorApp& v) { collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false); });
        p.run(c.start);
        EXPECT_EQ(p.notice(), c.notice);
        EXPECT_TRUE(p.state().notice.is_error);
        EXPECT_FALSE(p.state().picker_open);
        EXPECT_FALSE(p.state().busy_label);
    }
    // Checked once after all the cases: no refused remote was added and no refused name moved
    // HEAD.
    EXPECT_EQ(git(p.repo.path, {"remote"}), "origin\n");
    EXPECT_EQ(head_branch(p.repo.path), "main\n");
}

TEST(GitPickerOps, DeleteAsksForForceWhenNotFullyMerged) {
    RepoPanel p;
    // "topic" and "unmerged2" hold a commit that main lacks, while "merged" points at main's own
    // commit. HEAD is back on main for the deletes, and git measures "fully merged" against it, as
    // these branches have no upstream.
    git(p.repo.path, {"checkout", "-q", "-b", "topic"});
    write_file(p.repo / "a.yml", "topic\n");
    commit_all(p.repo.path, "topic work");
    git(p.repo.path, {"checkout", "-q", "main"});
    git(p.repo.path, {"branch", "merged"});
    git(p.repo.path, {"branch", "unmerged2", "topic"});
    p.read();

    // The current branch is never deleted.
    pick(p, "main");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, 0, false, cx);
    });
    EXPECT_FALSE(p.state().busy_label);
    EXPECT_NE(git(p.repo.path, {"branch", "--list", "main"}), "");

    pick(p, "topic");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, 0, false, cx);
    });
    // Git's refusal of the plain delete becomes a question instead of an error notice, and the
    // branch stays until it is answered.
    ASSERT_TRUE(p.state().pending_confirmation);
    auto const& c = *p.state().pending_confirmation;
    EXPECT_EQ(c.title, "Branch \"topic\" is not fully merged. Force delete it?");
    EXPECT_EQ(c.message, "");
    EXPECT_EQ(c.confirm_label, "Force Delete");
    // Pins the place of `DeleteBranch` among the action's alternatives, so moving it in the
    // variant fails here.
    EXPECT_EQ(c.action.index(), 3u);
    EXPECT_EQ(std::get<confirm_action::DeleteBranch>(c.action).name, "topic");
    EXPECT_FALSE(p.state().notice.text);
    EXPECT_NE(git(p.repo.path, {"branch", "--list", "topic"}), "");
    // `c` refers into the app's state, so it is read before this call. The question has to be gone
    // because the forced delete below checks that none is pending.
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });

    // Alt held: deleted at once, and the picker stays open.
    pick(p, "unmerged2");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, 0, true, cx);
    });
    EXPECT_FALSE(p.state().pending_confirmation);
    EXPECT_EQ(p.notice(), "Deleted unmerged2");
    EXPECT_TRUE(p.state().picker_open);
    EXPECT_EQ(git(p.repo.path, {"branch", "--list", "unmerged2"}), "");
    // The app's own list has lost the branch too, without a `read` from the test, so the picker
    // that stayed open doesn't offer it again.
    for (auto const& b : p.state().branches) EXPECT_NE(b.name, "unmerged2");

    pick(p, "merged");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, 0, false, cx);
    });
    EXPECT_EQ(p.notice(), "Deleted merged");
}

TEST(GitPickerOps, DeleteARemoteTrackingBranchOnly) {
    RemotePanel p;
    git(p.repo.path, {"push", "-q", "origin", "main:gone-soon"});
    git(p.repo.path, {"fetch", "-q", "origin"});
    p.read();
    pick(p, "origin/gone-soon");
    // No force is needed and no question comes up: only the local record of the remote's branch is
    // removed.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, 0, false, cx);
    });
    EXPECT_EQ(p.notice(), "Deleted origin/gone-soon");
    EXPECT_EQ(git(p.repo.path, {"branch", "-r", "--list", "origin/gone-soon"}), "");
    // Nothing was sent to the remote.
    EXPECT_NE(git(p.bare.path, {"branch", "--list", "gone-soon"}), "");
}

// Adding takes two presses of Enter in one picker: the first, on the URL row, keeps the URL and
// turns the query field into the field for the name, and the second adds the remote.
TEST(GitPickerOps, AddARemoteThroughItsUrlRow) {
    RepoPanel p;
    TempDir bare;
    git(bare.path, {"init", "-q", "--bare"});
    std::string const url = "file://" + bare.path;
    p.read();
    pick(p, url);
    ASSERT_TRUE(std::holds_alternative<picker_row::CreateRemote>((*p.state().filtered_branches()).back()));
    // The URL row is the last one, and a create row may stand before it, so the selection goes to
    // the end instead of relying on row 0.
    p.with([](VelmorApp& v) { collection_git::panel::select_git_picker_edge(v, true); });
    enter(p);
    EXPECT_TRUE(p.state().picker_open);
    EXPECT_EQ(p.state().picker_remote_url, url);
    // The URL has moved to `picker_remote_url`. The query must be empty because it now takes the
    // name, and until one is typed there is no row to confirm.
    EXPECT_TRUE(p.state().picker_query.empty());
    EXPECT_TRUE(p.state().filtered_branches()->empty());

    p.with([](VelmorApp& v) {
        v.git.picker_query = "up stream";
        collection_git::panel::sync_git_picker(v, false);
    });
    auto rows = p.state().filtered_branches();
    ASSERT_EQ(rows->size(), 1u);
    // The row carries everything the second Enter needs: the name, with its space turned into a
    // dash, and the URL kept from the first step.
    EXPECT_EQ(std::get<picker_row::AddRemote>((*rows)[0]), (picker_row::AddRemote{"up-stream", url}));
    enter(p);
    EXPECT_EQ(p.notice(), "Added remote up-stream");
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_EQ(git(p.repo.path, {"remote", "get-url", "up-stream"}), url + "\n");
}

TEST(GitPickerOps, StashesApplyPopDropAndView) {
    RepoPanel p;
    // Each push puts the committed text back and goes on top, so the order becomes gamma at 0,
    // beta at 1 and alpha at 2.
    for (std::string name : {"alpha", "beta", "gamma"}) {
        write_file(p.repo / "a.yml", name + "\n");
        git(p.repo.path, {"stash", "push", "-q", "-m", name});
    }
    p.read();
    ASSERT_EQ(p.state().stashes.size(), 3u);
    // stash@{1} is beta.
    pick(p, "", GitPickerTab::Stashes);
    p.with([](VelmorApp& v) { collection_git::panel::move_git_picker_selection(v, 1); });
    // Read before the drop, because afterwards stash@{1} is alpha. The last character, git's
    // newline, is cut off so the id can be compared inside the notice.
    auto id = git(p.repo.path, {"rev-parse", "stash@{1}"});
    id.pop_back();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::drop_stash(v, *v.git.picked_stash_index(), cx);
    });
    EXPECT_EQ(p.notice(), "Dropped stash #1 (" + id + "); git stash apply " + id + " brings it back");
    EXPECT_TRUE(p.state().picker_open);
    EXPECT_EQ(p.state().stash_count, 2u);
    EXPECT_EQ(git(p.repo.path, {"stash", "list", "--format=%s"}), "On main: gamma\nOn main: alpha\n");
    p.read();

    // Enter applies, Ctrl+Enter pops.
    pick(p, "alpha", GitPickerTab::Stashes);
    enter(p);
    EXPECT_EQ(p.notice(), "Applied stash");
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_EQ(read_file(p.repo / "a.yml"), "alpha\n");
    // The applied text is a local change to a.yml, and git would refuse to pop gamma over it, so
    // the file is put back first.
    git(p.repo.path, {"checkout", "-q", "--", "a.yml"});
    p.read();
    pick(p, "gamma", GitPickerTab::Stashes);
    enter(p, true);
    EXPECT_EQ(p.notice(), "Restored stash");
    // Alpha is still listed although it was applied, while gamma is gone: applying keeps a stash
    // and popping removes it.
    EXPECT_EQ(git(p.repo.path, {"stash", "list", "--format=%s"}), "On main: alpha\n");
    git(p.repo.path, {"checkout", "-q", "--", "a.yml"});
    p.read();

    pick(p, "", GitPickerTab::Stashes);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::view_picked_stash(v, 0, cx); });
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_TRUE(p.state().project_diff);
}

TEST(GitPickerOps, OneOperationAtATime) {
    RepoPanel p;
    p.read();
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The label set by hand stands for an operation still running, so the create call has to
        // return without starting git or replacing the label.
        v.git.busy_label = kCommitting;
        collection_git::panel::create_git_branch(v, "later", false, cx);
    });
    p.settle();
    EXPECT_EQ(p.state().busy_label, kCommitting);
    EXPECT_EQ(git(p.repo.path, {"branch", "--list", "later"}), "");
    // No job is behind this label, so nothing else would clear it.
    p.with([](VelmorApp& v) { v.git.busy_label.reset(); });
}

}  // namespace
}  // namespace app::collection_git::panel_testing
