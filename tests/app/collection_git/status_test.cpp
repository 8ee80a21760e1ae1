/*
 * Checks how git's status output becomes a GitStatus, at two levels. The parse tests feed fixed
 * text to the parser and need no repository, while the GitStatus tests build real repositories in
 * temporary folders, call git_status on them and look entries up with find and letters. The order
 * of git commands matters in those scenarios, since what is staged, committed or only on disk at
 * the moment of the call decides the two status letters. A closing table pins how a letter pair
 * maps to a GitChangeKind.
 */
#include "app/collection_git/status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

// The result points into s.entries, so it is valid only while s lives and its entries stay
// unchanged. With a repeated path the first entry wins.
GitStatusEntry const* find(GitStatus const& s, std::string const& path) {
    for (auto const& e : s.entries)
        if (e.path == path) return &e;
    return nullptr;
}

// Joins the index letter and the work tree letter in that order, so " M" is an unstaged change and
// "M " a staged one. An absent path gives "missing", which no two-letter expectation can equal, so
// the test fails with a readable value instead of a null dereference.
std::string letters(GitStatus const& s, std::string const& path) {
    auto e = find(s, path);
    return e ? std::string{e->index_status, e->worktree_status} : "missing";
}

// Counts that are not usable numbers leave the field at 0 without losing the branch or upstream:
// "x" is no number, "-1" is negative, and the 23-digit value does not fit in 64 bits. A leading
// plus is accepted, so "+3" reads as 3. A detached head gives no branch at all, while a repository
// without commits still names its branch.
TEST(GitStatusParse, BranchLines) {
    struct Case {
        char const* line;
        std::optional<std::string> branch, upstream;
        std::uint64_t ahead, behind;
        bool gone;
    };
    Case const cases[] = {
        {"main...origin/main [ahead 2, behind 1]", "main", "origin/main", 2, 1, false},
        {"feature", "feature", std::nullopt, 0, 0, false},
        {"main...origin/main [gone]", "main", "origin/main", 0, 0, true},
        {"HEAD (no branch)", std::nullopt, std::nullopt, 0, 0, false},
        {"No commits yet on main", "main", std::nullopt, 0, 0, false},
        {"main...origin/main [ahead +3]", "main", "origin/main", 3, 0, false},
        {"main...origin/main [ahead x]", "main", "origin/main", 0, 0, false},
        {"main...origin/main [ahead -1, behind 99999999999999999999999]", "main", "origin/main", 0, 0, false},
        {"main...origin/main [behind 4]", "main", "origin/main", 0, 4, false},
    };
    for (auto const& c : cases) {
        // A fresh status for each line, so that counts or an upstream set by one case cannot leak
        // into the next.
        GitStatus s;
        parse_branch_line(c.line, s);
        EXPECT_EQ(s.branch, c.branch) << c.line;
        EXPECT_EQ(s.upstream, c.upstream) << c.line;
        EXPECT_EQ(s.ahead, c.ahead) << c.line;
        EXPECT_EQ(s.behind, c.behind) << c.line;
        EXPECT_EQ(s.upstream_gone, c.gone) << c.line;
    }
}

TEST(GitStatusParse, MalformedFieldsAreSkippedOrEmpty) {
    GitStatus s;
    constexpr char kOutput[] = "M\0 M\0?? x\0R  new\0";
    // The length is passed explicitly because the fields are separated by NUL bytes; a view built
    // from the bare pointer would end after the first "M". Subtracting 1 drops the NUL the
    // compiler appends and keeps the one that ends the last field.
    parse_status_output(std::string_view(kOutput, sizeof kOutput - 1), s);
    // "M" is too short; " M" has an empty path; the rename lacks its old path.
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.entries[0].path, "");
    EXPECT_EQ(s.entries[1].path, "x");
    EXPECT_EQ(s.entries[2].path, "new");
    // The output ends where the rename's old path should follow, so the entry is kept with
    // orig_path unset.
    EXPECT_FALSE(s.entries[2].orig_path);
}

