// The picker's presses against a real repository that changed after the
// frame was drawn: a deleted branch or a pushed stash leaves the press
// without effect (or fails with a notice), and a branch named like an
// option never reaches git.
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"
#include "platform/ui/harness.h"
#include "ui/chrome/view_context.h"
#include "ui/git/picker.h"

namespace app::collection_git::panel_testing {
namespace {

namespace pui = platform::ui;

// Renders the picker alone, and only while it is open, into a real window, so a test can take a
// button's position from one frame and press there after the repository has changed.
struct PickerWindow : RepoPanel {
    ui::chrome::EmptySlots slots;
    pui::TestWindow w = ui.open_window({1040, 720}, [this](pui::Window& win, pui::App& a) {
        return ui::chrome::with_view_context(a.read(app), app.downgrade(), win, a, slots,
                                             [](ui::chrome::ViewContext const& cx) {
                                                 auto root = pui::div().size_full().relative_position();
                                                 if (cx.app.git.picker_open)
                                                     root.child(ui::git::render_git_picker(cx));
                                                 return std::move(root).into_any();
                                             });
    });
    void open_picker(GitPickerTab tab) {
        with([tab](VelmorApp& v) {
            // Opening comes before the sync, which settles the rows and the selection for the
            // frame. The notify then marks the app as changed, so the draw builds a new frame
            // whose element positions can be looked up.
            collection_git::panel::open_git_picker(v, tab, true);
            collection_git::panel::sync_git_picker(v, false);
        });
        ui.app->notify(app.id());
        w.draw();
    }
    // The index counts rows of every kind, since element ids such as "git-branch-delete-2" end in
    // the row number. A create row with the same name is not a match.
    std::optional<std::size_t> row_of(std::string const& name) {
        auto rows = state().filtered_branches();
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (auto const* b = std::get_if<picker_row::Branch>(&(*rows)[i]); b && b->branch.name == name)
                return i;
        return std::nullopt;
    }
    // A click on the frame last drawn, as one that arrives before the
    // window has drawn the changed state.
    void stale_click(pui::Point at) {
        // Nothing is drawn between the state change and these events, so they reach the handlers
        // of the old frame. Settling afterwards runs whatever git job the press started.
        w.window().dispatch_mouse_down({pui::MouseButton::Left, at, {}, 1});
        w.window().dispatch_mouse_up({pui::MouseButton::Left, at, {}, 1});
        settle();
    }
    std::string branches() { return git(repo.path, {"branch", "--format=%(refname:short)"}); }
};

TEST(git_picker_mends, ABranchDeletedBetweenFrameAndPressIsNotReplacedByItsNeighbour) {
    PickerWindow p;
    git(p.repo.path, {"branch", "aaa"});
    git(p.repo.path, {"branch", "bbb"});
    p.read();
    p.open_picker(GitPickerTab::Branches);
    auto at = p.row_of("aaa");
    ASSERT_TRUE(at);
    std::string const id = "git-branch-delete-" + std::to_string(*at);
    auto const button = *p.w.center(id);
    // A terminal deletes the branch; the next read moves another into its row.
    git(p.repo.path, {"branch", "-D", "aaa"});
    p.read();
    ASSERT_NE(p.row_of("bbb"), std::nullopt);
    p.stale_click(button);
    // Going by row number alone, the press would have deleted "bbb". Both remaining branches
    // survive, and the empty busy label shows that no operation was left running.
    EXPECT_EQ(p.branches(), "bbb\nmain\n");
    EXPECT_FALSE(p.state().busy_label);
}

TEST(git_picker_mends, AStashPushedBetweenFrameAndPressIsNotDropped) {
    PickerWindow p;
    for (std::string name : {"first", "second"}) {
        write_file(p.repo / "a.yml", name + "\n");
        git(p.repo.path, {"stash", "push", "-q", "-m", name});
    }
    p.read();
    ASSERT_EQ(p.state().stashes.size(), 2u);
    // The index can't identify a stash, because every push shifts the others up by one. The commit
    // read with the list can.
    EXPECT_FALSE(p.state().stashes[0].commit.empty());
    p.open_picker(GitPickerTab::Stashes);
    // Git lists the newest stash first, so row 1 is "first" when this frame is drawn. After the
    // push of "third" it sits at stash@{2}.
    auto const drop = *p.w.center("git-stash-drop-1");
    // Pushed in a terminal, not read yet: stash@{1} is now "second".
    write_file(p.repo / "a.yml", "third\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "third"});
    p.stale_click(drop);
    EXPECT_EQ(p.notice(), std::string(kStashListChanged));
    EXPECT_EQ(git(p.repo.path, {"stash", "list", "--format=%s"}),
              "On main: third\nOn main: second\nOn main: first\n");

    // Apply checks the same way.
    p.read();
    p.open_picker(GitPickerTab::Stashes);
    // Index 2 is "first". Dropping stash@{0} below leaves only indexes 0 and 1, so the drawn
    // button refers to a position that no longer exists.
    p.with([](VelmorApp& v) { v.git.picker_selection = 2; });
    p.ui.app->notify(p.app.id());
    p.w.draw();
    auto const apply = *p.w.center("git-picker-apply-stash");
    git(p.repo.path, {"stash", "drop", "-q", "stash@{0}"});
    p.stale_click(apply);
    EXPECT_EQ(p.notice(), std::string(kStashListChanged));
    // Each stash push put the committed "one" back, so any stash applied by mistake would show in
    // this file.
    EXPECT_EQ(read_file(p.repo / "a.yml"), "one\n");
}

TEST(git_picker_mends, ABranchNamedLikeAnOptionNeverReachesGit) {
    PickerWindow p;
    // Written with update-ref because `git branch` itself refuses a name that starts with a dash.
    git(p.repo.path, {"update-ref", "refs/heads/-f", "HEAD"});
    p.read();
    p.open_picker(GitPickerTab::Branches);
    auto at = p.row_of("-f");
    ASSERT_TRUE(at);
    p.w.click(*p.w.center("git-branch-" + std::to_string(*at)));
    p.settle();
    EXPECT_EQ(p.notice(), "A branch name can't start with a dash");
    EXPECT_EQ(git(p.repo.path, {"rev-parse", "--abbrev-ref", "HEAD"}), "main\n");

    p.open_picker(GitPickerTab::Branches);
    auto const row = *p.row_of("-f");
    // With force set there is no question in between, so the refusal has to come from the check of
    // the name itself.
    p.run([row](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::delete_picked_branch(v, row, true, cx);
    });
    EXPECT_EQ(p.notice(), "A branch name can't start with a dash");
    EXPECT_NE(p.branches().find("-f"), std::string::npos);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
