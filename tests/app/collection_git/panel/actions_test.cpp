// The git panel's actions, remote operations, stash page and history moves
// on real repositories (and a bare remote), with the test app's clock.
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// Lists what the index holds against HEAD, one path per line. git sorts the paths, so the expected
// text does not depend on the order of staging.
std::string staged(std::string const& repo) { return git(repo, {"diff", "--cached", "--name-only"}); }

TEST(GitActions, QueuedStagingsShareOneBusyLabel) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    write_file(p.repo / "b.yml", "b\n");
    p.read();
    // Both calls run inside one step, before settle lets background work finish, so the second
    // finds the first still busy. It is queued instead of starting a second git process against
    // the same index, and settle then runs both to the end.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_paths(v, {"a.yml"}, true, cx);
        collection_git::panel::stage_paths(v, {"b.yml"}, true, cx);
        EXPECT_EQ(v.git.busy_label, kStaging);
        EXPECT_EQ(v.git.pending_stage_requests.size(), 1u);
        // Other operations wait; a commit is refused with the reason.
        EXPECT_EQ(v.git.commit_blocker(), kCommitInProgress);
    });
    p.settle();
    EXPECT_FALSE(p.state().busy_label);
    EXPECT_EQ(staged(p.repo.path), "a.yml\nb.yml\n");
}

TEST(GitActions, RowsStageByStateWithRenamedOldPaths) {
    RepoPanel p;
    git(p.repo.path, {"mv", "a.yml", "moved.yml"});
    write_file(p.repo / "new.yml", "n\n");
    p.read();
    // The first letter is the index and the second the working tree, so this is a rename staged in
    // full.
    EXPECT_EQ(p.letters("moved.yml"), "R ");
    // Unstaging the rename takes its old path along.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_rows(v, {"moved.yml"}, 2, cx);
    });
    p.read();
    // A staged rename is an addition of moved.yml plus a deletion of a.yml. Unstaging the new path
    // alone would leave the deletion in the index and a.yml would still be listed; with both gone,
    // a.yml shows as deleted in the working tree.
    EXPECT_TRUE(staged(p.repo.path).empty());
    EXPECT_EQ(p.letters("a.yml"), " D");
    // A group: something in it is not fully staged, so all of it is staged
    // (the unstaged rename left moved.yml untracked).
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::toggle_folder_staged(v, "h:Untracked", cx);
    });
    p.read();
    // The deletion of a.yml lies outside the toggled group and stays unstaged. Once everything is
    // staged below, git has both halves again and reports the rename.
    EXPECT_EQ(staged(p.repo.path), "moved.yml\nnew.yml\n");
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::stage_all_entries(v, true, cx); });
    p.read();
    EXPECT_EQ(p.letters("moved.yml"), "R ");
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::stage_all_entries(v, false, cx); });
    p.read();
    EXPECT_TRUE(staged(p.repo.path).empty());
}

TEST(GitActions, CommitBlockerOrder) {
    struct Case {
        char const* name;
        std::vector<GitStatusEntry> entries;
        std::string message;
        bool busy, amend;
        std::optional<std::string_view> blocker;
    };
    // The two letters follow git's short status, index first: 'U' 'U' is a conflict, '?' '?' is
    // untracked, and a blank means no change on that side.
    GitStatusEntry const conflicted{"c.yml", std::nullopt, 'U', 'U'};
    GitStatusEntry const untracked{"n.yml", std::nullopt, '?', '?'};
    GitStatusEntry const staged_entry{"s.yml", std::nullopt, 'M', ' '};
    GitStatusEntry const modified{"m.yml", std::nullopt, ' ', 'M'};
    Case const cases[] = {
        {"busy before conflicts", {conflicted}, "x", true, false, kCommitInProgress},
        {"conflicts before a blank message", {conflicted}, " ", false, false, kResolveConflictsFirst},
        // A blank message takes the suggestion its placeholder shows, which
        // one entry to commit gives and two do not; an amend takes none.
        {"blank message, one entry", {staged_entry}, " \n ", false, false, std::nullopt},
        {"blank message, two entries",
         {staged_entry, {"t.yml", std::nullopt, 'A', ' '}},
         " ",
         false,
         false,
         kNoCommitMessage},
        {"blank message, amend", {staged_entry}, "", false, true, kNoCommitMessage},
        {"staged", {staged_entry, untracked}, "x", false, false, std::nullopt},
        {"tracked changes", {modified}, "x", false, false, std::nullopt},
        {"only untracked", {untracked}, "x", false, false, kNoChangesToCommit},
        {"only untracked, amend", {untracked}, "x", false, true, std::nullopt},
        {"nothing, amend", {}, "x", false, true, std::nullopt},
    };
    // A running operation is reported first, then conflicts, then the blank message, and the first
    // that applies is the reason shown. A conflicted entry with a blank message therefore answers
    // with the conflict.
    for (auto const& c : cases) {
        CollectionGitState s;
        s.status = GitStatus{};
        s.status->entries = c.entries;
        s.message = c.message;
        s.amend = c.amend;
        // A staging label is enough: the blocker looks at whether something is running, not at
        // what.
        if (c.busy) s.busy_label = kStaging;
        EXPECT_EQ(s.commit_blocker(), c.blocker) << c.name;
    }
    // No status has been read here, which counts as nothing to commit.
    EXPECT_EQ(CollectionGitState{}.commit_blocker(), kNoChangesToCommit);
}

