/*
 * Runs the diff readers on real repositories in temporary folders. read_project_diff gets status
 * entries and a scope, and its results are expected in the order of those entries, which is why
 * the tests index them directly. The commit, range and stash readers get no entries and take the
 * paths from git. Each test builds a state with git and file writes, then checks counts and hunks,
 * or what becomes of files that are missing, binary, conflicted or beyond the line budget.
 */
#include "app/collection_git/diff_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::commit_all;
using testing::git;
using testing::init_local_repo;
using testing::TempDir;
using testing::write_file;

// x and y are the two letters of git's short status, index first and worktree second: ' ' and 'M'
// mean an unstaged change, '?' twice an untracked file. Writing entries by hand lets a test pass
// files that git would not report, such as unchanged or missing ones.
GitStatusEntry entry(std::string path, char x, char y) { return {std::move(path), std::nullopt, x, y}; }

TEST(DiffRead, ProjectDiffScopes) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "one\ntwo\nthree\n");
    write_file(dir / "b.yml", "b\n");
    commit_all(dir.path, "base");
    // One edit is staged and another is not, so each scope has its own counts: the index replaces
    // "two" (1 added, 1 removed), the worktree then adds "four" (1 added, 0 removed), and against
    // HEAD both add up to 2 added and 1 removed.
    write_file(dir / "a.yml", "one\nTWO\nthree\n");
    git(dir.path, {"add", "a.yml"});
    write_file(dir / "a.yml", "one\nTWO\nthree\nfour\n");
    write_file(dir / "new.yml", "n1\nn2\nn3");
    std::vector<GitStatusEntry> entries{entry("a.yml", 'M', 'M'), entry("new.yml", '?', '?'),
                                        entry("b.yml", ' ', ' ')};

    auto head = git_repo::read_project_diff(dir.path, entries, DiffScope::Head);
    ASSERT_TRUE(head) << head.error().message;
    ASSERT_EQ(head->size(), 3u);
    EXPECT_EQ((*head)[0].path, "a.yml");
    EXPECT_EQ((*head)[0].added, 2u);
    EXPECT_EQ((*head)[0].removed, 1u);
    // The untracked file is all added, numbered from 1, without a final newline.
    auto const& n = (*head)[1];
    // Plain git diff has no section for an untracked file, so this hunk has to be built from the
    // file's content, with the kind of header git writes for a new file.
    ASSERT_EQ(n.hunks.size(), 1u);
    EXPECT_EQ(n.hunks[0].header, "@@ -0,0 +1,3 @@");
    EXPECT_EQ(n.hunks[0].lines.back().new_line, 3u);
    EXPECT_EQ(n.added, 3u);
    // A file without a section is empty, not skipped.
    EXPECT_TRUE((*head)[2].hunks.empty());
    EXPECT_FALSE((*head)[2].skipped);

    auto staged = git_repo::read_project_diff(dir.path, entries, DiffScope::Staged);
    ASSERT_TRUE(staged);
    EXPECT_EQ((*staged)[0].added, 1u);
    EXPECT_TRUE((*staged)[1].hunks.empty());  // untracked files are not synthesized for the index

    auto unstaged = git_repo::read_project_diff(dir.path, entries, DiffScope::Unstaged);
    ASSERT_TRUE(unstaged);
    EXPECT_EQ((*unstaged)[0].added, 1u);
    EXPECT_EQ((*unstaged)[0].removed, 0u);
    // An untracked file is a worktree change, so it is built for this scope as it is for Head.
    EXPECT_EQ((*unstaged)[1].added, 3u);

    // No entries must mean no files. A git diff without any path would cover the whole repository
    // instead.
    EXPECT_TRUE(git_repo::read_project_diff(dir.path, {}, DiffScope::Head)->empty());
}

