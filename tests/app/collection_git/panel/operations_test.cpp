/*
 * Runs the Git panel's operations against temporary repositories and checks the notice, the busy
 * label, the focus and the repository they leave behind. An operation sets its busy label when it
 * starts and reports through the notice when it ends; while the label is set, another operation is
 * turned away. Tests that look at the time in between use `with` and then `settle`, the others use
 * `run` and check the outcome directly. `read` has to follow changes made with plain git, because
 * the panel decides from the status it last read. Questions from git travel over a channel to the
 * panel, and each carries its own reply channel.
 */
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

TEST(GitPanelOps, FetchWithoutARemoteAsksForItsUrl) {
    RepoPanel p;
    p.read();
    // A credential question still open when the run ends goes with it.
    p.with([](VelmorApp& v) {
        // Both values are leftovers that the fetch must clear. Without them the empty checks below
        // would pass even if nothing was reset.
        v.git.notice.text = "old";
        v.git.pending_git_prompt = "Password:";
    });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch(v, cx); });
    EXPECT_FALSE(p.state().pending_git_prompt);
    // Having no remote is handled as a question rather than an error: the URL prompt opens with
    // the focus in its field, and no notice is shown.
    EXPECT_TRUE(p.state().remote_url_prompt_open);
    EXPECT_FALSE(p.state().notice.text);
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitRemoteUrl));
    EXPECT_FALSE(p.state().busy_label);
    // A refresh is asked for even though nothing was fetched.
    EXPECT_TRUE(p.state().refresh_requested);
    // A named remote skips the guard: git's own failure shows.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::git_fetch_from(v, "nowhere", cx);
    });
    EXPECT_EQ(p.notice(), "No remote is set for this repository.");
    EXPECT_TRUE(p.state().notice.is_error);
}

TEST(GitPanelOps, RemoteRoundTrip) {
    RemotePanel p;
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_pull(v, false, cx); });
    EXPECT_EQ(p.notice(), "Already up to date");
    EXPECT_FALSE(p.state().notice.is_error);
    // Git's own output is kept apart from the short notice, and it is what the notice's log action
    // has to show.
    ASSERT_TRUE(p.state().remote_log);
    EXPECT_NE(p.state().remote_log->find("Already up to date"), std::string::npos);
    EXPECT_EQ(p.state().notice_actions, (std::vector<GitNoticeAction>{GitNoticeAction::ViewLog}));

    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "second");
    p.read();
    // Without a named remote the notice is just `Pushed`; the push further down names `origin`,
    // and its notice does too.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_push(v, std::nullopt, cx); });
    EXPECT_EQ(p.notice(), "Pushed");
    EXPECT_EQ(p.state().notice_actions,
              (std::vector<GitNoticeAction>{GitNoticeAction::ViewLog, GitNoticeAction::CreatePullRequest}));
    // Asking the bare repository itself proves that the commit arrived, which the notice alone
    // would not.
    EXPECT_EQ(git(p.bare.path, {"log", "-1", "--format=%s", "main"}), "second\n");

    write_file(p.repo / "a.yml", "three\n");
    commit_all(p.repo.path, "third");
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::git_push(v, std::string("origin"), cx);
    });
    EXPECT_EQ(p.notice(), "Pushed to origin");

    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch(v, cx); });
    EXPECT_EQ(p.notice(), "Fetched");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch_all(v, cx); });
    EXPECT_EQ(p.notice(), "Fetched all remotes");
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_fetch_from(v, "origin", cx); });
    EXPECT_EQ(p.notice(), "Fetched origin");
    // The prompt tasks of these runs end once their channels close.
    p.advance(100ms);
    EXPECT_FALSE(p.state().pending_git_prompt);
}