TEST(GitActions, AmendFillsABlankMessageInTheBackground) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    git(p.repo.path, {"commit", "-q", "-am", "Subject line\n\nBody text"});
    p.read();
    // Typed text stays.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.git.message = "typed";
        collection_git::panel::set_commit_amend(v, true, &cx);
    });
    p.settle();
    EXPECT_EQ(p.state().message, "typed");
    // A blank editor gets the whole message of HEAD once git answers.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Amend is still on from the step above. It goes off first so that the later call switches
        // it on again and starts a fetch, this time with a blank editor.
        collection_git::panel::set_commit_amend(v, false, &cx);
        v.git.commit_menu_open = true;
        v.git.message = "  ";
        collection_git::panel::set_commit_amend(v, true, &cx);
        EXPECT_FALSE(v.git.commit_menu_open);
        // The call returns before git has answered, so the editor still holds its two spaces; the
        // text arrives during settle.
        EXPECT_EQ(v.git.message, "  ");
    });
    p.settle();
    EXPECT_EQ(p.state().message, "Subject line\n\nBody text");
    // A late answer after amend went off again changes nothing.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::set_commit_amend(v, false, &cx);
        v.git.message.clear();
        collection_git::panel::set_commit_amend(v, true, &cx);
        // The fetch started one call earlier is still under way. Its answer has to look at the
        // amend switch again on arrival, or HEAD's message would land in an editor that is now
        // writing a new commit.
        collection_git::panel::set_commit_amend(v, false, &cx);
    });
    p.settle();
    EXPECT_EQ(p.state().message, "");

    // No commits: git fails, no subject is known, the message stays blank.
    Panel empty;
    // Despite its name this is an ordinary repository with a working tree. It has no commits, so
    // there is no HEAD message to read.
    TempDir bare_repo;
    init_local_repo(bare_repo.path);
    empty.link("c", bare_repo.path);
    empty.read();
    empty.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::set_commit_amend(v, true, &cx); });
    EXPECT_EQ(empty.state().message, "");
    EXPECT_TRUE(empty.state().amend);
}

TEST(GitActions, CoAuthorsToggleAndThePickerLoadsInTheBackground) {
    RepoPanel p;
    // The -c options give this one commit another author without touching the repository's config,
    // and --allow-empty lets it exist without a change.
    git(p.repo.path, {"-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-q",
                      "--allow-empty", "-m", "by ada"});
    p.read();
    p.with([](VelmorApp& v) {
        v.git.message = "Fix it";
        collection_git::panel::add_coauthor(v, {"Ada", "ada@example.com"});
        // The trailer needs a blank line before it, as git reads trailers from the last paragraph.
        // Adding the same author again takes out both the line and the gap.
        EXPECT_EQ(v.git.message, "Fix it\n\nCo-authored-by: Ada <ada@example.com>");
        collection_git::panel::add_coauthor(v, {"Ada", "ada@example.com"});
        EXPECT_EQ(v.git.message, "Fix it");
    });
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::load_coauthors(v, cx); });
    ASSERT_TRUE(p.state().coauthor_picker);
    p.settle();
    ASSERT_TRUE(p.state().coauthor_picker);
    EXPECT_EQ(*p.state().coauthor_picker, (std::vector<CommitAuthor>{{"Ada", "ada@example.com"}}));
    // The second press closes it and reads nothing.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::load_coauthors(v, cx); });
    EXPECT_FALSE(p.state().coauthor_picker);
    // A list that arrives after the picker closed is dropped.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The load is started and the picker closed in the same step. The answer then finds no
        // open picker and must not create one, or a closed menu would come back.
        collection_git::panel::load_coauthors(v, cx);
        v.git.clear_transient_ui();
    });
    p.settle();
    EXPECT_FALSE(p.state().coauthor_picker);
}