TEST(GitStatus, ModifiedAndUntrackedInNewFolder) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "a.yml", "changed\n");
    testing::write_file(dir / "new folder/b.yml", "b\n");
    // Spaces, quotes and a non-ASCII letter in one name: the path must come back exactly as on
    // disk, without the quoting and escapes git uses in its plain listing.
    testing::write_file(dir / "new folder/deeper/c d's \"q\" é.yml", "c\n");
    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->folder, dir.path);
    EXPECT_EQ(s->branch, "main");
    EXPECT_FALSE(s->upstream);
    // Both untracked files are listed one by one; a collapsed "new folder/" entry would give 2
    // entries instead of 3.
    ASSERT_EQ(s->entries.size(), 3u);
    EXPECT_EQ(letters(*s, "a.yml"), " M");
    EXPECT_EQ(letters(*s, "new folder/b.yml"), "??");
    EXPECT_EQ(letters(*s, "new folder/deeper/c d's \"q\" é.yml"), "??");
    EXPECT_EQ(git_repo::change_kind(' ', 'M'), GitChangeKind::Modified);
}

TEST(GitStatus, WithoutBranchFlagNoBranch) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    auto s = git_status(dir.path, false);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->branch);
    // A clean repository is a successful result with no entries, not an error.
    EXPECT_TRUE(s->entries.empty());
}

TEST(GitStatus, RenamesCopiesDeletesAndAdds) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "source.yml", "line one\nline two\nline three\nline four\n");
    testing::write_file(dir / "gone.yml", "bye\n");
    testing::commit_all(dir.path, "more");
    // Git reports only renames by default; this setting makes it look for copies too, without
    // which copy.yml would show up as a plain added file.
    testing::git(dir.path, {"config", "status.renames", "copies"});
    testing::git(dir.path, {"mv", "a.yml", "renamed.yml"});
    // A copy is found from a source that changes in the same status.
    testing::write_file(dir / "copy.yml", "line one\nline two\nline three\nline four\n");
    testing::write_file(dir / "source.yml", "line one\nline two\nline three\nline four\nfive\n");
    testing::git(dir.path, {"add", "copy.yml", "source.yml"});
    testing::git(dir.path, {"rm", "-q", "gone.yml"});
    testing::write_file(dir / "added.yml", "new\n");
    testing::git(dir.path, {"add", "added.yml"});
    // Written again after the add, so the staged text and the file on disk differ. That gives both
    // letters of "AM": added in the index, modified in the work tree.
    testing::write_file(dir / "added.yml", "new and changed\n");

    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    auto renamed = find(*s, "renamed.yml");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->index_status, 'R');
    EXPECT_EQ(renamed->orig_path, "a.yml");
    // The old path is carried in orig_path of the rename and must not appear as an entry of its
    // own.
    EXPECT_FALSE(find(*s, "a.yml"));
    auto copy = find(*s, "copy.yml");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->index_status, 'C');
    EXPECT_EQ(copy->orig_path, "source.yml");
    // Copies have no kind of their own and are grouped with renames.
    EXPECT_EQ(git_repo::change_kind('C', ' '), GitChangeKind::Renamed);
    EXPECT_EQ(letters(*s, "source.yml"), "M ");
    EXPECT_EQ(letters(*s, "gone.yml"), "D ");
    EXPECT_EQ(letters(*s, "added.yml"), "AM");
    EXPECT_EQ(git_repo::change_kind('A', 'M'), GitChangeKind::Added);
}

TEST(GitStatus, WorkTreeRenameOfIntentToAddFileTakesItsOldPath) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    std::string text = "name: a\nlines: [1, 2, 3]\n";
    testing::write_file(dir / "old.yml", text);
    testing::commit_all(dir.path, "old");
    // Renamed behind git's back, so the index still holds old.yml.
    std::filesystem::rename(dir / "old.yml", dir / "new.yml");
    // With -N git records only that the path will be added, not its content. The missing old.yml
    // and the new file are then paired between index and work tree, which puts the R in the second
    // letter rather than the first. Without this step new.yml would be untracked and old.yml
    // deleted, giving two entries.
    testing::git(dir.path, {"add", "-N", "new.yml"});

    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->entries.size(), 1u) << letters(*s, ".yml");
    EXPECT_EQ(s->entries[0].path, "new.yml");
    EXPECT_EQ(s->entries[0].worktree_status, 'R');
    EXPECT_EQ(s->entries[0].orig_path, "old.yml");
}