TEST(GitPanelOps, PublishToANewRemote) {
    RepoPanel p;
    TempDir bare;
    git(bare.path, {"init", "-q", "--bare", "-b", "main"});
    p.read();
    p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
        // The spaces around the URL stand for a careless paste. They must be trimmed, or git would
        // look for a path that does not exist.
        v.boxes.git_remote_url = "  " + bare.path + " ";
        collection_git::panel::git_push_task(v, cx);
    });
    EXPECT_EQ(p.notice(), "Published");
    // Publishing also sets the upstream: `main@{upstream}` resolves only once the branch tracks a
    // remote one, here under the name `origin`.
    EXPECT_EQ(git(p.repo.path, {"rev-parse", "--abbrev-ref", "main@{upstream}"}), "origin/main\n");
    // A URL that reads as an option is refused before git runs.
    TempDir other;
    init_repo_with_commit(other.path);
    p.link("c2", other.path);
    p.with(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::select_git_target(v, "c2", cx); });
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // `git remote add` accepts `--mirror=fetch` as an option, so passing this text on could
        // change how the command behaves instead of failing as a bad URL.
        v.boxes.git_remote_url = "--mirror=fetch";
        collection_git::panel::git_push_task(v, cx);
    });
    EXPECT_TRUE(p.state().notice.is_error);
    EXPECT_EQ(p.notice(), kRemoteUrlRefused);
    EXPECT_FALSE(p.state().busy_label);
    // An empty list of remotes shows that the refusal came before anything was added to the
    // repository.
    EXPECT_TRUE(git(other.path, {"remote"}).empty());
}

TEST(GitPanelOps, StashKindsAndRestoring) {
    struct Case {
        GitStashKind kind;
        char const* notice;
        // Tells whether this kind also takes `new.yml`, which is never added to the index. The
        // change to `a.yml` is staged, so all three kinds take that one.
        bool untracked_stashed;
    };
    Case const cases[] = {{GitStashKind::All, "Stashed changes", true},
                          {GitStashKind::Tracked, "Stashed tracked changes", false},
                          {GitStashKind::Staged, "Stashed staged changes", false}};
    for (auto const& c : cases) {
        RepoPanel p;
        write_file(p.repo / "a.yml", "changed\n");
        git(p.repo.path, {"add", "a.yml"});
        write_file(p.repo / "new.yml", "new\n");
        p.read();
        p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
            // As the "Stash all changes" dialog leaves it when Enter is pressed.
            v.git_host->stash_modal = static_cast<std::uint8_t>(c.kind);
            // A message of blanks counts as none, and the stash still has to succeed.
            v.boxes.git_stash_message = "  ";
            collection_git::panel::git_stash(v, c.kind, cx);
        });
        EXPECT_EQ(p.notice(), c.notice);
        EXPECT_FALSE(p.get().git_host->stash_modal) << "the stash dialog stayed open";
        // The untracked file is gone from the folder exactly when the stash took it: for `All` it
        // must be missing, for the other two it must still be there.
        EXPECT_EQ(!exists(p.repo / "new.yml"), c.untracked_stashed) << c.notice;
        EXPECT_EQ(read_file(p.repo / "a.yml"), "one\n") << c.notice;
        p.read();
        // Stops the test here if no entry was made, since the restore below addresses stash 0.
        ASSERT_EQ(p.state().stash_count, 1u);
        p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::run_git_operation(v, kRestoringStash, 0, true, cx);
        });
        EXPECT_EQ(p.notice(), "Restored stash");
        EXPECT_EQ(read_file(p.repo / "a.yml"), "changed\n") << c.notice;
    }
    RepoPanel p;
    write_file(p.repo / "a.yml", "changed\n");
    git(p.repo.path, {"stash", "push", "-q"});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Applying differs from restoring in that the entry stays in the list, which the check on
        // `stash list` confirms.
        collection_git::panel::run_git_operation(v, kApplyingStash, 0, false, cx);
    });
    EXPECT_EQ(p.notice(), "Applied stash");
    EXPECT_EQ(git(p.repo.path, {"stash", "list"}).empty(), false);
    // The applied change is still in the folder, and git refuses to pop a stash over a modified
    // file, so `a.yml` is put back first.
    git(p.repo.path, {"checkout", "-q", "--", "a.yml"});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::pop_latest_stash(v, cx); });
    EXPECT_EQ(p.notice(), "Restored stash");
    EXPECT_TRUE(git(p.repo.path, {"stash", "list"}).empty());
}