TEST(GitActions, TypedInputsStashAndBranchNames) {
    RepoPanel p;
    p.read();
    // Blank names do nothing and leave the field alone.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.boxes.git_branch_name = "   ";
        collection_git::panel::git_create_branch_task(v, cx);
        EXPECT_EQ(v.boxes.git_branch_name, "   ");
        EXPECT_FALSE(v.git.busy_label);
    });
    // Spaces become "-"; a name git would refuse is reported without a job.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Git forbids two dots in a row in a branch name. The refusal comes without a busy label,
        // yet the field is emptied, unlike with a blank name.
        v.boxes.git_branch_name = "bad..name";
        collection_git::panel::git_create_branch_task(v, cx);
        EXPECT_FALSE(v.git.busy_label);
        EXPECT_TRUE(v.boxes.git_branch_name.empty());
    });
    EXPECT_TRUE(p.notice().starts_with("Failed to create branch: ")) << p.notice();
    EXPECT_TRUE(p.state().notice.is_error);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Outer spaces are trimmed before inner ones are replaced; the other order would give
        // -my-feature-.
        v.boxes.git_branch_name = " my feature ";
        collection_git::panel::git_create_branch_task(v, cx);
    });
    EXPECT_EQ(p.notice(), "Created my-feature");
    EXPECT_EQ(git(p.repo.path, {"branch", "--show-current"}), "my-feature\n");

    // The typed stash message goes with the stash, trimmed.
    write_file(p.repo / "a.yml", "two\n");
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The field is focused beforehand so that the checks below can show the stash both
        // emptying it and giving up the keyboard.
        v.focus_field(Tag::GitStashMessage);
        v.boxes.git_stash_message = "  wip  ";
        collection_git::panel::git_stash(v, GitStashKind::Tracked, cx);
        EXPECT_TRUE(v.boxes.git_stash_message.empty());
        EXPECT_FALSE(v.focus.focused_field);
    });
    EXPECT_EQ(p.notice(), "Stashed tracked changes");
    EXPECT_EQ(git(p.repo.path, {"stash", "list", "--format=%s"}), "On my-feature: wip\n");
}

TEST(GitRemoteOps, FetchLogAndNoticeActions) {
    RemotePanel p;
    // A known log is planted so that a fetch without output can be seen to leave it alone.
    p.with([](VelmorApp& v) { v.git.remote_log = "earlier"; });
    // Nothing new: no output, no View Log, the old log stays.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch(v, cx); });
    EXPECT_EQ(p.notice(), "Fetched");
    EXPECT_TRUE(p.state().notice_actions.empty());
    EXPECT_EQ(p.state().remote_log, "earlier");
    // Another clone pushes; the fetch prints and offers its log.
    TempDir other;
    git(other.path, {"clone", "-q", p.bare.path, other.path});
    // Running init on a clone keeps its commits and remote. The call is made for the config it
    // writes, so that the commit below has an identity whatever the machine's own settings are.
    init_local_repo(other.path);
    write_file(other / "a.yml", "theirs\n");
    commit_all(other.path, "theirs");
    git(other.path, {"push", "-q", "origin", "HEAD:main"});
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch(v, cx); });
    EXPECT_EQ(p.notice(), "Fetched");
    EXPECT_EQ(p.state().notice_actions, (std::vector<GitNoticeAction>{GitNoticeAction::ViewLog}));
    ASSERT_TRUE(p.state().remote_log);
    EXPECT_NE(p.state().remote_log->find("main"), std::string::npos);
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_pull(v, false, cx); });
    EXPECT_EQ(p.notice(), "Pulled");
    // The pull above brought in the one new commit, so this one, with its flag set, has nothing to
    // do and gets another text.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_pull(v, true, cx); });
    EXPECT_EQ(p.notice(), "Already up to date");
    // A failure empties the actions.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::git_fetch_from(v, "nowhere", cx);
    });
    EXPECT_TRUE(p.state().notice_actions.empty());
}

