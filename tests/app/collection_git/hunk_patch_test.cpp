/*
 * Checks the staging of single hunks, from the text of a patch up to what lands in git's index.
 * The first half builds diffs by hand and tests the pure steps: patch text, range parsing, the
 * line spans of a hunk and whether two spans touch. The second half makes real repositories, reads
 * the diff against HEAD, stages or unstages one hunk and compares the index with the expected
 * text. A hunk that is already partly staged does not apply as a whole, which is why the "in
 * parts" functions are tested next to the plain ones.
 */
#include "app/collection_git/hunk_patch.h"

#include <gtest/gtest.h>

#include "app/collection_git/diff_read.h"
#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::commit_all;
using testing::git;
using testing::init_local_repo;
using testing::read_file;
using testing::staged_text;
using testing::TempDir;
using testing::write_file;

// Context lines have a number on both sides; an added line has none on the old side and a removed
// line none on the new side.
DiffLine ctx(std::uint64_t o, std::uint64_t n, std::string t) {
    return {o, n, std::move(t), DiffLineKind::Context};
}
DiffLine add(std::uint64_t n, std::string t) { return {std::nullopt, n, std::move(t), DiffLineKind::Added}; }
DiffLine del(std::uint64_t o, std::string t) {
    return {o, std::nullopt, std::move(t), DiffLineKind::Removed};
}

FileDiff one_hunk(std::string header, std::vector<DiffLine> lines) {
    FileDiff f;
    f.path = "dir/p.yml";
    f.hunks.push_back({std::move(header), std::move(lines)});
    return f;
}