TEST(GitPanelOps, CommitGuards) {
    struct Case {
        char const* name;
        std::vector<std::string> setup;  // files to write; "add:" stages, "new:" leaves untracked
        std::string message;
        bool amend;
        std::string notice;
        // Empty when the commit must be refused. The loop then expects an error and the typed
        // message left as it was.
        std::optional<std::string> subject;  // of HEAD afterwards
    };
    // `a.yml` is already tracked, so writing it makes an unstaged change. With nothing staged such
    // changes are committed, but untracked files alone are not enough unless the commit amends.
    Case const cases[] = {
        {"blank message: the suggested title", {"a.yml"}, "   ", false, "Committed ", "Update a.yml"},
        {"blank message, two changes: no suggestion",
         {"a.yml", "add:b.yml", "add:c.yml"},
         "   ",
         false,
         "No commit message",
         std::nullopt},
        {"nothing staged, a tracked change: -a", {"a.yml"}, "all of it", false, "Committed ", "all of it"},
        {"only untracked files", {"new:b.yml"}, "msg", false, "No changes to commit", std::nullopt},
        {"only untracked files, amending", {"new:b.yml"}, "reworded", true, "Committed ", "reworded"},
        {"staged and unstaged", {"add:b.yml", "a.yml"}, " staged only ", false, "Committed ", "staged only"},
    };
    for (auto const& c : cases) {
        RepoPanel p;
        for (auto const& s : c.setup) {
            // For `add:b.yml` the colon is at 3, so the path starts at 4. Without a colon `find`
            // returns `npos`, and adding 1 wraps to 0, which keeps the whole name.
            auto path = s.substr(s.find(':') + 1);
            write_file(p.repo / path, "content of " + path + "\n");
            // `new:` needs no branch of its own: the file is written and simply never staged.
            if (s.starts_with("add:")) git(p.repo.path, {"add", path});
        }
        p.read();
        p.with([&](VelmorApp& v) {
            v.git.message = c.message;
            v.git.amend = c.amend;
        });
        p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_commit(v, cx); });
        // Only the start is compared, because the text after `Committed ` differs from run to run.
        EXPECT_EQ(p.notice().substr(0, c.notice.size()), c.notice) << c.name;
        if (c.subject) {
            EXPECT_EQ(git(p.repo.path, {"log", "-1", "--format=%s"}), *c.subject + "\n") << c.name;
            // A successful commit empties the box and switches amend off, so the next commit does
            // not rewrite this one by accident.
            EXPECT_EQ(p.state().message, "") << c.name;
            EXPECT_FALSE(p.state().amend) << c.name;
        } else {
            EXPECT_TRUE(p.state().notice.is_error) << c.name;
            EXPECT_EQ(p.state().message, c.message) << c.name;
        }
    }
    // A conflict anywhere blocks, also with staged files.
    RepoPanel p;
    p.read();
    p.with([](VelmorApp& v) {
        // The status is filled in by hand, without a real merge. `b.yml` is staged and could be
        // committed on its own, so only the conflict in `c.yml` can be the reason for the refusal.
        v.git.status->entries = {GitStatusEntry{"b.yml", std::nullopt, 'M', ' '},
                                 GitStatusEntry{"c.yml", std::nullopt, 'U', 'U'}};
        v.git.message = "m";
    });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_commit(v, cx); });
    EXPECT_EQ(p.notice(), "You must resolve conflicts before committing");
    // While another operation runs nothing changes.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The conflict is taken away, which leaves the busy label as the one thing that can stop
        // this commit. The message `m` is still there from the refused attempt.
        v.git.status->entries = {GitStatusEntry{"a.yml", std::nullopt, 'M', ' '}};
        v.git.busy_label = "Fetching";
        v.git.amend = true;
        collection_git::panel::git_commit(v, cx);
        EXPECT_EQ(v.git.message, "m");
        EXPECT_TRUE(v.git.amend);
        EXPECT_EQ(v.git.busy_label, "Fetching");
    });
}

TEST(GitPanelOps, UncommitGivesTheMessageBack) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "second\n\nwith a body");
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::uncommit(v, cx); });
    EXPECT_EQ(p.notice(), "Uncommitted the last commit");
    // The whole message returns, body included, and not just the subject line, so it can be edited
    // and committed again.
    EXPECT_EQ(p.state().message, "second\n\nwith a body");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitCommitMessage));
    EXPECT_EQ(git(p.repo.path, {"log", "-1", "--format=%s"}), "first\n");
}