// The merge runs on main, so "ours" is main and "theirs" is feature. A file deleted on feature but
// changed on main is "UD"; one deleted on main but changed on feature is "DU". A file changed on
// both sides is "UU", and one created on both with different text is "AA".
TEST(GitStatus, UnmergedKindsFromRealConflicts) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "both.yml", "base\n");
    testing::write_file(dir / "del_theirs.yml", "base\n");
    testing::write_file(dir / "del_ours.yml", "base\n");
    testing::commit_all(dir.path, "base");
    testing::git(dir.path, {"checkout", "-q", "-b", "feature"});
    testing::write_file(dir / "both.yml", "feature\n");
    testing::write_file(dir / "added.yml", "feature\n");
    testing::write_file(dir / "del_ours.yml", "feature change\n");
    testing::git(dir.path, {"rm", "-q", "del_theirs.yml"});
    testing::commit_all(dir.path, "feature");
    testing::git(dir.path, {"checkout", "-q", "main"});
    testing::write_file(dir / "both.yml", "main\n");
    testing::write_file(dir / "added.yml", "main\n");
    testing::write_file(dir / "del_theirs.yml", "main change\n");
    testing::git(dir.path, {"rm", "-q", "del_ours.yml"});
    testing::commit_all(dir.path, "main");
    // The merge has to stop with conflicts, so this goes through git_raw, whose exit code can be
    // checked.
    EXPECT_NE(testing::git_raw(dir.path, {"merge", "feature"}).code, 0);

    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(letters(*s, "both.yml"), "UU");
    EXPECT_EQ(letters(*s, "added.yml"), "AA");
    EXPECT_EQ(letters(*s, "del_theirs.yml"), "UD");
    EXPECT_EQ(letters(*s, "del_ours.yml"), "DU");
    // Each path touched by the merge conflicts, so no cleanly merged entry may turn up here.
    for (auto const& e : s->entries)
        EXPECT_EQ(git_repo::change_kind(e.index_status, e.worktree_status), GitChangeKind::Conflicted)
            << e.path;
}

TEST(GitStatus, IgnoredFilesAreNotListedAndSubmodulesAre) {
    TempDir sub, dir;
    testing::init_repo_with_commit(sub.path);
    testing::init_repo_with_commit(dir.path);
    // Git refuses local file transport for submodule clones by default; the -c option allows it
    // for this one command.
    testing::git(dir.path, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.path, "mod"});
    // Committed first, so that the submodule's status below comes from the edit inside it and not
    // from its own addition.
    testing::commit_all(dir.path, "add submodule");
    testing::write_file(dir / ".gitignore", "*.log\n");
    testing::write_file(dir / "debug.log", "x\n");
    testing::write_file(dir / "mod/a.yml", "changed inside\n");
    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    // The change to mod/a.yml is reported on the submodule's path, not on the file within.
    EXPECT_EQ(letters(*s, "mod"), " M");
    EXPECT_EQ(letters(*s, ".gitignore"), "??");
    EXPECT_FALSE(find(*s, "debug.log"));
}

TEST(GitStatus, NonUtf8NameGetsReplacementCharacter) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // The byte E9 followed by "g" is not valid UTF-8. Only that byte is replaced, by the three
    // bytes EF BF BD of U+FFFD, and the rest of the name is kept.
    testing::write_file(dir / "l\xE9gacy.yml", "x\n");
    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->entries.size(), 1u);
    EXPECT_EQ(s->entries[0].path, "l\xEF\xBF\xBDgacy.yml");
}