TEST(HunkPatch, PatchTexts) {
    struct Case {
        char const* name;
        FileDiff file;
        std::string want;
    };
    auto marked = one_hunk("@@ -1,1 +1,1 @@", {del(1, "a"), add(1, "b")});
    // Each pair is a hunk index and a line index, so both lines of the first hunk lack a final
    // line break.
    marked.no_newline = {{0, 0}, {0, 1}};
    // The counts in the patch header come from the lines, not from the old header: the first case
    // claims 9 and 9 but holds 4 context, 2 removed and 3 added lines, giving 6 and 7. The starts
    // 10 and 12 are kept and the text after the second "@@" is dropped. An empty old or new side
    // gives /dev/null and a file mode line.
    Case const cases[] = {
        {"changed file recounts from kept lines",
         one_hunk("@@ -10,9 +12,9 @@ x = -1",
                  {ctx(10, 12, "c1"), ctx(11, 13, "c2"), del(12, "r1"), del(13, "r2"), add(14, "a1"),
                   add(15, "a2"), add(16, "a3"), ctx(14, 17, "c3"), ctx(15, 18, "c4")}),
         "diff --git a/dir/p.yml b/dir/p.yml\n--- a/dir/p.yml\n+++ b/dir/p.yml\n@@ -10,6 +12,7 @@\n c1\n "
         "c2\n-r1\n"
         "-r2\n+a1\n+a2\n+a3\n c3\n c4\n"},
        {"new file", one_hunk("@@ -0,0 +1,2 @@", {add(1, "x"), add(2, "y")}),
         "diff --git a/dir/p.yml b/dir/p.yml\nnew file mode 100644\n--- /dev/null\n+++ b/dir/p.yml\n"
         "@@ -0,0 +1,2 @@\n+x\n+y\n"},
        {"deleted file", one_hunk("@@ -1,2 +0,0 @@", {del(1, "x"), del(2, "y")}),
         "diff --git a/dir/p.yml b/dir/p.yml\ndeleted file mode 100644\n--- a/dir/p.yml\n+++ /dev/null\n"
         "@@ -1,2 +0,0 @@\n-x\n-y\n"},
        {"no newline marks", marked,
         "diff --git a/dir/p.yml b/dir/p.yml\n--- a/dir/p.yml\n+++ b/dir/p.yml\n@@ -1,1 +1,1 @@\n-a\n"
         "\\ No newline at end of file\n+b\n\\ No newline at end of file\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::build_hunk_patch(c.file, 0), c.want) << c.name;
}

TEST(HunkPatch, NoPatch) {
    auto f = one_hunk("@@ -1 +1 @@", {del(1, "a"), add(1, "b")});
    f.hunks.push_back({"@@ -9 +9 @@", {del(9, "c")}});
    EXPECT_TRUE(git_repo::build_hunk_patch(f, 1));
    // The file has two hunks, so index 2 is past the end and yields no patch.
    EXPECT_FALSE(git_repo::build_hunk_patch(f, 2));
    // Omitted lines are missing from the end of the diff, so they affect the last hunk alone: hunk
    // 0 is still complete, hunk 1 may not be.
    f.omitted_lines = 3;
    EXPECT_TRUE(git_repo::build_hunk_patch(f, 0));
    EXPECT_FALSE(git_repo::build_hunk_patch(f, 1));
    auto bin = f;
    // Hunk 0 gave a patch just above with the same omitted count, so the refusal comes from the
    // binary flag.
    bin.binary = true;
    EXPECT_FALSE(git_repo::build_hunk_patch(bin, 0));
    EXPECT_FALSE(git_repo::build_hunk_patch(one_hunk("@@ -1 +1 @@", {}), 0));
    // Names that only a working-tree file read can bring (git quotes them in
    // its own diffs) must not write lines into the patch.
    for (char const* path : {"x\n+++ b/other.yml", "x\r"}) {
        auto named = one_hunk("@@ -0,0 +1 @@", {add(1, "a")});
        named.path = path;
        EXPECT_FALSE(git_repo::build_hunk_patch(named, 0)) << path;
    }
}

TEST(HunkPatch, RangeWords) {
    struct Case {
        char const* word;
        std::uint64_t start, count;
    };
    // A missing or empty count means 1, as in unified diffs, while a written 0 stays 0. A start
    // that is no number falls back to 1, and a leading plus sign is accepted.
    Case const cases[] = {{"10,6", 10, 6}, {"5", 5, 1},  {"0,0", 0, 0},
                          {"x,3", 1, 3},   {"4,", 4, 1}, {"+7,2", 7, 2}};
    for (auto const& c : cases)
        EXPECT_EQ(git_repo::parse_hunk_range(c.word), std::pair(c.start, c.count)) << c.word;
}

TEST(HunkPatch, Spans) {
    struct Case {
        char const* name;
        DiffHunk hunk;
        LineSpan old_span, new_span;
    };
    Case const cases[] = {
        {"added line", {"@@ -4,2 +4,3 @@", {ctx(4, 4, "a"), add(5, "x")}}, {5, 5}, {5, 6}},
        {"added line 7, old cursor 5", {"@@ -4,0 +7,1 @@", {add(7, "x")}}, {5, 5}, {7, 8}},
        {"removed line 9, new cursor 8", {"@@ -9,1 +7,0 @@", {del(9, "x")}}, {9, 10}, {8, 8}},
        {"mixed",
         {"@@ -1,4 +1,4 @@", {ctx(1, 1, "a"), del(2, "b"), add(2, "B"), ctx(3, 3, "c"), add(4, "d")}},
         {2, 4},
         {2, 5}},
        {"context only", {"@@ -3,2 +3,2 @@", {ctx(3, 3, "a"), ctx(4, 4, "b")}}, {5, 5}, {5, 5}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(git_repo::hunk_spans(c.hunk), std::pair(c.old_span, c.new_span)) << c.name;
}

TEST(HunkPatch, SpansTouch) {
    struct Case {
        LineSpan a, b;
        bool touch;
    };
    // An empty span marks a place between lines and touches a span at either edge, so {7, 7}
    // touches {3, 7}. Two spans with lines in them must share a line: {3, 7} and {7, 9} only meet
    // and do not touch. Two empty spans touch when they are at the same place.
    Case const cases[] = {
        {{5, 5}, {3, 7}, true},  {{3, 3}, {3, 7}, true}, {{7, 7}, {3, 7}, true}, {{8, 8}, {3, 7}, false},
        {{3, 7}, {7, 9}, false}, {{3, 8}, {7, 9}, true}, {{4, 4}, {4, 4}, true}, {{4, 4}, {5, 5}, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(git_repo::spans_touch(c.a, c.b), c.touch) << c.a.start << "," << c.a.end;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(git_repo::spans_touch(c.b, c.a), c.touch);
    }
}

std::string numbered(int n, std::string const& eol = "\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + eol;
    return s;
}

// The searched text must be present: otherwise find returns npos and replace throws. Only the
// first match is replaced.
std::string replace_line(std::string text, std::string const& from, std::string const& to) {
    auto at = text.find(from);
    return text.replace(at, from.size(), to);
}

// The two letters are git's status codes for the index and the working tree. If reading fails, the
// failure is recorded and an empty diff returned, so callers check the hunk count before they
// index into it.
FileDiff head_diff(std::string const& repo, std::string const& path, char x = 'M', char y = 'M') {
    auto files = git_repo::read_project_diff(repo, {{path, std::nullopt, x, y}}, DiffScope::Head);
    EXPECT_TRUE(files) << files.error().message;
    return files ? files->front() : FileDiff{};
}

struct RepoWithTwoHunks {
    TempDir dir;
    std::string base = numbered(30);
    std::string changed =
        replace_line(replace_line(base, "line 3\n", "line three\n"), "line 25\n", "line 25b\n");
    RepoWithTwoHunks() {
        init_local_repo(dir.path);
        write_file(dir / "f.txt", base);
        commit_all(dir.path, "base");
        write_file(dir / "f.txt", changed);
    }
};

TEST(HunkStaging, StageAndUnstageSingleHunk) {
    RepoWithTwoHunks r;
    auto file = head_diff(r.dir.path, "f.txt");
    ASSERT_EQ(file.hunks.size(), 2u);
    ASSERT_TRUE(git_repo::stage_hunk(r.dir.path, file, 1, false));
    EXPECT_EQ(staged_text(r.dir.path, "f.txt"), replace_line(r.base, "line 25\n", "line 25b\n"));

    auto states = git_repo::hunk_stage_states(r.dir.path, {{"f.txt", std::nullopt, 'M', 'M'}}, {file});
    ASSERT_TRUE(states);
    // States are keyed by file index and hunk index.
    EXPECT_EQ(states->at({0, 0}), HunkStageState::Unstaged);
    EXPECT_EQ(states->at({0, 1}), HunkStageState::Staged);

    // Staging everything first means that taking hunk 0 back out must leave the same index as
    // staging hunk 1 alone did.
    git(r.dir.path, {"add", "f.txt"});
    auto staged =
        git_repo::read_project_diff(r.dir.path, {{"f.txt", std::nullopt, 'M', ' '}}, DiffScope::Staged);
    ASSERT_TRUE(staged);
    ASSERT_TRUE(git_repo::unstage_hunk(r.dir.path, staged->front(), 0));
    EXPECT_EQ(staged_text(r.dir.path, "f.txt"), replace_line(r.base, "line 25\n", "line 25b\n"));
    // Unstaging edits the index and must leave the working file as it was.
    EXPECT_EQ(read_file(r.dir / "f.txt"), r.changed);
}

TEST(HunkStaging, CrlfFileKeepsLineEnds) {
    TempDir dir;
    init_local_repo(dir.path);
    auto base = numbered(12, "\r\n");
    write_file(dir / "w.txt", base);
    commit_all(dir.path, "base");
    write_file(dir / "w.txt", replace_line(base, "line 6\r\n", "line six\r\nextra\r\n"));
    auto file = head_diff(dir.path, "w.txt");
    ASSERT_EQ(file.hunks.size(), 1u);
    // The diff text comes without the carriage return, so the patch has to get it back from
    // elsewhere; the check after staging compares the index with the file byte for byte.
    EXPECT_EQ(file.hunks[0].lines[0].text, "line 2");
    ASSERT_TRUE(git_repo::stage_hunk(dir.path, file, 0, false));
    EXPECT_EQ(staged_text(dir.path, "w.txt"), read_file(dir / "w.txt"));
}

TEST(HunkStaging, NoFinalNewline) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "n.txt", "a\nb");
    commit_all(dir.path, "base");
    write_file(dir / "n.txt", "a\nc");
    auto file = head_diff(dir.path, "n.txt");
    // Both the removed "b" and the added "c" end without a line break, so each has a mark. Without
    // the marks in the patch, the staged text would gain a line break.
    ASSERT_EQ(file.no_newline.size(), 2u);
    ASSERT_TRUE(git_repo::stage_hunk(dir.path, file, 0, false));
    EXPECT_EQ(staged_text(dir.path, "n.txt"), "a\nc");
    ASSERT_TRUE(git_repo::unstage_hunk(dir.path, file, 0));
    EXPECT_EQ(staged_text(dir.path, "n.txt"), "a\nb");
}

TEST(HunkStaging, UntrackedFileStagesWhole) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "s\n");
    commit_all(dir.path, "seed");
    write_file(dir / "u.yml", "one\ntwo\n");
    auto file = head_diff(dir.path, "u.yml", '?', '?');
    // Git's status for an untracked file is two question marks; there is no index entry yet, so
    // its one hunk counts as unstaged.
    auto states = git_repo::hunk_stage_states(dir.path, {{"u.yml", std::nullopt, '?', '?'}}, {file});
    ASSERT_TRUE(states);
    EXPECT_EQ(states->at({0, 0}), HunkStageState::Unstaged);
    ASSERT_TRUE(git_repo::stage_hunk_in_parts(dir.path, file, 0, true));
    EXPECT_EQ(staged_text(dir.path, "u.yml"), "one\ntwo\n");
}

struct PartlyStaged {
    TempDir dir;
    std::string base = numbered(12);
    std::string both = replace_line(replace_line(base, "line 3\n", "line 3x\n"), "line 5\n", "line 5x\n");
    std::string first_only = replace_line(base, "line 3\n", "line 3x\n");
    PartlyStaged() {
        init_local_repo(dir.path);
        write_file(dir / "p.txt", base);
        commit_all(dir.path, "base");
        write_file(dir / "p.txt", first_only);
        git(dir.path, {"add", "p.txt"});
        write_file(dir / "p.txt", both);
    }
};

TEST(HunkStaging, StageInPartsWhenSomeLinesAreStaged) {
    PartlyStaged r;
    auto file = head_diff(r.dir.path, "p.txt");
    ASSERT_EQ(file.hunks.size(), 1u);
    auto states = git_repo::hunk_stage_states(r.dir.path, {{"p.txt", std::nullopt, 'M', 'M'}}, {file});
    ASSERT_TRUE(states);
    EXPECT_EQ(states->at({0, 0}), HunkStageState::Partial);
    EXPECT_FALSE(git_repo::stage_hunk(r.dir.path, file, 0, false));
    ASSERT_TRUE(git_repo::stage_hunk_in_parts(r.dir.path, file, 0, false));
    EXPECT_EQ(staged_text(r.dir.path, "p.txt"), r.both);
    states = git_repo::hunk_stage_states(r.dir.path, {{"p.txt", std::nullopt, 'M', ' '}}, {file});
    EXPECT_EQ(states->at({0, 0}), HunkStageState::Staged);
}

TEST(HunkStaging, UnstageInParts) {
    PartlyStaged r;
    auto file = head_diff(r.dir.path, "p.txt");
    EXPECT_FALSE(git_repo::unstage_hunk(r.dir.path, file, 0));
    ASSERT_TRUE(git_repo::unstage_hunk_in_parts(r.dir.path, file, 0));
    EXPECT_EQ(staged_text(r.dir.path, "p.txt"), r.base);
    EXPECT_EQ(read_file(r.dir / "p.txt"), r.both);
}

TEST(HunkStaging, RefusalsAndFailures) {
    PartlyStaged r;
    auto file = head_diff(r.dir.path, "p.txt");
    auto cut = file;
    // The file's single hunk is also its last, so any omitted line may belong to it and it is
    // refused as too long.
    cut.omitted_lines = 1;
    auto too_long = git_repo::stage_hunk_in_parts(r.dir.path, cut, 0, false);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().message, kHunkTooLong);
    auto skipped = git_repo::stage_hunk_in_parts(r.dir.path, skipped_file("p.txt"), 0, false);
    EXPECT_EQ(skipped.error().message, kHunkNotStageable);
    EXPECT_EQ(git_repo::unstage_hunk(r.dir.path, skipped_file("p.txt"), 0).error().message,
              kHunkNotUnstageable);
    // An empty path list gives an empty result and no error, while a folder that does not exist
    // gives an error.
    EXPECT_TRUE(git_repo::diff_u1_by_path(r.dir.path, {}, false)->empty());
    EXPECT_FALSE(git_repo::diff_u1_by_path(r.dir / "nowhere", {"p.txt"}, false));
}

