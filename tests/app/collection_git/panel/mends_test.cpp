/*
 * Drives the Git panel through real temporary repositories and checks what it does when names,
 * lists or pages are not what an operation expected. Each test prepares files with plain git,
 * calls the panel's functions inside a callback, and then compares the panel's state with what is
 * on disk. After `run` the results are checked straight away, while work begun in `with` is still
 * under way until `settle` or the dispatcher's ticks carry it through. The panel works from the
 * status and stash list it last read, so changes made behind its back stay unseen until `read` is
 * called again.
 */
#include <fmt/format.h>

#include "app/collection_git/conflicts.h"
#include "app/collection_git/discard.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

TEST(GitPanelMends, PathsAreNeverPatternsOrOptions) {
    RepoPanel p;
    // As a git pathspec, `a[1].yml` is a pattern that matches `a1.yml`, `*.yml` matches all four
    // names, and `-x.yml` looks like an option. Staging one name must therefore not touch its
    // neighbours.
    for (auto name : {"a[1].yml", "a1.yml", "-x.yml", "*.yml"}) write_file(p.repo / name, "new\n");
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_paths(v, {"a[1].yml", "-x.yml"}, true, cx);
    });
    p.read();
    EXPECT_EQ(p.letters("a[1].yml"), "A ");
    EXPECT_EQ(p.letters("-x.yml"), "A ");
    EXPECT_EQ(p.letters("a1.yml"), "??");
    EXPECT_EQ(p.letters("*.yml"), "??");
    // The test's own git call needs literal pathspecs too, or `*.yml` would stage each of the four
    // files and the unstaging below would prove nothing about `a1.yml`.
    git(p.repo.path, {"--literal-pathspecs", "add", "a1.yml", "*.yml"});
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_paths(v, {"a[1].yml", "*.yml"}, false, cx);
    });
    p.read();
    EXPECT_EQ(p.letters("a[1].yml"), "??");
    EXPECT_EQ(p.letters("*.yml"), "??");
    EXPECT_EQ(p.letters("a1.yml"), "A ");
    EXPECT_EQ(p.letters("-x.yml"), "A ");

    // Discarding a tracked "a[1].yml" leaves "a1.yml" as it was.
    commit_all(p.repo.path, "all");
    write_file(p.repo / "a[1].yml", "edited\n");
    write_file(p.repo / "a1.yml", "edited\n");
    p.read();
    // With the confirmation setting off, the discard runs within the request itself, so the file
    // can be checked right after it.
    p.with([](VelmorApp& v) { v.settings.git_confirm_discard = false; });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::request_discard(v, {"a[1].yml"}, confirm_action::DiscardFiles{{"a[1].yml"}},
                                               cx);
    });
    EXPECT_EQ(read_file(p.repo / "a[1].yml"), "new\n");
    EXPECT_EQ(read_file(p.repo / "a1.yml"), "edited\n");
}

TEST(GitPanelMends, TwentyThousandPaths) {
    RepoPanel p;
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i) {
        // There are 100 files to a folder: i = 12345 gives
        // `many/folder-123/request-with-a-long-name-12345.yml`, which is 50 bytes. All 20000 paths
        // come to about 1 MB, far beyond the 32767 characters a Windows command line can hold.
        auto path = fmt::format("many/folder-{:03}/request-with-a-long-name-{:05}.yml", i / 100, i);
        paths.push_back(path);
    }
    for (int d = 0; d < 200; ++d)
        std::filesystem::create_directories(p.repo / fmt::format("many/folder-{:03}", d));
    for (auto const& path : paths) write_file(p.repo / path, "x\n");
    ASSERT_TRUE(git_repo::stage_paths(p.repo.path, paths));
    // Git prints one path per line, and these plain ASCII names need no quoting, so the output is
    // the length of each path plus one newline: 20000 * 51 = 1020000 bytes.
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}).size(), [&] {
        std::size_t n = 0;
        for (auto const& s : paths) n += s.size() + 1;
        return n;
    }());
    ASSERT_TRUE(git_repo::unstage_paths(p.repo.path, paths));
    EXPECT_TRUE(git(p.repo.path, {"diff", "--cached", "--name-only"}).empty());
}