TEST(GitRemoteOps, PushPicksTheRemoteAndRepublishes) {
    RepoPanel p;
    TempDir up, origin;
    git(up.path, {"init", "-q", "--bare", "-b", "main"});
    git(origin.path, {"init", "-q", "--bare", "-b", "main"});
    // upstream is added before origin, so a choice of the first remote added would send the push
    // there. The checks below expect origin to win and upstream to stay empty.
    git(p.repo.path, {"remote", "add", "upstream", up.path});
    git(p.repo.path, {"remote", "add", "origin", origin.path});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_push(v, std::nullopt, cx); });
    EXPECT_EQ(p.notice(), "Pushed");
    // Every push offers a pull request.
    EXPECT_EQ(p.state().notice_actions.back(), GitNoticeAction::CreatePullRequest);
    // This resolves because the first push also set the branch's upstream.
    EXPECT_EQ(git(p.repo.path, {"rev-parse", "--abbrev-ref", "main@{upstream}"}), "origin/main\n");
    EXPECT_TRUE(git(up.path, {"branch"}).empty());

    // The upstream branch is gone: push -u to its remote, "Republished".
    git(origin.path, {"branch", "-D", "main"});
    // Pruning removes the local copy of origin/main while the branch's config still names it. That
    // mismatch is what git reports as a gone upstream; without the prune the status would still
    // look normal.
    git(p.repo.path, {"fetch", "-q", "--prune", "origin"});
    p.read();
    ASSERT_TRUE(p.state().status->upstream_gone);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_push(v, std::nullopt, cx); });
    EXPECT_EQ(p.notice(), "Republished");
    EXPECT_EQ(git(origin.path, {"log", "-1", "--format=%s", "main"}), "first\n");

    // A detached head cannot be pushed.
    git(p.repo.path, {"checkout", "-q", "--detach"});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_push(v, std::nullopt, cx); });
    EXPECT_EQ(p.notice(), "Check out a branch before pushing");
    // Without a loaded status the push does nothing.
    Panel none;
    none.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_push(v, std::nullopt, cx); });
    EXPECT_FALSE(none.state().busy_label);
}

TEST(GitRemoteOps, UncommitAsksWhenPushedAndRefillsAnEmptyEditor) {
    RemotePanel p;
    // The single commit here is already on origin/main, so the request opens a question and
    // changes nothing. After the cancel the commit count is still 1.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::request_uncommit(v, cx); });
    ASSERT_TRUE(p.state().pending_confirmation);
    EXPECT_EQ(p.state().pending_confirmation->title, "Are you sure?");
    EXPECT_EQ(p.state().pending_confirmation->message, "This commit was already pushed to origin/main.");
    EXPECT_EQ(p.state().pending_confirmation->confirm_label, "Uncommit");
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });
    EXPECT_EQ(git(p.repo.path, {"rev-list", "--count", "HEAD"}), "1\n");

    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "local only");
    write_file(p.repo / "a.yml", "three\n");
    commit_all(p.repo.path, "also local");
    p.read();
    // Not pushed: no question; the empty editor takes the old message.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::request_uncommit(v, cx); });
    EXPECT_EQ(p.notice(), "Uncommitted the last commit");
    EXPECT_EQ(p.state().message, "also local");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitCommitMessage));
    // A draft in the editor stays.
    p.with([](VelmorApp& v) {
        v.git.message = "my draft";
        v.clear_focus();
    });
    // Nothing is added first: the commit relies on the uncommit having left its changes in the
    // index.
    git(p.repo.path, {"commit", "-q", "-m", "again"});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::request_uncommit(v, cx); });
    EXPECT_EQ(p.state().message, "my draft");
}