TEST(GitPanelOps, InitBranchAndOneAtATime) {
    // A bare `Panel` is linked to an empty folder, because initializing needs a place that is not
    // yet a repository.
    Panel p;
    TempDir folder;
    p.link("c", folder.path);
    // A fallback branch name of blanks must not reach git as a name; initializing still has to
    // work.
    p.with([](VelmorApp& v) { v.settings.git_panel.fallback_branch_name = "  "; });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::git_init_task(v, cx); });
    EXPECT_EQ(p.notice(), "Initialized a Git repository");
    EXPECT_TRUE(exists(folder / ".git"));

    RepoPanel r;
    r.read();
    r.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The name is trimmed before use, as the notice and the current branch below both show.
        v.boxes.git_branch_name = " feature ";
        collection_git::panel::git_create_branch_task(v, cx);
        EXPECT_EQ(v.git.busy_label, "Creating branch");
        EXPECT_FALSE(v.git.notice.text);
        // A second operation is refused without a word.
        collection_git::panel::git_fetch(v, cx);
        EXPECT_EQ(v.git.busy_label, "Creating branch");
    });
    r.settle();
    EXPECT_EQ(r.notice(), "Created feature");
    EXPECT_EQ(git(r.repo.path, {"branch", "--show-current"}), "feature\n");
}

TEST(GitPanelOps, ConfirmedActions) {
    RepoPanel p;
    git(p.repo.path, {"branch", "old"});
    p.read();
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::open_git_confirmation(v, "Delete?", "m", "Delete",
                                                     confirm_action::DeleteBranch{"old"});
        // A second confirmation replaces the first; only it runs.
        collection_git::panel::open_git_confirmation(v, "Undo?", "m", "Undo",
                                                     confirm_action::DeleteBranch{"main-not-there"});
        // Cancelling clears the pending question without running it. `old` must still exist at
        // this point, or the confirmed deletion further down could not report `Deleted old`.
        collection_git::panel::cancel_git_confirmation(v);
        EXPECT_FALSE(v.git.pending_confirmation);
        collection_git::panel::open_git_confirmation(v, "Delete?", "m", "Delete",
                                                     confirm_action::DeleteBranch{"old"});
        collection_git::panel::confirm_git_action(v, cx);
        // The label is set before the confirm call returns, so a second operation cannot slip in
        // while the deletion is being started.
        EXPECT_EQ(v.git.busy_label, "Deleting branch");
    });
    p.settle();
    EXPECT_EQ(p.notice(), "Deleted old");
    EXPECT_EQ(git(p.repo.path, {"branch", "--list", "old"}), "");

    write_file(p.repo / "a.yml", "x\n");
    git(p.repo.path, {"stash", "push", "-q"});
    write_file(p.repo / "a.yml", "y\n");
    git(p.repo.path, {"stash", "push", "-q"});
    // The id has to be read before the drop, since `stash@{1}` names another entry, or none,
    // afterwards. Entry 1 is the older stash, the one holding `x`.
    auto id = git(p.repo.path, {"rev-parse", "stash@{1}"});
    p.read();
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::open_git_confirmation(v, "Drop?", "m", "Drop",
                                                     confirm_action::DropStash{1, std::nullopt});
        collection_git::panel::confirm_git_action(v, cx);
    });
    p.settle();
    // `rev-parse` ends its output with a newline, and the shortened `substr` cuts that off before
    // the id is put into the expected notice.
    EXPECT_EQ(p.notice(), "Dropped stash #1 (" + id.substr(0, id.size() - 1) + ")");
}