TEST(GitPanelMends, ALateLoadNeverFillsTheNextPage) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "changed\n");
    write_file(p.repo / "b.yml", "b\n");
    p.read();
    // The first page's load is in flight when the page is replaced.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::open_file_diff(v, "a.yml", cx);
        collection_git::panel::close_project_diff(v);
        collection_git::panel::open_file_diff(v, "b.yml", cx);
    });
    std::vector<std::string> seen;
    // Ticking one step at a time exposes each state in between. Looking only at the end would miss
    // a load of `a.yml` that filled the page briefly before `b.yml` replaced it.
    while (p.ui.dispatcher->tick()) {
        auto const& page = p.state().project_diff;
        if (page && page->files)
            for (auto const& f : *page->files) seen.push_back(f.path);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "a.yml"), 0);
    ASSERT_TRUE(p.state().project_diff->files);
    EXPECT_EQ(p.state().project_diff->files->front().path, "b.yml");
    EXPECT_FALSE(p.state().project_diff->loading);

    // A staged reread of a closed page never lands before the next page's
    // own load.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::close_project_diff(v);
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    // All three calls share one callback, so the reread of staged hunks is still pending when its
    // page is closed and a new one opens.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::refresh_staged_hunks(v, cx);
        collection_git::panel::close_project_diff(v);
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    while (p.ui.dispatcher->tick()) {
        auto const& page = *p.state().project_diff;
        // Until the new page has its own files, hunks on it could only have come from the closed
        // page's reread.
        if (!page.files) {
            EXPECT_TRUE(page.staged_hunks.empty());
        }
    }
    // Dropping a late result must not leave either loading flag set on the page that took over.
    EXPECT_FALSE(p.state().project_diff->hunks_loading);
    EXPECT_FALSE(p.state().project_diff->loading);
}

TEST(GitPanelMends, AChangedConflictIsNotResolved) {
    RepoPanel p;
    // The markers are committed as ordinary text, so git itself reports no conflict here. The
    // extra `more` line written next gives the file a change to show.
    write_file(p.repo / "c.yml", "<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> theirs\n");
    commit_all(p.repo.path, "a file with markers");
    write_file(p.repo / "c.yml", "<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> theirs\nmore\n");
    p.read();
    p.with([](VelmorApp& v) {
        // The page shows the file as a conflicted one.
        v.git.status->entries = {GitStatusEntry{"c.yml", std::nullopt, 'U', 'U'}};
    });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    ASSERT_EQ(p.state().project_diff->files->at(0).conflicts.size(), 1u);
    auto edited = "<<<<<<< ours\nmine, edited\n=======\ntheirs\n>>>>>>> theirs\nmore\n";
    // The edit falls inside the block after the page has loaded it, so the block on disk no longer
    // equals the one the user is choosing for.
    write_file(p.repo / "c.yml", edited);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::resolve_conflict(v, 0, 0, ConflictChoice::Ours, cx);
    });
    EXPECT_EQ(p.notice(), "c.yml changed on disk; that conflict is no longer there.");
    EXPECT_EQ(read_file(p.repo / "c.yml"), edited);
    // The block as shown still resolves when only the lines around it moved.
    ConflictBlock shown = git_repo::parse_conflicts(edited)[0];
    // The extra first line moves the block down by one but leaves its text alone. Comparing the
    // block's content rather than its position lets it resolve, and the markers and the `theirs`
    // side go.
    write_file(p.repo / "c.yml", std::string("above\n") + edited);
    EXPECT_EQ(git_repo::resolve_conflict_in_file(p.repo.path, "c.yml", 0, ConflictChoice::Ours, &shown), 0u);
    EXPECT_EQ(read_file(p.repo / "c.yml"), "above\nmine, edited\nmore\n");
}

