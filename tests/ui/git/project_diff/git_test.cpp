// The page's buttons on real repositories.
#include <gtest/gtest.h>

#include "app/collection_git/conflicts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "diff_support.h"
#include "ui/git/project_diff/hunk_stage_button.h"

namespace ui::git::project_diff::testing {
namespace git_panel = app::collection_git::panel;

namespace {

// Starts from one commit of a.txt with twenty unmarked lines, linked as "c1". A test then edits
// the file or the repository and calls open_diff, so that the page is loaded from those edits.
struct RepoView : DiffView {
    TempDir repo;
    RepoView() {
        init_local_repo(repo.path);
        write_file(repo / "a.txt", numbered(""));
        commit_all(repo.path, "first");
        link("c1", repo.path);
        read();
    }
    static std::string numbered(std::string const& mark) {
        std::string s;
        for (int i = 1; i <= 20; ++i)
            s += "line " + std::to_string(i) + ((i == 2 || i == 18) ? mark : "") + "\n";
        return s;
    }
    // Reads the repository first, so edits made since the constructor are known when the page
    // opens, and settles so that the files are loaded on return. It returns void because
    // ASSERT_TRUE leaves the function it stands in.
    void open_diff() {
        read();
        run([](::app::VelmorApp& v, Context<::app::VelmorApp>& cx) {
            git_panel::open_project_diff(v, cg::ProjectDiffRequest{}, std::nullopt, cx);
        });
        settle();
        ASSERT_TRUE(state().project_diff);
        ASSERT_TRUE(state().project_diff->files);
    }
    // The index compared with HEAD: an empty string means that nothing is staged.
    std::string cached() { return git(repo.path, {"diff", "--cached"}); }
    // Presses the element in a fresh frame, then lets the job finish.
    void press(pui::TestWindow& w, pui::ElementId const& id) {
        draw(w);
        ASSERT_TRUE(w.click_on(id)) << id.text();
        settle();
        read();
    }
};

TEST(ProjectDiffViewGit, HunkStageAndUnstageChangeTheIndexByThatHunk) {
    RepoView f;
    // Both marked lines change, which gives the page two hunks to tell apart.
    write_file(f.repo / "a.txt", RepoView::numbered(" changed"));
    f.open_diff();
    ASSERT_EQ(f.state().project_diff->files->at(0).hunks.size(), 2u);
    // Set by hand so that the check after the press can tell that staging hunk 0 left the
    // selection where it was.
    f.with([](app::VelmorApp& v) { v.git.project_diff->selected_hunk = cg::HunkPosition{0, 0}; });
    auto w = f.window({1040, 900});
    f.press(w, pui::ElementId("stage", hunk_id_number(0, 0)));
    auto staged = f.cached();
    EXPECT_NE(staged.find("+line 2 changed"), std::string::npos);
    EXPECT_EQ(staged.find("line 18 changed"), std::string::npos);
    EXPECT_EQ(f.state().project_diff->selected_hunk, (cg::HunkPosition{0, 0}));

    // The staged state is refreshed and settled before the next press, which looks for an
    // "unstage" button under the same hunk number.
    f.with([](app::VelmorApp& v, Context<app::VelmorApp>& cx) { git_panel::refresh_staged_hunks(v, cx); });
    f.settle();
    f.press(w, pui::ElementId("unstage", hunk_id_number(0, 0)));
    EXPECT_EQ(f.cached(), "");
}

TEST(ProjectDiffViewGit, RestoreAsksThenPutsTheLinesBack) {
    RepoView f;
    write_file(f.repo / "a.txt", RepoView::numbered(" changed"));
    f.open_diff();
    f.with([](app::VelmorApp& v) { v.git.project_diff->selected_hunk = cg::HunkPosition{0, 1}; });
    auto w = f.window({1040, 900});
    f.press(w, pui::ElementId("restore", hunk_id_number(0, 1)));
    ASSERT_TRUE(f.state().pending_confirmation);
    EXPECT_NE(read_file(f.repo / "a.txt").find("line 18 changed"), std::string::npos);  // nothing yet
    f.run([](::app::VelmorApp& v, Context<::app::VelmorApp>& cx) { git_panel::confirm_git_action(v, cx); });
    auto text = read_file(f.repo / "a.txt");
    EXPECT_EQ(text.find("line 18 changed"), std::string::npos);
    EXPECT_NE(text.find("line 2 changed"), std::string::npos);
}

// A merge of "feature" into main that conflicts on a.txt.
void make_conflict(RepoView& f, std::string const& eol) {
    // The middle line is the one both branches change from this common base; "top" and "end" stay
    // equal and frame the conflict. `eol` ends every line, so the same steps give an LF or a CRLF
    // file.
    write_file(f.repo / "a.txt", "top" + eol + "base" + eol + "end" + eol);
    commit_all(f.repo.path, "base");
    git(f.repo.path, {"checkout", "-q", "-b", "feature"});
    write_file(f.repo / "a.txt", "top" + eol + "theirs" + eol + "end" + eol);
    commit_all(f.repo.path, "theirs");
    // Going back to main before the last commit makes "ours" the HEAD side of the merge and
    // "theirs" the side of feature.
    git(f.repo.path, {"checkout", "-q", "main"});
    write_file(f.repo / "a.txt", "top" + eol + "ours" + eol + "end" + eol);
    commit_all(f.repo.path, "ours");
    // A merge that stops on a conflict exits with a nonzero code, so the code is read through
    // git_raw and expected not to be 0.
    EXPECT_NE(git_raw(f.repo.path, {"merge", "-q", "feature"}).code, 0);
}

TEST(ProjectDiffViewGit, ConflictButtonsWriteTheChosenSides) {
    struct Case {
        std::string button;
        std::string eol;
        std::string expected;
    };
    // "Both" keeps ours before theirs. The CRLF rows check that the lines written back keep the
    // file's own line ends and that no marker line stays behind.
    for (auto const& c : {Case{"git-conflict-ours-0-0", "\n", "top\nours\nend\n"},
                          Case{"git-conflict-theirs-0-0", "\n", "top\ntheirs\nend\n"},
                          Case{"git-conflict-both-0-0", "\n", "top\nours\ntheirs\nend\n"},
                          Case{"git-conflict-both-0-0", "\r\n", "top\r\nours\r\ntheirs\r\nend\r\n"},
                          Case{"git-conflict-theirs-0-0", "\r\n", "top\r\ntheirs\r\nend\r\n"}}) {
        SCOPED_TRACE(c.button + (c.eol == "\n" ? " LF" : " CRLF"));
        RepoView f;
        make_conflict(f, c.eol);
        f.open_diff();
        ASSERT_FALSE(f.state().project_diff->files->empty());
        ASSERT_EQ(f.state().project_diff->files->at(0).conflicts.size(), 1u);
        auto w = f.window({1040, 900});
        draw(w);
        // HEAD is the name git writes on the opening marker of the current branch's side.
        EXPECT_TRUE(has_text(w.scene(), "Use HEAD"));
        f.press(w, c.button);
        EXPECT_EQ(read_file(f.repo / "a.txt"), c.expected);
    }
}

// Two refusals with different causes: first a busy label, then a block on disk that differs from
// the loaded one. Each must leave the edited file as it is.
TEST(ProjectDiffViewGit, AConflictEditedAfterTheLoadIsNotOverwritten) {
    RepoView f;
    make_conflict(f, "\n");
    f.open_diff();
    // The markers are the same and only the line of ours differs, so the file still has a
    // conflict, but not the one the page loaded.
    std::string edited = "top\n<<<<<<< HEAD\nours, edited\n=======\ntheirs\n>>>>>>> feature\nend\n";
    write_file(f.repo / "a.txt", edited);
    auto w = f.window({1040, 900});
    // A busy label refuses the press; nothing is written.
    f.with([](app::VelmorApp& v) { v.git.busy_label = cg::kStagingHunk; });
    f.press(w, "git-conflict-both-0-0");
    EXPECT_EQ(read_file(f.repo / "a.txt"), edited);
    f.with([](app::VelmorApp& v) { v.git.busy_label.reset(); });
    // With the label gone the press gets as far as comparing the block with the disk. It finds a
    // difference, writes nothing and gives the notice.
    f.press(w, "git-conflict-ours-0-0");
    EXPECT_EQ(read_file(f.repo / "a.txt"), edited);
    EXPECT_EQ(f.notice(), "a.txt changed on disk; that conflict is no longer there.");
    // After the refusal the page loads the file again; the block it now holds has the edited line.
    f.settle();
    ASSERT_TRUE(f.state().project_diff->files);
    auto const& block = f.state().project_diff->files->at(0).conflicts.at(0);
    EXPECT_EQ(block.ours_lines, std::vector<std::string>{"ours, edited"});
    // Now that the page shows what is on disk, the press resolves it.
    f.press(w, "git-conflict-ours-0-0");
    EXPECT_EQ(read_file(f.repo / "a.txt"), "top\nours, edited\nend\n");
}

// A press while another resolve runs is refused and leaves nothing behind:
// once that job ends, the same button resolves its block.
TEST(ProjectDiffViewGit, UseBothWorksOnceTheRunningOperationEnds) {
    RepoView f;
    std::string gap;
    // Eight lines equal on both sides separate the two changed lines, so the merge leaves two
    // conflict blocks instead of one.
    for (int i = 1; i <= 8; ++i) gap += "middle " + std::to_string(i) + "\n";
    auto text = [&](std::string const& side) { return "top\n" + side + " 1\n" + gap + side + " 2\nend\n"; };
    write_file(f.repo / "a.txt", text("base"));
    commit_all(f.repo.path, "base");
    git(f.repo.path, {"checkout", "-q", "-b", "feature"});
    write_file(f.repo / "a.txt", text("theirs"));
    commit_all(f.repo.path, "theirs");
    git(f.repo.path, {"checkout", "-q", "main"});
    write_file(f.repo / "a.txt", text("ours"));
    commit_all(f.repo.path, "ours");
    ASSERT_NE(git_raw(f.repo.path, {"merge", "-q", "feature"}).code, 0);
    f.open_diff();
    ASSERT_EQ(f.state().project_diff->files->at(0).conflicts.size(), 2u);
    auto w = f.window({1040, 900});

    // Both presses land before the first job has run (the harness's own
    // clicks would let it finish in between).
    draw(w);
    // Both points are taken from the same frame, before any press, because no frame is drawn
    // between the two presses.
    auto ours = w.center(pui::ElementId("git-conflict-ours-0-0"));
    auto both = w.center(pui::ElementId("git-conflict-both-0-1"));
    ASSERT_TRUE(ours && both);
    // Sends the mouse events straight to the window, without settling, so the job started by a
    // press is still waiting when the next press arrives.
    auto press_now = [&](pui::Point at) {
        w.window().dispatch_mouse_down({pui::MouseButton::Left, at, {}, 1});
        w.window().dispatch_mouse_up({pui::MouseButton::Left, at, {}, 1});
    };
    press_now(*ours);
    // The first press sets the label at once, before its job has run; that label is what makes the
    // second press be refused.
    ASSERT_TRUE(f.state().busy_label);
    press_now(*both);
    f.settle();
    f.read();
    EXPECT_FALSE(f.state().busy_label);
    // Only the first press wrote: block 1 still holds its markers.
    auto const after_first = read_file(f.repo / "a.txt");
    EXPECT_TRUE(after_first.starts_with("top\nours 1\nmiddle 1\n")) << after_first;
    EXPECT_NE(after_first.find("<<<<<<<"), std::string::npos);
    EXPECT_EQ(after_first.find("ours 2\ntheirs 2"), std::string::npos);
    ASSERT_TRUE(f.state().project_diff->files);
    ASSERT_EQ(f.state().project_diff->files->at(0).conflicts.size(), 1u);

    // With block 0 resolved and the page loaded again, the remaining block has moved from index 1
    // to index 0, and so has its button's id.
    f.press(w, "git-conflict-both-0-0");
    EXPECT_EQ(read_file(f.repo / "a.txt"), "top\nours 1\n" + gap + "ours 2\ntheirs 2\nend\n");
}

// The steps build on each other: apply keeps the page and the stash, drop is asked about and
// cancelled so that the stash is still there, and pop then uses it up and closes the page.
TEST(ProjectDiffViewGit, StashBarAppliesDropsAndPops) {
    RepoView f;
    write_file(f.repo / "a.txt", RepoView::numbered(" stashed"));
    // Stashing puts the committed text back, so a "stashed" line found later must have come from
    // the page's button.
    git(f.repo.path, {"stash", "-q"});
    f.read();
    f.run([](::app::VelmorApp& v, Context<::app::VelmorApp>& cx) { git_panel::open_stash_diff(v, 0, cx); });
    f.settle();
    // Checks that an index is set, not that it is nonzero: 0 is the newest stash.
    ASSERT_TRUE(f.state().project_diff && f.state().project_diff->stash_index);
    auto w = f.window();
    f.press(w, "git-stash-page-apply");
    EXPECT_NE(read_file(f.repo / "a.txt").find("line 2 stashed"), std::string::npos);
    EXPECT_TRUE(f.state().project_diff);
    f.press(w, "git-stash-page-drop");
    ASSERT_TRUE(f.state().pending_confirmation);
    EXPECT_EQ(f.state().pending_confirmation->title, "Drop this stash?");
    f.with([](app::VelmorApp& v) { git_panel::cancel_git_confirmation(v); });
    // Apply left its change in a.txt. Putting the committed text back gives pop a clean file to
    // work on, and proves that the line found afterwards is pop's.
    git(f.repo.path, {"checkout", "-q", "--", "a.txt"});
    f.press(w, "git-stash-page-pop");
    EXPECT_FALSE(f.state().project_diff);
    EXPECT_NE(read_file(f.repo / "a.txt").find("line 2 stashed"), std::string::npos);
    // An empty list shows that pop also removed the stash, which apply had kept.
    EXPECT_EQ(git(f.repo.path, {"stash", "list"}), "");
}

}  // namespace
}  // namespace ui::git::project_diff::testing