TEST(GitStatus, UpstreamCountsAndGoneFromRealRemote) {
    TempDir remote, dir, other;
    testing::git(remote.path, {"init", "-q", "--bare", "-b", "main"});
    testing::init_repo_with_commit(dir.path);
    testing::git(dir.path, {"remote", "add", "origin", remote.path});
    testing::git(dir.path, {"push", "-q", "-u", "origin", "main"});
    testing::git(other.path, {"clone", "-q", remote.path, "."});
    testing::write_file(other / "x.yml", "x\n");
    testing::commit_all(other.path, "remote side");
    testing::git(other.path, {"push", "-q", "origin", "main"});
    // Status compares with the local copy of origin/main, so the commit pushed from the other
    // clone counts as behind only after a fetch. Fetching without merging leaves the branches
    // apart: 1 commit there, 2 here.
    testing::git(dir.path, {"fetch", "-q"});
    testing::write_file(dir / "l1.yml", "1\n");
    testing::commit_all(dir.path, "local 1");
    testing::write_file(dir / "l2.yml", "2\n");
    testing::commit_all(dir.path, "local 2");

    auto s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->branch, "main");
    EXPECT_EQ(s->upstream, "origin/main");
    EXPECT_EQ(s->ahead, 2u);
    EXPECT_EQ(s->behind, 1u);
    EXPECT_FALSE(s->upstream_gone);

    testing::git(dir.path, {"checkout", "-q", "-b", "topic"});
    testing::git(dir.path, {"push", "-q", "-u", "origin", "topic"});
    // Deleting through push also removes the local origin/topic reference, while the branch's
    // upstream setting stays. The upstream name is therefore still reported, together with the
    // gone flag.
    testing::git(dir.path, {"push", "-q", "origin", "--delete", "topic"});
    s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->upstream, "origin/topic");
    EXPECT_TRUE(s->upstream_gone);
}

TEST(GitStatus, NoCommitsYetAndDetachedHead) {
    TempDir fresh, dir;
    testing::git(fresh.path, {"init", "-q", "-b", "trunk"});
    // The branch name is known before the first commit exists, whereas the detached head further
    // down has commits but no branch.
    auto s = git_status(fresh.path, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->branch, "trunk");
    EXPECT_FALSE(s->upstream);

    testing::init_repo_with_commit(dir.path);
    testing::git(dir.path, {"checkout", "-q", "--detach"});
    s = git_status(dir.path, true);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->branch);
}

// A folder inside a repository does not count as a root, only the top folder does. In a folder
// without a repository git_status fails rather than returning an empty status.
TEST(GitStatus, RepoRootOnlyAtTheTop) {
    TempDir dir, plain;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "sub/x.yml", "x\n");
    EXPECT_EQ(git_repo::repo_root(dir.path), dir.path);
    EXPECT_FALSE(git_repo::repo_root(dir / "sub"));
    EXPECT_FALSE(git_repo::repo_root(plain.path));
    EXPECT_FALSE(git_status(plain.path, true));
}

// Conflict pairs are recognised first: "AA" and "DD" count as conflicts although they contain no
// U. A deletion in the work tree outranks what the index says, so "MD" and "RD" are Deleted, while
// a later modification does not: "AM" stays Added and "RM" stays Renamed. A type change, "T ", is
// treated as Modified.
TEST(GitChangeKind, LetterPairs) {
    struct Case {
        char x, y;
        GitChangeKind kind;
    };
    using K = GitChangeKind;
    Case const cases[] = {
        {'M', ' ', K::Modified},   {' ', 'M', K::Modified},   {'M', 'M', K::Modified},
        {'A', ' ', K::Added},      {'A', 'M', K::Added},      {'R', ' ', K::Renamed},
        {'R', 'M', K::Renamed},    {' ', 'D', K::Deleted},    {'D', ' ', K::Deleted},
        {'?', '?', K::Untracked},  {'U', 'U', K::Conflicted}, {'A', 'A', K::Conflicted},
        {'D', 'D', K::Conflicted}, {'A', 'U', K::Conflicted}, {'U', 'A', K::Conflicted},
        {'D', 'U', K::Conflicted}, {'U', 'D', K::Conflicted}, {'T', ' ', K::Modified},
        {'M', 'D', K::Deleted},    {' ', 'A', K::Added},      {'R', 'D', K::Deleted},
        {'C', 'M', K::Renamed},
    };
    for (auto const& c : cases)
        EXPECT_EQ(git_repo::change_kind(c.x, c.y), c.kind) << "'" << c.x << c.y << "'";
}

}  // namespace
}  // namespace app::collection_git