TEST(GitPanelMends, ARenumberedStashIsLeftAlone) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "first stash\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "first"});
    write_file(p.repo / "a.yml", "second stash\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "second"});
    p.read();
    ASSERT_EQ(p.state().stashes.size(), 2u);
    ASSERT_EQ(p.state().stashes[1].message, "first");
    // Another stash comes in after the list was shown: "first" is now stash 2.
    write_file(p.repo / "a.yml", "third stash\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "third"});
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The panel's row 1 is still `first`, but in the repository stash 1 is now `second`. Going
        // by the number alone would restore the wrong changes.
        collection_git::panel::run_git_operation(v, kRestoringStash, 1, true, cx);
    });
    EXPECT_EQ(p.notice(), "The stash list changed; try again.");
    // The key comes from the panel's outdated row and goes with the confirmation, so the drop can
    // tell that stash 1 is no longer the one the user was asked about.
    auto key = git_repo::stash_row_key(p.state().stashes[1]);
    p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::open_git_confirmation(v, "Drop?", "m", "Drop",
                                                     confirm_action::DropStash{1, key});
        collection_git::panel::confirm_git_action(v, cx);
    });
    EXPECT_EQ(p.notice(), "The stash list changed; try again.");
    // Neither refused operation may have removed an entry, so all three stashes are still listed,
    // newest first.
    EXPECT_EQ(git(p.repo.path, {"stash", "list", "--format=%gs"}),
              "On main: third\nOn main: second\nOn main: first\n");
    // Once read again, the same stash is popped under its new number.
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::run_git_operation(v, kRestoringStash, 2, true, cx);
    });
    EXPECT_EQ(p.notice(), "Restored stash");
    EXPECT_EQ(read_file(p.repo / "a.yml"), "first stash\n");
}

TEST(GitPanelMends, AFailedCommitGivesTheMessageBack) {
    RepoPanel p;
    write_file(p.repo / ".git/hooks/pre-commit", "#!/bin/sh\necho 'hook says no' >&2\nexit 1\n");
    // Git skips a hook that is not executable, and the commit would then succeed.
    std::filesystem::permissions(p.repo / ".git/hooks/pre-commit", std::filesystem::perms::owner_all);
    write_file(p.repo / "a.yml", "changed\n");
    p.read();
    p.with([](VelmorApp& v) {
        // The surrounding spaces matter: the message has to come back exactly as typed, not in a
        // trimmed form.
        v.git.message = "  keep me  ";
        v.git.amend = true;
    });
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::git_commit(v, cx);
        // These checks run before the commit finishes. The box is cleared at the start, which is
        // why a failure has to put the message and the amend flag back.
        EXPECT_EQ(v.git.message, "");
        EXPECT_FALSE(v.git.amend);
    });
    p.settle();
    EXPECT_TRUE(p.state().notice.is_error);
    EXPECT_NE(p.notice().find("hook says no"), std::string::npos);
    EXPECT_EQ(p.state().message, "  keep me  ");
    EXPECT_TRUE(p.state().amend);
    // What the user typed meanwhile wins.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The message restored above is still in the box, so this commit has text to send and
        // fails on the same hook. The box is filled again before that failure arrives.
        v.git.amend = false;
        collection_git::panel::git_commit(v, cx);
        v.git.message = "typed meanwhile";
    });
    p.settle();
    EXPECT_EQ(p.state().message, "typed meanwhile");
}

TEST(GitPanelMends, StaleKeysAndClosedPagesChangeNothing) {
    RepoPanel p;
    p.read();
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // No page, confirmation or prompt is open, and `missing.yml` is not in the status. Each
        // call has to return without opening a page or starting an operation, also for an empty
        // list of paths.
        collection_git::panel::toggle_diff_file_collapsed(v, "a.yml");
        collection_git::panel::toggle_all_diff_files(v);
        collection_git::panel::set_project_diff_scope(v, DiffScope::Staged, cx);
        collection_git::panel::load_project_diff(v, std::nullopt, cx);
        collection_git::panel::refresh_staged_hunks(v, cx);
        collection_git::panel::toggle_entry_staged(v, "missing.yml", cx);
        collection_git::panel::open_changed_item(v, "missing.yml");
        collection_git::panel::stage_paths(v, {}, true, cx);
        collection_git::panel::confirm_git_action(v, cx);
        collection_git::panel::submit_git_prompt(v);
        EXPECT_FALSE(v.git.project_diff);
        EXPECT_FALSE(v.git.busy_label);
    });
    p.settle();
    p.read();
    // The panel can still read the repository afterwards, so none of these calls left it stuck.
    EXPECT_TRUE(p.state().status);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