TEST(GitRemoteOps, PullRequestPage) {
    struct Case {
        char const* name;
        std::vector<std::pair<std::string, std::string>> remotes;
        std::optional<std::string> upstream;
        std::string opened;  // "" when the notice shows instead
    };
    // The scp-style address of the first remote becomes an https page: host github.com, path
    // me/repo with .git dropped, then the current branch main. A host that is not recognised or a
    // path with no owner yields the notice.
    Case const cases[] = {
        {"no remote", {}, std::nullopt, ""},
        {"first remote",
         {{"hub", "git@github.com:me/repo.git"}, {"lab", "https://gitlab.com/a/b"}},
         std::nullopt,
         "open_url https://github.com/me/repo/pull/new/main"},
        {"unknown host", {{"origin", "https://example.com/me/repo.git"}}, std::nullopt, ""},
        {"no owner", {{"origin", "https://github.com/repo"}}, std::nullopt, ""},
    };
    for (auto const& c : cases) {
        RepoPanel p;
        for (auto const& [name, url] : c.remotes) git(p.repo.path, {"remote", "add", name, url});
        p.read();
        p.ui.platform->calls.clear();
        p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::open_pull_request_page(v, cx);
        });
        std::string calls;
        for (auto const& call : p.ui.platform->calls) calls += call + "\n";
        if (c.opened.empty()) {
            EXPECT_EQ(p.notice(), kNoPullRequestPage) << c.name;
            EXPECT_EQ(calls.find("open_url"), std::string::npos) << c.name;
        } else {
            EXPECT_NE(calls.find(c.opened), std::string::npos) << c.name << "\n" << calls;
        }
    }
    RepoPanel detached;
    git(detached.repo.path, {"checkout", "-q", "--detach"});
    detached.read();
    detached.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_pull_request_page(v, cx); });
    // This repository has no remote either, so the check for a branch comes before the one for a
    // remote page.
    EXPECT_EQ(detached.notice(), kCheckOutABranch);
}

TEST(GitDiffNav, StashPageActionsAndDropTexts) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "first stash"});
    p.read();
    // A stash index no longer listed still asks, with an empty description.
    p.with([](VelmorApp& v) { collection_git::panel::confirm_drop_stash(v, 7); });
    ASSERT_TRUE(p.state().pending_confirmation);
    EXPECT_EQ(p.state().pending_confirmation->title, "Drop this stash?");
    EXPECT_EQ(p.state().pending_confirmation->message,
              "\"\" is deleted for good and its changes cannot be brought back.");
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });

    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_stash_diff(v, 0, cx); });
    ASSERT_TRUE(p.state().project_diff);
    EXPECT_TRUE(p.get().pages.project_diff_page_active);
    // git lists this stash as "On main: first stash"; the page drops that prefix.
    EXPECT_EQ(p.state().project_diff->subject, "first stash");
    // Page actions go by number: 2 asks before dropping, 0 applies and 1 pops.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::stash_page_action(v, 2, cx); });
    EXPECT_EQ(p.state().pending_confirmation->message,
              "\"first stash\" is deleted for good and its changes cannot be brought back.");
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });
    // Apply keeps the page; pop leaves it before git runs.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::stash_page_action(v, 0, cx); });
    EXPECT_EQ(p.notice(), "Applied stash");
    EXPECT_TRUE(p.state().project_diff);
    // Apply has put the stashed change back into a.yml. It is checked out again because git
    // refuses to restore a stash over a file with local changes, and the pop below would fail.
    git(p.repo.path, {"checkout", "-q", "--", "a.yml"});
    p.read();
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stash_page_action(v, 1, cx);
        // Checked before settle, while git is still to run: the stash vanishes with the pop, so
        // the page must not outlive it.
        EXPECT_FALSE(v.git.project_diff);
        EXPECT_FALSE(v.pages.project_diff_page_active);
        EXPECT_EQ(v.git.busy_label, kRestoringStash);
    });
    p.settle();
    EXPECT_EQ(p.notice(), "Restored stash");
    EXPECT_TRUE(git(p.repo.path, {"stash", "list"}).empty());
}

