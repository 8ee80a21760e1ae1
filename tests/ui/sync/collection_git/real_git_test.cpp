// The panel's views over real repositories: presses run real git.
#include "app/collection_git/panel/panel_support.h"
#include "ui/chrome/chrome_support.h"
#include "ui/sync/collection_git/changes_header.h"
#include "ui/sync/collection_git/commit_editor.h"
#include "ui/sync/collection_git/panel_root.h"

namespace ui::sync::collection_git {
namespace {

namespace pui = platform::ui;
using namespace app::collection_git::panel_testing;
// The test step, not the views' namespace.
using app::collection_git::testing::git;

// Joins a panel model over a real repository with a window that draws one view of it. The window's
// callback holds a pointer to this object, so it must outlive the window. Git commands run by the
// test itself reach the model once read() is called.
struct Views : RemotePanel {
    chrome::testing::RecordingSlots slots;
    pui::TestWindow window(std::function<pui::AnyElement(chrome::ViewContext const&)> view) {
        return ui.open_window({420, 700}, [this, view](pui::Window& w, pui::App& a) {
            return chrome::with_view_context(a.read(app), app.downgrade(), w, a, slots, view);
        });
    }
    // Draws before it looks, so it sees the current model and also leaves a fresh layout for the
    // click that follows.
    bool shows(pui::TestWindow& w, std::string_view text) {
        w.draw();
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == text) return true;
        return false;
    }
};

TEST(GitPanelViewRealGit, StageAllStagesEveryPathThenReadsUnstageAll) {
    Views p;
    write_file(p.repo / "a.yml", "two\n");
    write_file(p.repo / "new.yml", "n\n");
    git(p.repo.path, {"mv", "a.yml", "b.yml"});
    // The rename was staged by git mv, and the reset empties the index again. What remains is
    // a.yml as deleted and b.yml as untracked, next to the untracked new.yml and, below, a file in
    // a new folder. Staging everything must therefore cover deletions, new files and folders.
    git(p.repo.path, {"reset", "-q"});
    write_file(p.repo / "dir/deep.yml", "d\n");
    p.read();
    auto w = p.window(
        [](chrome::ViewContext const& cx) { return render_changes_header(cx, product_git_panel_views()); });
    ASSERT_TRUE(p.shows(w, "Stage All"));
    w.click_on("git-stage-all");
    // The click starts git in the background. Settling lets it finish, and the read then brings
    // its result into the model.
    p.settle();
    p.read();
    // Renames are turned off so that the deletion and the new file are listed separately when a
    // check fails.
    auto const cached = git(p.repo.path, {"diff", "--cached", "--name-status", "--no-renames"});
    EXPECT_EQ(git(p.repo.path, {"status", "--porcelain"}).find("??"), std::string::npos) << cached;
    EXPECT_EQ(git(p.repo.path, {"diff", "--name-only"}), "");
    for (auto const& e : p.state().status->entries) EXPECT_EQ(e.worktree_status, ' ') << e.path;
    EXPECT_TRUE(p.shows(w, "Unstage All"));
    // The same button now does the reverse, and the empty cached diff below shows that the index
    // matches HEAD again.
    w.click_on("git-stage-all");
    p.settle();
    p.read();
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "");
    EXPECT_TRUE(p.shows(w, "Stage All"));
}

TEST(GitPanelViewRealGit, CommitButtonCommitsWithSignoff) {
    Views p;
    write_file(p.repo / "a.yml", "changed\n");
    git(p.repo.path, {"add", "a.yml"});
    p.read();
    p.with([](app::VelmorApp& v) { v.git.message = "Change a"; });
    auto w = p.window([](chrome::ViewContext const& cx) {
        return pui::div().size_full().flex_col().justify_end().child(render_commit_editor(cx)).into_any();
    });
    w.draw();
    auto const chevron = *w.center("git-commit-menu");
    w.click(chevron);
    // The menu opened by the click is laid out in this draw; without it there would be no sign-off
    // entry to click.
    w.draw();
    ASSERT_TRUE(w.click_on("git-commit-signoff-inner"));
    ASSERT_TRUE(p.state().signoff);
    EXPECT_TRUE(p.shows(w, "Commit"));
    ASSERT_TRUE(w.click_on("git-commit"));
    p.settle();
    // The %B format prints the whole message, so the trailer is seen along with the subject.
    auto const body = git(p.repo.path, {"log", "-1", "--format=%B"});
    EXPECT_NE(body.find("Change a"), std::string::npos) << body;
    EXPECT_NE(body.find("Signed-off-by: Local Tester <local@example.com>"), std::string::npos) << body;
    EXPECT_EQ(git(p.repo.path, {"status", "--porcelain"}), "");
}

