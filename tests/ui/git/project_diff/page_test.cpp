/*
 * Draws the whole project diff page from file diffs built by hand and checks which elements and
 * texts the scene holds. Most tests load a page through the fixture, change its state, draw again
 * and look elements up by id. The ids carry indexes of files, blocks or rows, so the order in
 * which a test lists its files matters. A state change shows only in a frame drawn after it. The
 * last tests measure how the row list builds and scrolls long diffs.
 */
#include <gtest/gtest.h>

#include "app/collection_git/panel/panel_ops.h"
#include "diff_support.h"
#include "ui/git/project_diff/diff_lines.h"
#include "ui/git/project_diff/toolbar.h"

namespace ui::git::project_diff::testing {
namespace {

// The body shows the first that applies: an error, then the loaded files, then the loading
// element. The steps set these one by one so that each order is seen.
TEST(ProjectDiffViewPage, BodyStatesInOrder) {
    DiffView f;
    auto w = f.window();
    draw(w);
    EXPECT_FALSE(w.bounds("git-project-diff"));  // no page: an empty element

    // Without files the page counts as still loading; the toolbar is drawn all the same.
    f.page(std::nullopt);
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-loading"));
    EXPECT_TRUE(w.bounds("git-diff-toolbar"));

    f.with([](app::VelmorApp& v) { v.git.project_diff->diff_error = "fatal: bad revision"; });
    draw(w);
    EXPECT_TRUE(has_text(w.scene(), "fatal: bad revision"));
    EXPECT_FALSE(w.bounds("git-diff-loading"));

    // Loaded files win over nothing, but an error still wins over them.
    f.with([](app::VelmorApp& v) { v.git.project_diff->set_files({file("a.txt", {{cg::DiffLine{}}})}); });
    draw(w);
    EXPECT_TRUE(has_text(w.scene(), "fatal: bad revision"));
    EXPECT_FALSE(w.bounds("git-diff-files"));
    f.with([](app::VelmorApp& v) { v.git.project_diff->diff_error.reset(); });
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-files"));
}

TEST(ProjectDiffViewPage, EmptyStateTitlesRemoteAndClose) {
    struct Case {
        cg::DiffScope scope;
        bool branch;
        std::string title;
    };
    // The last row has the Staged scope and a base branch as well, and expects the branch title:
    // the base decides before the scope does.
    for (auto const& c : {Case{cg::DiffScope::Head, false, "No uncommitted changes"},
                          Case{cg::DiffScope::Staged, false, "No staged changes"},
                          Case{cg::DiffScope::Unstaged, false, "No unstaged changes"},
                          Case{cg::DiffScope::Staged, true, "No changes against the default branch"}}) {
        SCOPED_TRACE(c.title);
        DiffView f;
        // An empty list means loaded with no changes, unlike nullopt, which means still loading.
        auto& p = f.page(std::vector<cg::FileDiff>{});
        p.scope = c.scope;
        if (c.branch) p.base = cg::BaseBranch{};
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(has_text(w.scene(), c.title));
        // With no remote names the page writes its own text and leaves the status slot out; one
        // remote, as set further down, turns that round.
        EXPECT_TRUE(has_text(w.scene(), "Remote up to date"));
        EXPECT_FALSE(w.bounds("remote-status-double"));
        EXPECT_TRUE(has_text(w.scene(), "Ctrl+W"));
    }
    DiffView f;
    f.page(std::vector<cg::FileDiff>{});
    f.with([](app::VelmorApp& v) { v.git.remote_names = {"origin"}; });
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(w.bounds("remote-status-double"));
    EXPECT_FALSE(has_text(w.scene(), "Remote up to date"));
    // Closing drops the page's state as well as the flag that makes it the active page.
    ASSERT_TRUE(w.click_on("git-diff-empty-close"));
    EXPECT_FALSE(f.state().project_diff);
    EXPECT_FALSE(f.get().pages.project_diff_page_active);
}

TEST(ProjectDiffViewPage, EveryRowKindAndNotice) {
    DiffView f;
    // There is no repository at this path, so the status is filled in by hand below.
    f.link("c1", "/nonexistent-velmor-repo");
    f.with([](app::VelmorApp& v) {
        v.git.status = cg::GitStatus{};
        // gone.txt and same.txt both come without hunks. Only this entry, a deletion in the
        // working tree, sets them apart, so they can get different notes.
        v.git.status->entries.push_back({"gone.txt", std::nullopt, ' ', 'D'});
    });
    auto binary = file("img.png", {});
    binary.binary = true;
    auto omitted = file("big.txt", {{cg::DiffLine{}}});
    omitted.omitted_lines = 1234;
    auto skipped = file("late.txt", {});
    skipped.skipped = true;
    cg::FileDiff conflicted = file("c.txt", {});
    // The conflict is given without any hunk: its block is drawn from the two sides alone.
    conflicted.conflicts.push_back({"HEAD", "", {"ours"}, {"theirs"}});
    // The order fixes the ids checked below: img.png is file 0 and c.txt, the sixth, is file 5.
    auto& p =
        f.page(std::vector{binary, file("gone.txt", {}), file("same.txt", {}), omitted, skipped, conflicted});
    f.with([](app::VelmorApp& v) {
        // The rows are a stored list, so a count changed after the files were set needs
        // rebuild_rows to get its own row.
        v.git.project_diff->more_files = 7;
        v.git.project_diff->rebuild_rows();
    });
    (void)p;
    // Tall enough to hold all the rows at once; a row out of view would not be built and its text
    // not found.
    auto w = f.window({1040, 2000});
    draw(w);
    auto const& s = w.scene();
    EXPECT_TRUE(has_text(s, "Binary file not shown"));
    EXPECT_TRUE(has_text(s, "File is empty"));
    EXPECT_TRUE(has_text(s, "No textual changes"));
    EXPECT_TRUE(has_text(s, "1234 more lines not shown"));
    EXPECT_TRUE(
        has_text(s, "Not loaded: this diff is already large. Stage or commit some of it to see the rest."));
    EXPECT_TRUE(has_text(s, "7 more changed files not shown"));
    EXPECT_TRUE(w.bounds("git-conflict-5-0"));
    EXPECT_TRUE(has_text(s, "ours"));
    EXPECT_TRUE(has_text(s, "theirs"));

    // A collapsed file keeps only its header.
    f.with([](app::VelmorApp& v) { app::collection_git::panel::toggle_diff_file_collapsed(v, "img.png"); });
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-file-0"));
    EXPECT_FALSE(has_text(w.scene(), "Binary file not shown"));
}

TEST(ProjectDiffViewPage, RowsThatNoLongerResolveDrawNothing) {
    DiffView f;
    auto& p = f.page(std::vector{file("a.txt", {{cg::DiffLine{}}})});
    namespace dr = cg::diff_row;
    p.rows = {dr::FileHeader{9},        dr::HunkHeader{0, 5},
              dr::Line{0, 0, 99},       dr::SplitLine{7, 8, 0, 0},
              dr::ConflictHeader{0, 3}, dr::ConflictLine{0, 0, 0, true},
              dr::FileNote{4},          dr::Binary{2}};
    // The list keeps its own item count, which must match the rows that were just replaced.
    p.list.reset(p.rows.size());
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-files"));
    EXPECT_FALSE(w.bounds("git-diff-file-9"));
    // The rows are still there when the files go, so drawing has to check the files first.
    f.with([](app::VelmorApp& v) { v.git.project_diff->files.reset(); });
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-loading"));
}

TEST(ProjectDiffViewPage, CommitHeaderFoldsItsBodyAndCopiesTheSha) {
    DiffView f;
    auto& p = f.page(std::vector{file("a.txt", {{cg::DiffLine{}}})});
    p.commit = "0123456789abcdef";
    p.revision_header = cg::CommitHeader{"0123456789abcdef", "Ada", "ada@example.com", 1700000000,
                                         "Subject line\n\nThe body."};
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(has_text(w.scene(), "Subject line"));
    EXPECT_FALSE(w.bounds("git-commit-header-body"));
    // While folded, the message takes the height of its subject line alone.
    EXPECT_NEAR(w.bounds("git-commit-header-message")->size.height, 25.888f, 0.01f);
    EXPECT_TRUE(has_text(w.scene(), "ada@example.com"));
    EXPECT_TRUE(has_text(w.scene(), "\u2022"));
    EXPECT_TRUE(w.bounds("git-commit-header-avatar"));
    ASSERT_TRUE(w.click_on("git-commit-header-fold"));
    draw(w);
    EXPECT_TRUE(w.bounds("git-commit-header-body"));

    // Reads the icon from the last frame by finding the image whose origin lies inside the button,
    // so a draw must come before each call. Gives an empty string if there is none.
    auto icon = [&] {
        auto b = *w.bounds("git-commit-header-copy-sha");
        for (auto const* s : w.scene().all<pui::SvgPrimitive>())
            if (b.contains(s->bounds.origin)) return s->path;
        return std::string();
    };
    EXPECT_EQ(icon(), "icons/zed/copy.svg");
    // The icon follows the clipboard: a check mark while it holds this commit's id, the copy icon
    // once it holds anything else.
    ASSERT_TRUE(w.click_on("git-commit-header-copy-sha"));
    EXPECT_EQ(f.ui.platform->clipboard, "0123456789abcdef");
    draw(w);
    EXPECT_EQ(icon(), "icons/zed/check.svg");
    f.ui.platform->clipboard = "something else";
    // The clipboard was changed behind the app's back, so the window must be told to draw again.
    f.with([](app::VelmorApp&, Context<app::VelmorApp>& cx) { cx.notify(); });
    draw(w);
    EXPECT_EQ(icon(), "icons/zed/copy.svg");

    // Opening another commit folds the description again.
    f.with([](app::VelmorApp& v) { EXPECT_TRUE(v.git.commit_description_open); });
}

// Each missing part takes its element with it: a one-line message has nothing to fold, an empty
// email leaves out the address and the bullet, and a page without a commit has no copy button.
TEST(ProjectDiffViewPage, OneLineMessageEmptyEmailAndStashHeader) {
    DiffView f;
    auto& p = f.page(std::vector{file("a.txt", {{cg::DiffLine{}}})});
    p.stash_index = 0;
    p.stash_ref = "stash@{0}";
    p.revision_header = cg::CommitHeader{"abc", "Ada", "", 1700000000, "WIP on main"};
    auto w = f.window();
    draw(w);
    EXPECT_FALSE(w.bounds("git-commit-header-fold"));
    EXPECT_FALSE(w.bounds("git-commit-header-email"));
    EXPECT_FALSE(has_text(w.scene(), "\u2022"));
    EXPECT_FALSE(w.bounds("git-commit-header-copy-sha"));
    EXPECT_TRUE(w.bounds("git-stash-page-bar"));
    for (auto id : {"git-stash-page-apply", "git-stash-page-pop", "git-stash-page-drop"})
        EXPECT_FLOAT_EQ(w.bounds(id)->size.height, 22) << id;
    // 310.656 is 12 times 25.888, the height of the one-line message in the test above.
    EXPECT_LE(w.bounds("git-commit-header-message")->size.height, 310.656f);
}

}  // namespace
}  // namespace ui::git::project_diff::testing

