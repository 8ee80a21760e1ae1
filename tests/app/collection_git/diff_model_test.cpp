/*
 * Checks the in-memory half of diffing: text goes in, and hunks, line numbers, counts and word
 * ranges come out, with no repository or disk involved. Literal git output goes to
 * split_diff_sections, which cuts it into a path and a text per file, or to parse_file_diff, which
 * turns one section into a FileDiff. A DiffLineRef in the expectations is a pair of hunk index and
 * line index, both from 0 and counted over what was kept. The last test covers the budget that
 * several files share.
 */
#include "app/collection_git/diff_model.h"

#include <gtest/gtest.h>

#include <string>

namespace app::collection_git {
namespace {

using git_repo::parse_file_diff;
using git_repo::split_diff_sections;

// Reduces a hunk to its pairs of old and new line numbers, so that one expectation can compare all
// of it; a side on which the line does not exist is nullopt.
std::vector<std::pair<std::optional<std::uint64_t>, std::optional<std::uint64_t>>> numbers(
    DiffHunk const& h) {
    std::vector<std::pair<std::optional<std::uint64_t>, std::optional<std::uint64_t>>> out;
    for (auto const& l : h.lines) out.emplace_back(l.old_line, l.new_line);
    return out;
}

TEST(DiffModel, HunkStarts) {
    struct Case {
        char const* header;
        std::uint64_t old_start, new_start;
    };
    // A number that is absent or does not parse falls back to 1, each side on its own: "-x,1 +3,1"
    // gives 1 and 3. The digits that overflow 64 bits also end as 1. Text after the closing @@
    // must not be searched, or "x = -1 + +2" could replace 12 and 14.
    Case const cases[] = {
        {"@@ -0,0 +1,3 @@", 0, 1},
        {"@@ -5 +5 @@", 5, 5},
        {"@@ -12,4 +14,6 @@ x = -1 + +2", 12, 14},
        {"@@ -x,1 +3,1 @@", 1, 3},
        {"@@ +7,1 @@", 1, 7},
        {"@@ @@", 1, 1},
        {"@@ -99999999999999999999999,1 +2 @@", 1, 2},
    };
    for (auto const& c : cases)
        EXPECT_EQ(git_repo::hunk_starts(c.header), std::pair(c.old_start, c.new_start)) << c.header;
}

TEST(DiffModel, NewFileNumbersAndMarks) {
    auto f = parse_file_diff("a.txt",
                             "diff --git a/a.txt b/a.txt\nnew file mode 100644\n--- /dev/null\n+++ b/a.txt\n"
                             "@@ -0,0 +1,3 @@\n+one\n+two\n+three\n\\ No newline at end of file\n",
                             kUnlimitedLines);
    ASSERT_EQ(f.hunks.size(), 1u);
    using N = std::optional<std::uint64_t>;
    EXPECT_EQ(numbers(f.hunks[0]), (decltype(numbers(f.hunks[0])){{N{}, 1}, {N{}, 2}, {N{}, 3}}));
    EXPECT_EQ(f.added, 3u);
    // The backslash line is no line of the hunk. It marks the one before it, here index 2, and the
    // added count stays 3.
    EXPECT_EQ(f.no_newline, (std::set<DiffLineRef>{{0, 2}}));
    EXPECT_EQ(f.hunks[0].lines[2].text, "three");
}

TEST(DiffModel, BothSidesWithoutFinalNewline) {
    auto f = parse_file_diff("a",
                             "@@ -1,2 +1,2 @@\r\n keep\r\n-old\r\n\\ No newline at end of file\r\n+new\r\n"
                             "\\ No newline at end of file\r\n",
                             kUnlimitedLines);
    ASSERT_EQ(f.hunks.size(), 1u);
    // The marker occurs twice, after the removed line and after the added one, so both refs are
    // needed. Input lines end in \r\n, and the \r must go with the line end or "keep" would not
    // match.
    EXPECT_EQ(f.no_newline, (std::set<DiffLineRef>{{0, 1}, {0, 2}}));
    EXPECT_EQ(f.hunks[0].lines[0].text, "keep");
    // The context line moves both counters from 1 to 2, so the removed line is 2 on the old side
    // and the added line is 2 on the new side.
    EXPECT_EQ(f.hunks[0].lines[1].old_line, 2u);
    EXPECT_EQ(f.hunks[0].lines[2].new_line, 2u);
    EXPECT_EQ(f.removed, 1u);
    EXPECT_EQ(f.added, 1u);
}

TEST(DiffModel, BudgetCutsLinesAndDropsEmptyHunks) {
    std::string section = "@@ -1,2500 +0,0 @@\n";
    for (int i = 0; i < 2500; ++i) section += "-line\n";
    section += "@@ -3000,1 +3000,1 @@\n-x\n+y\n";
    // Counting goes on after storing stops: 2501 removed and 1 added make 2502 lines, of which
    // 2000 are kept and 502 omitted. The second hunk begins when the budget is spent, so it would
    // hold no lines and is dropped.
    auto f = parse_file_diff("big", section, 2000);
    ASSERT_EQ(f.hunks.size(), 1u);
    EXPECT_EQ(f.hunks[0].lines.size(), 2000u);
    EXPECT_EQ(f.removed, 2501u);
    EXPECT_EQ(f.added, 1u);
    EXPECT_EQ(f.omitted_lines, 502u);
}

TEST(DiffModel, MarkAfterCutLineIsIgnored) {
    // A budget of 1 keeps only "-a". The mark belongs to the cut "+b"; putting it on the last kept
    // line would wrongly say that "a" lacks its newline.
    auto f = parse_file_diff("a", "@@ -1 +1 @@\n-a\n+b\n\\ No newline at end of file\n", 1);
    EXPECT_TRUE(f.no_newline.empty());
    EXPECT_EQ(f.omitted_lines, 1u);
}

TEST(DiffModel, BinaryAndOddLines) {
    auto bin = parse_file_diff(
        "img.png", "diff --git a/img.png b/img.png\nBinary files a/img.png and b/img.png differ\n",
        kUnlimitedLines);
    EXPECT_TRUE(bin.binary);
    EXPECT_TRUE(bin.hunks.empty());
    auto patch = parse_file_diff("x", "GIT binary patch\nliteral 5\n", kUnlimitedLines);
    EXPECT_TRUE(patch.binary);
    // Lines with an unknown first character and empty lines are skipped.
    auto odd = parse_file_diff("o", "@@ -1 +1 @@\n\n~what\n-a\n+b\n", kUnlimitedLines);
    ASSERT_EQ(odd.hunks.size(), 1u);
    EXPECT_EQ(odd.hunks[0].lines.size(), 2u);
    // A header alone in the middle keeps its neighbours' marks right.
    auto gap =
        parse_file_diff("g", "@@ -1 +1 @@\n@@ -5 +5 @@\n-a\n\\ No newline at end of file\n", kUnlimitedLines);
    ASSERT_EQ(gap.hunks.size(), 1u);
    // The first hunk has no lines and is dropped, so the second ends up at index 0. The mark has
    // to use that final index, not the position of the header in the text.
    EXPECT_EQ(gap.no_newline, (std::set<DiffLineRef>{{0, 0}}));
}

TEST(DiffModel, WordRangesPairRemovedWithAdded) {
    auto f = parse_file_diff("w", "@@ -1,3 +1,2 @@\n-let a = 1;\n-let b = 2;\n+let a = 5;\n context\n",
                             kUnlimitedLines);
    ASSERT_EQ(f.hunks[0].lines.size(), 4u);
    EXPECT_EQ(f.word_ranges.size(), 2u);
    EXPECT_EQ(f.word_ranges.at({0, 0}), (std::vector<ByteRange>{{8, 9}}));
    EXPECT_EQ(f.word_ranges.at({0, 2}), (std::vector<ByteRange>{{8, 9}}));
    EXPECT_FALSE(f.word_ranges.contains({0, 1}));
}

TEST(DiffModel, SectionPaths) {
    // Each section makes the path come from a different place. gone.txt has /dev/null on its new
    // side, bin.png has only the "diff --git" line, and the names with blanks end in a tab or \r
    // that must be cut off. The section with quoted names is left out, and the noise before the
    // first header belongs to no section.
    std::string text =
        "leading noise\n"
        "diff --git a/m.txt b/m.txt\nindex 1..2 100644\n--- a/m.txt\n+++ b/m.txt\n@@ -1 +1 @@\n-a\n+b\n"
        "diff --git a/gone.txt b/gone.txt\ndeleted file mode 100644\n--- a/gone.txt\n+++ /dev/null\n@@ -1 "
        "+0,0 @@\n-x\n"
        "diff --git a/bin.png b/bin.png\nBinary files a/bin.png and b/bin.png differ\n"
        "diff --git \"a/q\\tx\" \"b/q\\tx\"\n--- \"a/q\\tx\"\n+++ \"b/q\\tx\"\n"
        "diff --git a/sp ace.txt b/sp ace.txt\r\n--- a/sp ace.txt\t\r\n+++ b/sp ace.txt\t\r\n"
        "diff --git a/x y b/x y\ndeleted file mode 100644\n--- a/x y\t\n+++ /dev/null\n";
    auto sections = split_diff_sections(text);
    std::vector<std::string> paths;
    for (auto const& [p, s] : sections) paths.push_back(p);
    EXPECT_EQ(paths, (std::vector<std::string>{"m.txt", "gone.txt", "bin.png", "sp ace.txt", "x y"}));
    EXPECT_TRUE(sections[0].second.starts_with("diff --git a/m.txt"));
    EXPECT_TRUE(parse_file_diff(paths[2], sections[2].second, kUnlimitedLines).binary);
    EXPECT_TRUE(split_diff_sections("").empty());
    EXPECT_TRUE(split_diff_sections("diff --git x\n").empty());
}

TEST(DiffModel, LineBudgetAcrossFiles) {
    LineBudget budget;
    EXPECT_EQ(budget.for_file(), kFileLineBudget);
    FileDiff f;
    // Taking all but 100 lines leaves less than the limit for one file, so for_file returns that
    // rest. The second take charges more than is left, and the budget has to end as used up
    // instead of wrapping round.
    f.hunks.push_back(DiffHunk{"@@ -1 +1 @@", std::vector<DiffLine>(kReadLineBudget - 100)});
    budget.take(f);
    EXPECT_EQ(budget.for_file(), 100u);
    budget.take(f);
    EXPECT_TRUE(budget.used_up());
}

}  // namespace
}  // namespace app::collection_git
