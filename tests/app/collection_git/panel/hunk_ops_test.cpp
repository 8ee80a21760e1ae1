/*
 * Checks staging, unstaging, restoring and conflict resolving of single hunks from the project
 * diff page against a real repository. A stage request changes the page's state at once and starts
 * a git job; the job's end either keeps that state or puts the old one back and reloads. The cases
 * therefore look at three moments: inside the call, after the job, and after a reread, and then
 * ask git or the disk what really happened. Hunks are addressed by file index and hunk index
 * within the loaded diff, so an index is good only until the next reload.
 */
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// Line i reads "changed i" if i is in the list and "line i" if not. An empty list gives the
// committed text, and the same function gives the text expected after a restore.
std::string numbered(std::vector<int> changed) {
    std::string text;
    for (int i = 1; i <= 20; ++i) {
        bool c = std::find(changed.begin(), changed.end(), i) != changed.end();
        text += (c ? "changed " : "line ") + std::to_string(i) + "\n";
    }
    return text;
}

// "a.yml" of twenty lines with lines 2 and 18 changed: two hunks, the page
// open on the whole working tree.
struct TwoHunks : RepoPanel {
    // The plain text must be committed before the changed one is written, or there would be
    // nothing to diff against. Fifteen unchanged lines lie between 2 and 18, far more than git's
    // usual context, so the changes stay two hunks.
    TwoHunks() {
        write_file(repo / "a.yml", numbered({}));
        commit_all(repo.path, "twenty lines");
        write_file(repo / "a.yml", numbered({2, 18}));
        read();
        run([](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::show_project_diff(v, std::nullopt, cx);
        });
    }
    // Needs the page to be open, as the optional is not checked here.
    ProjectDiffState const& page() { return *state().project_diff; }
    // Without context lines, a line's text does not turn up merely for standing near a staged one.
    std::string staged() { return git(repo.path, {"diff", "--cached", "--unified=0"}); }
};

TEST(HunkOps, StageShowsAtOnceAndKeepsOnSuccess) {
    TwoHunks p;
    ASSERT_TRUE(p.page().files);
    ASSERT_EQ(p.page().files->at(0).hunks.size(), 2u);
    EXPECT_TRUE(collection_git::panel::can_stage_hunk(p.get(), 0));
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // These checks run inside the same call, before the job has had a turn, so they see the
        // state that is shown ahead of git's answer. The selection has not moved yet, although the
        // true argument asks for it.
        collection_git::panel::stage_hunk(v, 0, 0, true, cx);
        EXPECT_EQ(v.git.busy_label, "Staging hunk");
        EXPECT_EQ(v.git.project_diff->hunk_stage_state(0, 0), HunkStageState::Staged);
        EXPECT_EQ(v.git.project_diff->selected_hunk, (HunkPosition{0, 0}));
    });
    p.settle();
    EXPECT_EQ(p.notice(), "Staged hunk");
    EXPECT_FALSE(p.state().busy_label);
    // The index must hold the first hunk and nothing of the second.
    EXPECT_NE(p.staged().find("+changed 2"), std::string::npos);
    EXPECT_EQ(p.staged().find("changed 18"), std::string::npos);
    // Moved on to the next hunk; the reread confirms the staged state.
    EXPECT_EQ(p.page().selected_hunk, (HunkPosition{0, 1}));
    p.read();
    EXPECT_EQ(p.page().hunk_stage_state(0, 0), HunkStageState::Staged);
    EXPECT_EQ(p.page().hunk_stage_state(0, 1), HunkStageState::Unstaged);

    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::unstage_hunk(v, 0, 0, false, cx);
    });
    EXPECT_EQ(p.notice(), "Unstaged hunk");
    EXPECT_TRUE(p.staged().empty());
}

TEST(HunkOps, FailurePutsTheStateBack) {
    TwoHunks p;
    // The index moves on behind the page's back: the hunk no longer applies.
    git(p.repo.path, {"add", "a.yml"});
    // The page was not reread after the add, so it still takes both hunks for unstaged and offers
    // a patch the index already contains.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_hunk(v, 0, 0, false, cx);
        EXPECT_EQ(v.git.project_diff->hunk_stage_state(0, 0), HunkStageState::Staged);
    });
    // The job, then its end: the optimistic state is gone before any reread.
    for (int i = 0; i < 3; ++i) p.ui.dispatcher->tick();
    // Settling here would also run the reload and hide the rollback. The few ticks stop in
    // between: the old state is back while the page is still loading.
    EXPECT_FALSE(p.state().busy_label);
    EXPECT_TRUE(p.state().notice.is_error);
    EXPECT_EQ(p.page().hunk_stage_state(0, 0), HunkStageState::Unstaged);
    EXPECT_TRUE(p.page().loading);
    // The reload then shows what git really has.
    p.settle();
    p.read();
    // Staged after all, because the add at the start put the whole file in the index.
    EXPECT_EQ(p.page().hunk_stage_state(0, 0), HunkStageState::Staged);
}