TEST(DiffRead, UntrackedBinaryEmptyAndUnreadable) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "x\n");
    commit_all(dir.path, "seed");
    // The explicit length keeps the bytes after the zero; without it the string would end at "ab"
    // and the file would be plain text.
    write_file(dir / "blob.bin", std::string("ab\0cd", 5));
    write_file(dir / "empty.yml", "");
    auto files = git_repo::read_project_diff(
        dir.path, {entry("blob.bin", '?', '?'), entry("empty.yml", '?', '?')}, DiffScope::Head);
    ASSERT_TRUE(files);
    EXPECT_TRUE((*files)[0].binary);
    EXPECT_TRUE((*files)[0].hunks.empty());
    EXPECT_TRUE((*files)[1].hunks.empty());
    EXPECT_EQ((*files)[1].added, 0u);

    // A file gone since the status was read (a save's temporary file renamed
    // meanwhile) keeps its place with nothing to show; one still there that
    // cannot be read as a file fails the diff.
    auto missing = git_repo::read_project_diff(
        dir.path, {entry(".folder.yml.tmp-1-2", '?', '?'), entry("empty.yml", '?', '?')}, DiffScope::Head);
    ASSERT_TRUE(missing) << missing.error().message;
    ASSERT_EQ(missing->size(), 2u);
    EXPECT_EQ((*missing)[0].path, ".folder.yml.tmp-1-2");
    EXPECT_TRUE((*missing)[0].hunks.empty());
    EXPECT_EQ((*missing)[0].added, 0u);
    // A named pipe exists but is no regular file, and opening one for reading can block until a
    // writer appears, so the reader has to refuse it and name the path instead of waiting.
    ASSERT_EQ(::mkfifo((dir / "pipe.yml").c_str(), 0600), 0);
    auto special = git_repo::read_project_diff(dir.path, {entry("pipe.yml", '?', '?')}, DiffScope::Head);
    ASSERT_FALSE(special);
    EXPECT_TRUE(special.error().message.starts_with("Could not read pipe.yml: ")) << special.error().message;
}

TEST(DiffRead, LinksReadAsTheirTargets) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "x\n");
    commit_all(dir.path, "seed");
    // Reading /dev/zero never reaches an end, so neither link may be followed. The untracked link
    // shows its target path as text, which is also what git stores for a link; the conflicted link
    // gives no blocks and does not fail the diff.
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.yml").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "both.yml").c_str()), 0);
    auto files = git_repo::read_project_diff(
        dir.path, {entry("zero.yml", '?', '?'), entry("both.yml", 'U', 'U')}, DiffScope::Head);
    ASSERT_TRUE(files) << files.error().message;
    ASSERT_EQ((*files)[0].hunks.size(), 1u);
    EXPECT_EQ((*files)[0].hunks[0].lines.at(0).text, "/dev/zero");
    EXPECT_TRUE((*files)[1].conflicts.empty());
}

TEST(DiffRead, RepositoryWithoutCommits) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\nb\n");
    git(dir.path, {"add", "a.yml"});
    // Before the first commit there is no HEAD to compare with, yet the staged file must still
    // come out as wholly added.
    auto files = git_repo::read_project_diff(dir.path, {entry("a.yml", 'A', ' ')}, DiffScope::Head);
    ASSERT_TRUE(files) << files.error().message;
    EXPECT_EQ((*files)[0].added, 2u);
    EXPECT_EQ((*files)[0].hunks.at(0).header, "@@ -0,0 +1,2 @@");
}

TEST(DiffRead, ConflictedEntriesGetBlocks) {
    TempDir dir;
    init_local_repo(dir.path);
    // No real merge is needed: the letters of the entry mark the file as conflicted, and the
    // blocks come from the markers in the worktree file. The text after the closing marker becomes
    // theirs_label.
    write_file(dir / "c.yml", "x\n<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> other\n");
    auto files = git_repo::read_project_diff(
        dir.path, {entry("c.yml", 'U', 'U'), entry("gone.yml", 'A', 'A')}, DiffScope::Head);
    ASSERT_TRUE(files) << files.error().message;
    ASSERT_EQ((*files)[0].conflicts.size(), 1u);
    EXPECT_EQ((*files)[0].conflicts[0].theirs_label, "other");
    EXPECT_TRUE((*files)[0].hunks.empty());
    // An unreadable conflicted file is no failure.
    EXPECT_TRUE((*files)[1].conflicts.empty());
}