TEST(HunkStaging, InvalidUtf8HunkIsRefused) {
    TempDir dir;
    init_local_repo(dir.path);
    auto base = numbered(10);
    write_file(dir / "b.txt", base);
    commit_all(dir.path, "base");
    write_file(dir / "b.txt", replace_line(base, "line 5\n", "line \xFF\n"));
    auto file = head_diff(dir.path, "b.txt");
    ASSERT_EQ(file.hunks.size(), 1u);
    // The diff text holds U+FFFD where the byte was; a patch of it would
    // stage other bytes than the file's.
    EXPECT_FALSE(git_repo::build_hunk_patch(file, 0));
    auto staged = git_repo::stage_hunk_in_parts(dir.path, file, 0, false);
    ASSERT_FALSE(staged);
    EXPECT_EQ(staged.error().message, kHunkNotStageable);
    // The refusal must leave the index untouched.
    EXPECT_EQ(staged_text(dir.path, "b.txt"), base);
}

TEST(HunkStaging, FileWithoutUnstagedHunksReadsStaged) {
    RepoWithTwoHunks r;
    auto file = head_diff(r.dir.path, "f.txt");
    // Once everything is staged, the working tree has no difference from the index. The hunks read
    // against HEAD earlier must still each get a state, not be missing from the map.
    git(r.dir.path, {"add", "f.txt"});
    auto states = git_repo::hunk_stage_states(r.dir.path, {{"f.txt", std::nullopt, 'M', ' '}}, {file});
    ASSERT_TRUE(states);
    EXPECT_EQ(states->size(), 2u);
    EXPECT_EQ(states->at({0, 0}), HunkStageState::Staged);
    EXPECT_EQ(states->at({0, 1}), HunkStageState::Staged);
}

}  // namespace
}  // namespace app::collection_git