TEST(HunkOps, RestoreAsksUnlessTheSettingIsOff) {
    TwoHunks p;
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::confirm_restore_hunk(v, 0, 1, false, cx);
    });
    ASSERT_TRUE(p.state().pending_confirmation);
    EXPECT_EQ(p.state().pending_confirmation->title, "Restore this hunk in a.yml?");
    EXPECT_EQ(p.state().pending_confirmation->message,
              "The lines of this hunk go back to the way they were. This cannot be undone.");
    EXPECT_EQ(p.state().pending_confirmation->confirm_label, "Restore");
    // Asking again replaces the waiting confirmation. The true argument, restore and go on, shows
    // only in the button's label.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::confirm_restore_hunk(v, 0, 1, true, cx);
    });
    EXPECT_EQ(p.state().pending_confirmation->confirm_label, "Restore & Next");
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });

    p.with([](VelmorApp& v) { v.settings.git_confirm_discard = false; });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::confirm_restore_hunk(v, 0, 1, false, cx);
    });
    EXPECT_FALSE(p.state().pending_confirmation);
    EXPECT_EQ(p.notice(), "Restored hunk");
    EXPECT_EQ(read_file(p.repo / "a.yml"), numbered({2}));
    p.read();
    ASSERT_TRUE(p.page().files);
    EXPECT_EQ(p.page().files->at(0).hunks.size(), 1u);
}

TEST(HunkOps, GateAndOutOfRange) {
    TwoHunks p;
    write_file(p.repo / "new.yml", "new\n");
    // One file for each way of being new: listed in the index without content, added with content,
    // and not known to git. Only a.yml, changed since its commit, allows staging by hunk.
    git(p.repo.path, {"add", "-N", "new.yml"});
    write_file(p.repo / "added.yml", "added\n");
    git(p.repo.path, {"add", "added.yml"});
    write_file(p.repo / "untracked.yml", "u\n");
    p.read();
    auto const& files = *p.page().files;
    std::map<std::string, bool> gate;
    for (std::size_t f = 0; f < files.size(); ++f)
        gate[files[f].path] = collection_git::panel::can_stage_hunk(p.get(), f);
    // Comparing a map by path leaves the order of files out of it, while a missing or extra file
    // would still fail.
    EXPECT_EQ(gate,
              (std::map<std::string, bool>{
                  {"a.yml", true}, {"added.yml", false}, {"new.yml", false}, {"untracked.yml", false}}));
    EXPECT_FALSE(collection_git::panel::can_stage_hunk(p.get(), 99));
    // Indices past the loaded files change nothing.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // File 0 exists but has only two hunks; file 42 does not exist. Neither may start a job or
        // leave a question open.
        collection_git::panel::stage_hunk(v, 0, 7, false, cx);
        collection_git::panel::stage_hunk(v, 42, 0, false, cx);
        collection_git::panel::confirm_restore_hunk(v, 42, 0, false, cx);
        collection_git::panel::resolve_conflict(v, 42, 0, ConflictChoice::Ours, cx);
        EXPECT_FALSE(v.git.busy_label);
        EXPECT_FALSE(v.git.pending_confirmation);
    });
    // a.yml has nothing staged, so index 0 names another file in this scope. What is listed here
    // is already in the index, hence no staging and a state of Staged.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::set_project_diff_scope(v, DiffScope::Staged, cx);
    });
    EXPECT_FALSE(collection_git::panel::can_stage_hunk(p.get(), 0));
    EXPECT_EQ(p.page().hunk_stage_state(0, 0), HunkStageState::Staged);
}

TEST(HunkOps, ResolveTexts) {
    RepoPanel p;
    // The three texts differ only in the block lines. Six equal lines after each block keep git
    // from joining neighbouring conflicts into one.
    std::string base = "top\n", ours = "top\n", theirs = "top\n";
    for (int b = 0; b < 3; ++b) {
        base += "block " + std::to_string(b) + "\nsep " + std::to_string(b) + "\n1\n2\n3\n4\n5\n";
        ours += "ours " + std::to_string(b) + "\nsep " + std::to_string(b) + "\n1\n2\n3\n4\n5\n";
        theirs += "theirs " + std::to_string(b) + "\nsep " + std::to_string(b) + "\n1\n2\n3\n4\n5\n";
    }
    write_file(p.repo / "c.yml", base);
    commit_all(p.repo.path, "base");
    git(p.repo.path, {"checkout", "-q", "-b", "other"});
    write_file(p.repo / "c.yml", theirs);
    commit_all(p.repo.path, "theirs");
    git(p.repo.path, {"checkout", "-q", "main"});
    write_file(p.repo / "c.yml", ours);
    commit_all(p.repo.path, "ours");
    // A failing merge is what this needs: the nonzero code says git stopped at the conflicts and
    // left them in the file.
    EXPECT_NE(git_raw(p.repo.path, {"merge", "-q", "other"}).code, 0);
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    // Looks the list up anew each time, since every reread may replace it.
    auto conflicts = [&] { return p.state().project_diff->files->at(0).conflicts.size(); };
    ASSERT_EQ(conflicts(), 3u);
    std::vector<std::string> notices;
    for (int i = 0; i < 3; ++i) {
        p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
            // Index 0 each time: once a conflict is resolved and the file reread, the next one
            // moves to the front, so the count left goes 2, 1, 0.
            collection_git::panel::resolve_conflict(v, 0, 0, ConflictChoice::Theirs, cx);
        });
        notices.push_back(p.notice());
        p.read();
    }
    EXPECT_EQ(notices,
              (std::vector<std::string>{
                  "Conflict resolved; 2 left in this file.", "Conflict resolved; 1 left in this file.",
                  "All conflicts in c.yml are resolved. Stage it to mark it resolved."}));
    // Taking their side in all three blocks must give exactly their file, with no marker lines
    // left.
    EXPECT_EQ(read_file(p.repo / "c.yml"), theirs);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