TEST(GitDiffNav, CommitTitleLimit) {
    struct Case {
        std::uint32_t limit;
        std::string message;
        bool too_long;
    };
    // 72 characters of 3 bytes each in UTF-8 make 216 bytes. At a limit of 72 this title passes,
    // so the limit counts characters; one more "x" makes it 73.
    std::string const cjk72 = [] {
        std::string s;
        for (int i = 0; i < 72; ++i) s += "字";
        return s;
    }();
    // Text up to the first line break counts, and the \r of a \r\n is left out: 72 letters plus \r
    // would otherwise be 73. A limit of 0 turns the check off, since 500 letters pass.
    Case const cases[] = {
        {72, std::string(72, 'a'), false},
        {72, std::string(73, 'a'), true},
        {72, cjk72, false},
        {72, cjk72 + "x", true},
        {72, std::string(72, 'a') + "\r\nmore", false},
        {72, "short\n" + std::string(100, 'b'), false},
        {0, std::string(500, 'a'), false},
        {1, "", false},
    };
    for (auto const& c : cases) {
        CollectionGitState s;
        s.message = c.message;
        EXPECT_EQ(s.commit_title_too_long(c.limit), c.too_long) << c.limit << " " << c.message.size();
    }
}

TEST(GitDiffNav, HistoryMovesAndTheProjectDiffReplacingACommit) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "second");
    // This change is left uncommitted; it is the one file the working tree diff shows at the end.
    write_file(p.repo / "a.yml", "three\n");
    p.with([](VelmorApp& v) {
        v.git_host->panel_shown = true;
        v.layout.sidebar_collapsed = false;
        v.git.history_tab = true;
    });
    p.read();
    ASSERT_EQ(p.state().history.size(), 2u);
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Only while no field has the keyboard.
        v.focus_field(Tag::GitCommitMessage);
        EXPECT_FALSE(collection_git::panel::git_keys_active(v));
        v.clear_focus();
        EXPECT_TRUE(collection_git::panel::git_keys_active(v));
        // The first move up lands on the last row, 1 of two. The next goes to 0 and the third
        // stays there, so the selection does not wrap at the top.
        EXPECT_TRUE(collection_git::panel::move_git_history_selection(v, -1, &cx));
        EXPECT_EQ(v.git.history_selection, 1u);
        collection_git::panel::move_git_history_selection(v, -1, &cx);
        collection_git::panel::move_git_history_selection(v, -1, &cx);
        EXPECT_EQ(v.git.history_selection, 0u);
        EXPECT_TRUE(v.git.history_keyboard_nav);
        collection_git::panel::open_selected_commit_diff(v, cx);
    });
    p.settle();
    ASSERT_TRUE(p.state().project_diff);
    EXPECT_EQ(p.state().project_diff->subject, "second");
    // The project diff page takes the keys from the list.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // False hands the key on to the page. An empty list further down returns true instead and
        // uses the key up.
        EXPECT_FALSE(collection_git::panel::move_git_history_selection(v, 1, &cx));
    });
    // Opening the working tree replaces the commit.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    ASSERT_TRUE(p.state().project_diff);
    EXPECT_FALSE(p.state().project_diff->commit);
    ASSERT_TRUE(p.state().project_diff->files);
    EXPECT_EQ(p.state().project_diff->files->size(), 1u);
    // Showing a loaded commit in the graph selects its row; another waits for the load.
    p.with([](VelmorApp& v) {
        // The rows are written by hand so that "bbb" is loaded at index 1 and "ccc" is not. The
        // path is set to show that jumping to a commit clears it, as the commit may not touch that
        // file.
        v.git.graph_commits = {{"aaa", {}, "s", "a", 0, {}}, {"bbb", {}, "t", "b", 0, {}}};
        v.git.graph_path = "a.yml";
        collection_git::panel::show_commit_in_graph(v, "bbb");
        EXPECT_TRUE(v.pages.git_graph_page_active);
        EXPECT_FALSE(v.pages.project_diff_page_active);
        EXPECT_FALSE(v.git.graph_path);
        EXPECT_EQ(v.git.graph_selection, 1u);
        collection_git::panel::show_commit_in_graph(v, "ccc");
        EXPECT_EQ(v.git.graph_pending_sha, "ccc");
        collection_git::panel::close_git_graph_tab(v);
        EXPECT_FALSE(v.pages.git_graph_open);
        EXPECT_FALSE(v.git.graph_selection);
    });
    // An empty list uses the key and changes nothing.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The diff page is closed first, since an open one would refuse the key and return false.
        collection_git::panel::close_project_diff(v);
        v.git.history.clear();
        v.git.history_selection.reset();
        EXPECT_TRUE(collection_git::panel::move_git_history_selection(v, 1, &cx));
        EXPECT_FALSE(v.git.history_selection);
    });
}

}  // namespace
}  // namespace app::collection_git::panel_testing