TEST(GitPanelOps, PromptRelay) {
    RepoPanel p;
    // The returned sender is the end that git's questions come in on. It is kept for the whole
    // test, so one task serves all the requests below.
    auto sender = p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        return collection_git::panel::start_git_prompt_task(v, cx);
    });
    auto [first_tx, first_rx] = platform::thread::make_channel<std::string>();
    auto [second_tx, second_rx] = platform::thread::make_channel<std::string>();
    ASSERT_TRUE(sender.send(AskpassRequest{"Username for 'https://h':", AskpassReply(std::move(first_tx))}));
    p.advance(50ms);
    EXPECT_EQ(p.state().pending_git_prompt, "Username for 'https://h':");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitSecret));
    // The modal names the operation and shows a user name as typed.
    // The modal the window draws, as each frame first copies the panel's state.
    auto shown_prompt = [&] {
        return p.with([](VelmorApp& v) {
            // `git_prompt` reads the copied state, so without this sync it would answer from an
            // earlier frame.
            v.git_host->sync(v);
            return v.git_prompt();
        });
    };
    p.with([](VelmorApp& v) { v.git.busy_label = "Pulling"; });
    auto modal = shown_prompt();
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->title, "git pull");
    EXPECT_EQ(modal->question, "Username for 'https://h':");
    EXPECT_EQ(modal->field, model::InputField(Tag::GitSecret));
    EXPECT_FALSE(modal->masked);
    // A half-typed answer to the first question, which must not carry over into the password that
    // is asked for next.
    p.with([](VelmorApp& v) { v.boxes.git_secret = "typed"; });
    ASSERT_TRUE(sender.send(AskpassRequest{"Password for 'https://h':", AskpassReply(std::move(second_tx))}));
    p.advance(50ms);
    // The second replaces the first, which gets no answer; the field starts empty.
    EXPECT_FALSE(first_rx.recv());
    EXPECT_EQ(p.get().boxes.git_secret, "");
    p.with([](VelmorApp& v) {
        v.boxes.git_secret = "s3cre";
        // The snapshot is taken between two edits to put a step for the secret field on the undo
        // stack. Without it the loop below would have nothing to find.
        v.push_undo_snapshot(Tag::GitSecret, editor::EditKind::Typing);
        v.boxes.git_secret = "s3cret";
        collection_git::panel::submit_git_prompt(v);
        EXPECT_EQ(v.boxes.git_secret, "");
        // No undo step keeps a piece of the answer.
        for (auto const& step : v.editor.undo_stack) EXPECT_NE(step.field.tag(), Tag::GitSecret);
        EXPECT_FALSE(v.git.pending_git_prompt);
        EXPECT_FALSE(v.focus.focused_field);
    });
    // The answer arrives whole and unaltered on the reply channel of the second request, although
    // the field was already emptied.
    EXPECT_EQ(second_rx.recv(), "s3cret");
    EXPECT_FALSE(shown_prompt());

    struct TitleCase {
        char const* label;
        char const* prompt;
        char const* title;
        bool masked;
    };
    // The label picks the title, so `Pushing` gives `git push`, while `Committing` falls back to
    // plain `git`. The wording of the question decides the masking: a password or passphrase is
    // hidden, a yes/no question is shown as typed.
    for (auto const& c : {TitleCase{"Pushing", "Password:", "git push", true},
                          TitleCase{"Fetching", "Are you sure (yes/no)?", "git fetch", false},
                          TitleCase{"Committing", "Passphrase:", "git", true}}) {
        auto [tx, rx] = platform::thread::make_channel<std::string>();
        ASSERT_TRUE(sender.send(AskpassRequest{c.prompt, AskpassReply(std::move(tx))}));
        p.advance(50ms);
        // The label is set after the question has arrived, and the title still follows it, because
        // the modal is worked out anew each time it is shown.
        p.with([&](VelmorApp& v) { v.git.busy_label = c.label; });
        auto shown = shown_prompt();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(shown->masked, c.masked);
        // Escape withdraws the question unanswered.
        p.with([](VelmorApp& v) {
            v.boxes.git_secret = "never sent";
            v.dismiss_git_prompt();
            EXPECT_EQ(v.boxes.git_secret, "");
        });
        // Dismissing ends the wait with no value, so the text left in the field is not sent as an
        // answer.
        EXPECT_FALSE(rx.recv());
        EXPECT_FALSE(shown_prompt());
    }
    p.with([](VelmorApp& v) { v.git.busy_label.reset(); });
    // The submitted secret must not turn up in the notice either, where it would stay on screen.
    EXPECT_EQ(p.notice().find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