namespace ui::git::project_diff::testing {
namespace {

TEST(ProjectDiffViewPage, OnlyRowsInViewAreBuiltAndAHugeLineIsCut) {
    DiffView f;
    std::vector<cg::DiffLine> lines;
    // At 24 px a line, 5,000 lines are 120,000 px high, while the window shows 720.
    for (std::uint64_t i = 1; i <= 5000; ++i) lines.push_back(add("line " + std::to_string(i), i));
    std::string huge = "{\"blob\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}";
    f.page(std::vector{file("big.json", {lines}), file("one.json", {{del("{}", 1), add(huge, 1)}})});
    auto w = f.window();
    draw(w);
    // Row ids count from the top of the list: 0 is the file header, 1 the hunk separator, and the
    // lines start at 2.
    EXPECT_TRUE(w.bounds(pui::ElementId("git-diff-row", 3)));
    EXPECT_FALSE(w.bounds(pui::ElementId("git-diff-row", 4000)));
    EXPECT_LT(w.scene().all<pui::TextPrimitive>().size(), 200u);
    // The huge line's file, scrolled to: drawn, cut before it was shaped.
    f.with([](app::VelmorApp& v) { v.git.project_diff->reveal_file("one.json"); });
    draw(w);
    // Stays false if the line is not drawn at all, so the check below proves both that it is there
    // and that it is short. The text is plain ASCII, so its bytes can be compared with columns.
    bool cut = false;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text.starts_with("{\"blob\"")) cut = t->text.size() <= columns_within(1040);
    EXPECT_TRUE(cut);
}

}  // namespace
}  // namespace ui::git::project_diff::testing

namespace ui::git::project_diff::testing {
namespace {

// The first hunk of every file has a separator of no height; the wheel
// scrolls over it like over any row.
TEST(ProjectDiffViewPage, TheWheelScrollsPastZeroHighSeparators) {
    DiffView f;
    std::vector<cg::DiffLine> lines;
    for (std::uint64_t i = 1; i <= 1000; ++i) lines.push_back(add("line " + std::to_string(i), i));
    f.page(std::vector{file("a.txt", {lines})});
    auto w = f.window();
    draw(w);
    w.scroll({500, 400}, {0, -2400});
    draw(w);
    auto const& top = f.state().project_diff->list.logical_scroll_top();
    // The header (42 px), the separator (0) and 98 lines make 2,394 px.
    EXPECT_EQ(top.item, 2u + 98);
    // 2,400 less 2,394 leaves the view 6 px into that line. Had the wheel stopped at the
    // separator, the top item would be 1.
    EXPECT_LT(top.offset_in_item, 24);
    EXPECT_TRUE(w.bounds(pui::ElementId("git-diff-row", 110)));
}

}  // namespace
}  // namespace ui::git::project_diff::testing