TEST(GitPanelViewRealGit, CoauthorsFromAThreeAuthorLog) {
    Views p;
    for (auto const* who : {"Ann Example <ann@example.com>", "Bob Example <bob@example.com>"}) {
        // The name is written into the file so that each round has a change to commit. The
        // --author option sets the author alone, and the committer stays the local user.
        write_file(p.repo / "a.yml", std::string(who) + "\n");
        git(p.repo.path, {"commit", "-q", "-am", "by someone", "--author", who});
    }
    write_file(p.repo / "a.yml", "mine\n");  // the user's own change, left out
    git(p.repo.path, {"commit", "-q", "-am", "mine"});
    p.read();
    auto w = p.window([](chrome::ViewContext const& cx) {
        return pui::div().size_full().flex_col().justify_end().child(render_commit_editor(cx)).into_any();
    });
    w.draw();
    ASSERT_TRUE(w.click_on("git-coauthor"));
    p.settle();
    ASSERT_TRUE(p.state().coauthor_picker);
    // The newest author comes first, so the one who committed second leads the list.
    EXPECT_EQ(*p.state().coauthor_picker,
              (std::vector<app::collection_git::CommitAuthor>{{"Bob Example", "bob@example.com"},
                                                              {"Ann Example", "ann@example.com"}}));
    EXPECT_TRUE(p.shows(w, "Bob Example <bob@example.com>"));
    // Row 1 is the second entry of that list, the older author. Choosing it closes the picker and
    // puts the trailer into the message.
    ASSERT_TRUE(w.click_on("git-coauthor-1"));
    EXPECT_FALSE(p.state().coauthor_picker);
    EXPECT_NE(p.state().message.find("Co-authored-by: Ann Example <ann@example.com>"), std::string::npos);
    w.draw();
    // The button now says the trailer is there; a second open reads again.
    ASSERT_TRUE(w.click_on("git-coauthor"));
    p.settle();
    EXPECT_TRUE(p.shows(w, "Ann Example <ann@example.com>"));
}

// The previous commit's card shows the commit HEAD is now, also after an
// amend or a new commit that kept the subject.
TEST(GitPanelViewRealGit, ThePreviousCommitsCardFollowsHeadUnderTheSameSubject) {
    Views p;
    auto head = [&] {
        auto sha = git(p.repo.path, {"rev-parse", "HEAD"});
        // Seven characters match the short hash on the card and also drop the newline at the end
        // of git's output.
        return sha.substr(0, 7);
    };
    auto w = p.window([](chrome::ViewContext const& cx) { return render_git_panel(cx); });
    // The card shown when the pointer rests on the bar, once its read has
    // answered.
    auto card_shows = [&](std::string const& short_sha) {
        // Moving away first ends any hover left from an earlier call, so the card is opened anew
        // and not merely kept.
        w.mouse_move({1, 1});
        w.draw();
        auto const bar = w.bounds("git-previous-commit");
        if (!bar) return false;
        w.mouse_move(bar->center());
        // The tooltip waits for its delay, so the clock is moved by that much. The draw after it
        // brings up the card, settling lets the read finish, and shows() draws once more with the
        // answer.
        p.advance(pui::kTooltipDelay);
        w.draw();
        p.settle();
        return p.shows(w, short_sha);
    };
    write_file(p.repo / "a.yml", "two\n");
    git(p.repo.path, {"commit", "-qam", "Same subject"});
    p.read();
    auto const first = head();
    ASSERT_TRUE(card_shows(first));

    write_file(p.repo / "a.yml", "three\n");
    // Keeps the subject but changes the content, so the hash is a new one. A card remembered by
    // its subject would still show the first commit here.
    git(p.repo.path, {"commit", "-qa", "--amend", "--no-edit"});
    p.read();
    auto const amended = head();
    // If both hashes were equal, the two checks below could not tell an old card from a new one.
    ASSERT_NE(amended, first);
    EXPECT_TRUE(card_shows(amended));
    EXPECT_FALSE(p.shows(w, first));

    // This time the commit is added on top instead of replacing the last one, again under the same
    // subject.
    write_file(p.repo / "a.yml", "four\n");
    git(p.repo.path, {"commit", "-qam", "Same subject"});
    p.read();
    EXPECT_TRUE(card_shows(head()));
}

}  // namespace
}  // namespace ui::sync::collection_git