TEST(DiffRead, ReadBudgetSkipsLaterFiles) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "x\n");
    commit_all(dir.path, "seed");
    std::string big;
    // Each file is 100 lines over the limit of 2000 for one file. The first 15 files keep 15 *
    // 2000 = 30000 lines, which leaves nothing for the sixteenth.
    for (int i = 0; i < 2100; ++i) big += "line " + std::to_string(i) + "\n";
    std::vector<GitStatusEntry> entries;
    for (int f = 0; f < 16; ++f) {
        auto name = "f" + std::to_string(f) + ".txt";
        write_file(dir / name, big);
        entries.push_back(entry(name, '?', '?'));
    }
    write_file(dir / "c.yml", "<<<<<<< a\nx\n=======\ny\n>>>>>>> b\n");
    entries.push_back(entry("c.yml", 'U', 'U'));
    entries.push_back(entry("seed", ' ', ' '));
    auto files = git_repo::read_project_diff(dir.path, entries, DiffScope::Head);
    ASSERT_TRUE(files) << files.error().message;
    for (int f = 0; f < 15; ++f) {
        EXPECT_EQ((*files)[f].hunks.at(0).lines.size(), 2000u);
        EXPECT_EQ((*files)[f].added, 2100u);
        EXPECT_EQ((*files)[f].omitted_lines, 100u);
    }
    // A skipped file reports 0 added lines, unlike a cut file, which still counts all 2100.
    EXPECT_TRUE((*files)[15].skipped);
    EXPECT_EQ((*files)[15].added, 0u);
    // With the budget spent, conflict blocks are still read, and the unchanged file is empty
    // rather than skipped because nothing of it was left out.
    EXPECT_EQ((*files)[16].conflicts.size(), 1u);
    EXPECT_FALSE((*files)[17].skipped);
}

TEST(DiffRead, CommitDiffCapsFilesAndKeepsOddNames) {
    TempDir dir;
    init_local_repo(dir.path);
    for (int i = 0; i < 450; ++i) write_file(dir / ("d/f" + std::to_string(i) + ".txt"), "v\n");
    // Together with the 450 others this makes 451 files, of which 400 are kept. Git lists paths in
    // byte order, so "caf" comes before "d/" and is not cut off. By default git would quote and
    // escape the two bytes of the accented letter; the plain name must come out.
    write_file(dir / "caf\xC3\xA9 #1.yml", "x\n");
    commit_all(dir.path, "many");
    auto sha = testing::git(dir.path, {"rev-parse", "HEAD"});
    // Git ends its output with a newline, which must not become part of the revision.
    sha.pop_back();
    auto files = git_repo::commit_diff(dir.path, sha);
    ASSERT_TRUE(files) << files.error().message;
    EXPECT_EQ(files->size(), 400u);
    EXPECT_EQ(files->front().path, "caf\xC3\xA9 #1.yml");

    // An id that names no object is an error, not an empty list of files.
    EXPECT_FALSE(git_repo::commit_diff(dir.path, "0000000000000000000000000000000000000000"));
}

TEST(DiffRead, RenameWithOddCharactersAndInvalidUtf8) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "old name.yml", "a\nb\nc\nd\ne\n");
    write_file(dir / "bytes.txt", "ok\n");
    commit_all(dir.path, "base");
    // The new name contains " -> ", the text git puts between the two names of a rename in its
    // short status, so splitting there would give a wrong path. The result lists the rename under
    // its new name only.
    git(dir.path, {"mv", "old name.yml", "n\xC3\xABw -> name.yml"});
    write_file(dir / "bytes.txt", "ok\n\xFF\xFE bad\n");
    write_file(dir / "q\"uote.yml", "x\n");
    commit_all(dir.path, "rename");
    auto files = git_repo::range_diff(dir.path, "HEAD~1..HEAD");
    ASSERT_TRUE(files) << files.error().message;
    std::vector<std::string> paths;
    for (auto const& f : *files) paths.push_back(f.path);
    // The quoted name is dropped; the rest come through.
    EXPECT_EQ(paths, (std::vector<std::string>{"bytes.txt", "n\xC3\xABw -> name.yml"}));
    // FF and FE can't occur in UTF-8, and each becomes one U+FFFD, so the line is valid text with
    // the rest of it unchanged.
    EXPECT_EQ((*files)[0].hunks.at(0).lines.back().text, "\xEF\xBF\xBD\xEF\xBF\xBD bad");
}

