/*
 * Checks the state behind a diff page without a window or a repository. Small builders turn
 * strings of line kinds into hunks and files, set_files flattens those into the rows of the page,
 * and the tests read the rows back. The same state holds the selected hunk, which must stay a
 * valid position or be cleared when files are folded or replaced. Title and stage state are
 * derived from what the page compares.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/collection_git/panel/project_diff_state.h"

namespace app::collection_git {
namespace {

// A hunk from a line pattern: "c" context, "-" removed, "+" added.
DiffHunk hunk(std::string const& kinds) {
    DiffHunk h;
    h.header = "@@ -1 +1 @@";
    for (char k : kinds) {
        DiffLine l;
        l.kind = k == '-' ? DiffLineKind::Removed : k == '+' ? DiffLineKind::Added : DiffLineKind::Context;
        l.text = std::string(1, k);
        h.lines.push_back(l);
    }
    return h;
}

// Each string is one hunk, so {"+", "-"} gives two hunks of one line and an empty list gives a
// file without hunks.
FileDiff file(std::string path, std::vector<std::string> const& hunks) {
    FileDiff f;
    f.path = std::move(path);
    for (auto const& h : hunks) f.hunks.push_back(hunk(h));
    return f;
}

// "S<left>|<right>" with "_" for no side, per split row of hunk rows.
std::vector<std::string> split_rows(ProjectDiffState const& page) {
    std::vector<std::string> out;
    for (auto const& row : page.rows) {
        if (auto const* s = std::get_if<diff_row::SplitLine>(&row)) {
            auto side = [](std::optional<std::size_t> i) {
                return i ? std::to_string(*i) : std::string("_");
            };
            out.push_back(side(s->left) + "|" + side(s->right));
        }
    }
    return out;
}

TEST(GitPanelDiffState, SplitPairing) {
    struct Case {
        char const* lines;
        std::vector<std::string> rows;
    };
    Case const cases[] = {
        {"---+", {"0|3", "1|_", "2|_"}},
        {"++", {"_|0", "_|1"}},
        {"c-+c", {"0|0", "1|2", "3|3"}},
        {"-++c--", {"0|1", "_|2", "3|3", "4|_", "5|_"}},
    };
    for (auto const& c : cases) {
        ProjectDiffState page;
        page.split = true;
        page.set_files({file("a.yml", {c.lines})});
        EXPECT_EQ(split_rows(page), c.rows) << c.lines;
    }
}

TEST(GitPanelDiffState, RowsOfEachKindAndFolding) {
    ProjectDiffState page;
    page.split = false;
    FileDiff binary;
    binary.path = "img.png";
    binary.binary = true;
    FileDiff empty;
    empty.path = "empty.txt";
    FileDiff conflict;
    conflict.path = "c.yml";
    ConflictBlock block;
    block.ours_lines = {"a\n", "b\n"};
    block.theirs_lines = {"c\n"};
    conflict.conflicts.push_back(block);
    auto long_file = file("long.yml", {"c+"});
    // The omitted lines show up as one FileNote row after the file's lines. In the same way the
    // two files in more_files become a single MoreFiles row at the end, not one per file.
    long_file.omitted_lines = 3;
    page.more_files = 2;
    page.set_files({binary, empty, conflict, long_file});
    std::vector<std::size_t> kinds;
    for (auto const& r : page.rows) kinds.push_back(r.index());
    using R = DiffRow;
    // Builds a row from an empty tag just to learn its index in the variant, so the comparison
    // covers the kind and order of rows but not their contents.
    auto k = [](auto tag) { return R(tag).index(); };
    EXPECT_EQ(kinds,
              (std::vector<std::size_t>{
                  k(diff_row::FileHeader{}), k(diff_row::Binary{}), k(diff_row::FileHeader{}),
                  k(diff_row::NoTextualChanges{}), k(diff_row::FileHeader{}), k(diff_row::ConflictHeader{}),
                  k(diff_row::ConflictLine{}), k(diff_row::ConflictLine{}), k(diff_row::ConflictLine{}),
                  k(diff_row::FileHeader{}), k(diff_row::HunkHeader{}), k(diff_row::Line{}),
                  k(diff_row::Line{}), k(diff_row::FileNote{}), k(diff_row::MoreFiles{})}));
    EXPECT_EQ(page.list.item_count(), page.rows.size());

    // Folding the selected hunk's file clears the selection.
    page.selected_hunk = HunkPosition{3, 0};
    page.collapsed_paths.push_back("long.yml");
    page.rebuild_rows();
    EXPECT_FALSE(page.selected_hunk);
    EXPECT_TRUE(page.hunk_positions().empty());
}

TEST(GitPanelDiffState, HunkMovesAndSetFiles) {
    ProjectDiffState page;
    page.set_files({file("a.yml", {"+", "-"}), file("b.yml", {"+"})});
    EXPECT_EQ(page.hunk_positions(), (std::vector<HunkPosition>{{0, 0}, {0, 1}, {1, 0}}));
    // With nothing selected, a backward move starts at the last hunk and a forward move at the
    // first. At either end the move returns false and the selection stays, which is why the next
    // step back lands on {0, 1}.
    EXPECT_TRUE(page.move_hunk_selection(false));
    EXPECT_EQ(page.selected_hunk, (HunkPosition{1, 0}));
    EXPECT_FALSE(page.move_hunk_selection(true));
    EXPECT_TRUE(page.move_hunk_selection(false));
    EXPECT_EQ(page.selected_hunk, (HunkPosition{0, 1}));
    page.selected_hunk.reset();
    EXPECT_TRUE(page.move_hunk_selection(true));
    EXPECT_EQ(page.selected_hunk, (HunkPosition{0, 0}));
    EXPECT_FALSE(page.move_hunk_selection(false));

    struct Case {
        char const* name;
        HunkPosition selected;
        std::vector<FileDiff> files;
        std::optional<HunkPosition> after;
    };
    // Positions are ordered by file, then hunk. Once {0, 1} is gone, {1, 0} is the nearest later
    // one; once {1, 0} is gone, nothing follows and the last remaining hunk {0, 1} is taken.
    Case const cases[] = {
        {"still there", {0, 1}, {file("a.yml", {"+", "-"})}, HunkPosition{0, 1}},
        {"the next at or after it", {0, 1}, {file("a.yml", {"+"}), file("b.yml", {"+"})}, HunkPosition{1, 0}},
        {"the last when none follows", {1, 0}, {file("a.yml", {"+", "-"})}, HunkPosition{0, 1}},
        {"nothing without hunks", {0, 0}, {file("a.yml", {})}, std::nullopt},
    };
    for (auto const& c : cases) {
        ProjectDiffState p;
        p.set_files({file("a.yml", {"+", "-"}), file("b.yml", {"+"})});
        p.selected_hunk = c.selected;
        p.set_files(c.files);
        EXPECT_EQ(p.selected_hunk, c.after) << c.name;
    }
}

TEST(GitPanelDiffState, TitlesAndStageStates) {
    struct Case {
        char const* name;
        ProjectDiffState page;
        std::string title;
        HunkStageState state;
    };
    auto page = [](DiffScope scope, std::optional<std::string> path = std::nullopt,
                   std::optional<BaseBranch> base = std::nullopt) {
        ProjectDiffState p;
        p.scope = scope;
        p.path = std::move(path);
        p.base = std::move(base);
        // Partial is recorded for the first hunk on every page, so a case that expects Staged or
        // Unstaged shows that the scope, base or commit outranks the record.
        p.staged_hunks[{0, 0}] = HunkStageState::Partial;
        return p;
    };
    auto commit = page(DiffScope::Head);
    commit.commit = "abc";
    // A base decides the title even when a path is set, and the title shows main, not origin/main.
    Case const cases[] = {
        {"working tree", page(DiffScope::Head), "Uncommitted Changes", HunkStageState::Partial},
        {"staged", page(DiffScope::Staged), "Staged Changes", HunkStageState::Staged},
        {"unstaged", page(DiffScope::Unstaged), "Unstaged Changes", HunkStageState::Unstaged},
        {"one file", page(DiffScope::Head, "d/a.yml"), "d/a.yml", HunkStageState::Partial},
        {"branch diff", page(DiffScope::Head, "d/a.yml", BaseBranch{"origin/main", "main", "f00"}),
         "Branch Diff against main", HunkStageState::Staged},
        {"a commit", commit, "Uncommitted Changes", HunkStageState::Staged},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.page.title(), c.title) << c.name;
        EXPECT_EQ(c.page.hunk_stage_state(0, 0), c.state) << c.name;
    }
    // The second hunk has no record, and a missing record reads as Unstaged.
    EXPECT_EQ(page(DiffScope::Head).hunk_stage_state(0, 1), HunkStageState::Unstaged);
}

}  // namespace
}  // namespace app::collection_git