TEST(DiffRead, HugeCommitKeepsTheBudget) {
    TempDir dir;
    init_local_repo(dir.path);
    std::string huge;
    for (int i = 0; i < 100000; ++i) huge += std::to_string(i) + "\n";
    write_file(dir / "huge.txt", huge);
    write_file(dir / "small.txt", "s\n");
    commit_all(dir.path, "huge");
    auto files = git_repo::commit_diff(dir.path, "HEAD");
    ASSERT_TRUE(files) << files.error().message;
    ASSERT_EQ(files->size(), 2u);
    // The output has to be read to its end even though little of it is stored: all 100000 lines
    // are counted, 2000 kept and 98000 omitted, and small.txt after them is still found.
    EXPECT_EQ((*files)[0].hunks.at(0).lines.size(), 2000u);
    EXPECT_EQ((*files)[0].added, 100000u);
    EXPECT_EQ((*files)[0].omitted_lines, 98000u);
    EXPECT_EQ((*files)[1].added, 1u);
}

TEST(DiffRead, ManyPathsAndInvalidUtf8Names) {
    TempDir dir;
    init_local_repo(dir.path);
    std::vector<GitStatusEntry> entries;
    for (int i = 0; i < 120; ++i) {
        auto name = "m" + std::to_string(i) + ".yml";
        write_file(dir / name, "v\n");
        entries.push_back(entry(name, ' ', 'M'));
    }
    write_file(dir / "bad\xFF.yml", "v\n");
    commit_all(dir.path, "base");
    for (auto const& e : entries) write_file(dir / e.path, "w\n");
    write_file(dir / "bad\xFF.yml", "w\n");
    // Status and diff both read the name with the invalid byte replaced.
    entries.push_back(entry("bad\xEF\xBF\xBD.yml", ' ', 'M'));
    auto files = git_repo::read_project_diff(dir.path, entries, DiffScope::Unstaged);
    ASSERT_TRUE(files) << files.error().message;
    // 120 plain names and the one with the replaced byte make 121. Each must find its own one-line
    // change, so no path may get lost however the list is handed to git.
    ASSERT_EQ(files->size(), 121u);
    for (auto const& f : *files) EXPECT_EQ(f.added, 1u) << f.path;

    // An untracked file has to be opened by name, and the name with the replacement character does
    // not exist on disk. That must be reported as an error, not as the empty result of a file that
    // has vanished, since the real file is still there.
    write_file(dir / "new\xFE.yml", "n\n");
    auto untracked =
        git_repo::read_project_diff(dir.path, {entry("new\xEF\xBF\xBD.yml", '?', '?')}, DiffScope::Head);
    ASSERT_FALSE(untracked);
    EXPECT_TRUE(untracked.error().message.starts_with("Could not read new")) << untracked.error().message;
}

TEST(DiffRead, StashWithUntrackedFiles) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\n");
    commit_all(dir.path, "base");
    write_file(dir / "a.yml", "b\n");
    write_file(dir / "u.yml", "u\n");
    // With -u the stash also takes untracked files. Git keeps those in a separate parent of the
    // stash commit, so comparing the stash with its base alone would miss u.yml.
    git(dir.path, {"stash", "push", "-u", "-q"});
    auto files = git_repo::stash_diff(dir.path, 0);
    ASSERT_TRUE(files) << files.error().message;
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].path, "a.yml");
    EXPECT_EQ((*files)[1].path, "u.yml");
    // Only stash 0 exists, so a higher index has to fail.
    EXPECT_FALSE(git_repo::stash_diff(dir.path, 5));
}

TEST(DiffRead, LineCounts) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\n");
    write_file(dir / "b.bin", std::string("\0\1", 2));
    commit_all(dir.path, "base");
    write_file(dir / "a.yml", "a\nb\nc\n");
    write_file(dir / "b.bin", std::string("\0\2", 2));
    auto counts = git_repo::diff_paths(dir.path);
    // b.bin changed too, but git prints dashes instead of counts for a binary file, so it gets no
    // entry.
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts["a.yml"], (std::pair<std::uint64_t, std::uint64_t>(2, 0)));
    // The map comes back without an error value, so a folder that can't be read looks the same as
    // one without changes.
    EXPECT_TRUE(git_repo::diff_paths(dir / "missing").empty());

    // The length of 26 keeps the zero bytes that end each record. The record with dashes and the
    // one without tabs are dropped, blanks around a number are accepted, and the second record for
    // "x" replaces the first, which leaves 3 and 4.
    auto parsed = git_repo::parse_numstat_z(std::string("1\t2\tx\0-\t-\tbin\0 3 \t4\tx\0bad\0", 26));
    EXPECT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed["x"], (std::pair<std::uint64_t, std::uint64_t>(3, 4)));
}

}  // namespace
}  // namespace app::collection_git
