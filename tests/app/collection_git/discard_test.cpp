/*
 * Checks discarding changes and adding ignore rules, on real files and repositories.
 * discard_entries moves files that HEAD does not have to the trash and puts the others back to
 * their committed content; its entries mostly come from git_status, so their letters are real. On
 * the ignore side, ignore_pattern turns a path into a rule and append_ignore_line adds a line to a
 * file once, while add_to_gitignore and add_to_info_exclude do this for a repository's two ignore
 * files.
 */
#include "app/collection_git/discard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/collection_git/trash.h"
#include "git_fixture.h"

namespace app::collection_git {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// A repository and a trash of its own under one temporary folder.
struct DiscardFixture : ::testing::Test {
    // Must stay the first member: the ones below are initialised from it, and they are destroyed
    // before it removes the folder.
    TempDir root;
    std::string repo = root / "repo";
    std::string trash = root / "data/Trash";
    // The home trash lies under XDG_DATA_HOME, so pointing it into root keeps the tests out of the
    // user's own trash.
    ScopedEnv data{"XDG_DATA_HOME", root / "data"};

    void SetUp() override {
        fs::create_directories(repo);
        testing::init_repo_with_commit(repo);
    }
    std::vector<GitStatusEntry> status() { return git_status(repo, false)->entries; }
    // Looks the path up in a new status on each call, so the file must be changed before calling.
    // ADD_FAILURE fails the test but lets it run on, as the fatal assertions can't be used in a
    // function that returns a value; the caller then gets an empty entry.
    GitStatusEntry entry(std::string const& path) {
        for (auto const& e : status())
            if (e.path == path) return e;
        ADD_FAILURE() << "no entry " << path;
        return {};
    }
    // The trash holds the file itself under files/ and a record under info/, with the same name
    // plus .trashinfo.
    std::string trashed(std::string const& name) { return trash + "/files/" + name; }
    std::string info(std::string const& name) {
        return testing::read_file(trash + "/info/" + name + ".trashinfo");
    }
};

TEST_F(DiscardFixture, UntrackedFileGoesToTheTrashWithItsRecord) {
    // The blank and the apostrophe must stay as they are in the trashed file's name but be
    // percent-encoded in the record's Path, as %20 and %27.
    testing::write_file(repo + "/new file's.yml", "new\n");
    ASSERT_TRUE(git_repo::discard_entries(repo, {entry("new file's.yml")}));
    EXPECT_FALSE(testing::exists(repo + "/new file's.yml"));
    EXPECT_EQ(testing::read_file(trashed("new file's.yml")), "new\n");
    auto record = info("new file's.yml");
    EXPECT_TRUE(
        record.starts_with("[Trash Info]\nPath=" + trashinfo_path_value(repo) + "/new%20file%27s.yml\n"))
        << record;
    EXPECT_NE(record.find("\nDeletionDate="), std::string::npos);
    EXPECT_TRUE(status().empty());
}

TEST_F(DiscardFixture, SameNameTwiceGetsASecondTrashName) {
    for (int i = 0; i < 2; ++i) {
        testing::write_file(repo + "/n.yml", std::to_string(i));
        ASSERT_TRUE(git_repo::discard_entries(repo, {entry("n.yml")}));
    }
    EXPECT_EQ(testing::read_file(trashed("n.yml")), "0");
    // The second file must not overwrite the first, so it gets a suffix, and its record has to
    // carry the same new name to belong to it.
    EXPECT_EQ(testing::read_file(trashed("n.yml.2")), "1");
    EXPECT_FALSE(info("n.yml.2").empty());
}

TEST_F(DiscardFixture, SymbolicLinkIsTrashedNotItsTarget) {
    testing::write_file(root / "precious.txt", "keep me\n");
    // The target lies outside the repository. Following the link would move a file away that was
    // never part of the change.
    ASSERT_EQ(::symlink((root / "precious.txt").c_str(), (repo + "/link").c_str()), 0);
    ASSERT_TRUE(git_repo::discard_entries(repo, {entry("link")}));
    EXPECT_FALSE(testing::exists(repo + "/link"));
    EXPECT_TRUE(fs::is_symlink(trashed("link")));
    EXPECT_EQ(testing::read_file(root / "precious.txt"), "keep me\n");
}

TEST_F(DiscardFixture, AddedFileIsUntrackedAndTrashed) {
    testing::write_file(repo + "/added.yml", "a\n");
    testing::git(repo, {"add", "added.yml"});
    testing::write_file(repo + "/a.yml", "edited\n");
    // One call gets both kinds: added.yml is in the index but not in HEAD, so there is nothing to
    // restore and it must be unstaged and trashed, while a.yml goes back to its committed text.
    ASSERT_TRUE(git_repo::discard_entries(repo, {entry("added.yml"), entry("a.yml")}));
    EXPECT_TRUE(status().empty());
    EXPECT_TRUE(testing::exists(trashed("added.yml")));
    EXPECT_EQ(testing::read_file(repo + "/a.yml"), "name: a\n");
}

TEST_F(DiscardFixture, StagedRenameRestoresBothPaths) {
    testing::git(repo, {"mv", "a.yml", "b.yml"});
    auto e = entry("b.yml");
    // Only orig_path tells the discard that a.yml has to come back. Undoing b.yml alone would
    // leave the deletion of a.yml behind.
    ASSERT_EQ(e.orig_path, "a.yml");
    ASSERT_TRUE(git_repo::discard_entries(repo, {e}));
    EXPECT_TRUE(status().empty());
    EXPECT_EQ(testing::read_file(repo + "/a.yml"), "name: a\n");
    EXPECT_FALSE(testing::exists(repo + "/b.yml"));
}

TEST_F(DiscardFixture, AlreadyDeletedUntrackedFileIsSkipped) {
    testing::write_file(repo + "/tmp.yml", "x");
    auto e = entry("tmp.yml");
    // The entry is older than this removal, as when a file vanishes between status and discard.
    // Nothing is left to do, and that counts as success.
    fs::remove(repo + "/tmp.yml");
    EXPECT_TRUE(git_repo::discard_entries(repo, {e}));
}

TEST_F(DiscardFixture, RepositoryWithoutCommitsNeverRestores) {
    std::string fresh = root / "fresh";
    fs::create_directories(fresh);
    testing::git(fresh, {"init", "-q"});
    testing::write_file(fresh + "/staged.yml", "s\n");
    testing::write_file(fresh + "/loose.yml", "l\n");
    testing::git(fresh, {"add", "staged.yml"});
    // With no HEAD to restore from, the staged file has to leave the index and go to the trash
    // like the loose one.
    ASSERT_TRUE(git_repo::discard_entries(fresh, git_status(fresh, false)->entries));
    EXPECT_TRUE(git_status(fresh, false)->entries.empty());
    EXPECT_TRUE(testing::exists(trashed("staged.yml")));
    EXPECT_TRUE(testing::exists(trashed("loose.yml")));
}

TEST_F(DiscardFixture, TrashFailureNamesTheFile) {
    testing::write_file(repo + "/x.yml", "x");
    // A file where the Trash folder should be makes trashing impossible.
    testing::write_file(trash, "in the way");
    auto r = git_repo::discard_entries(repo, {entry("x.yml")});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("Failed to trash x.yml: ")) << r.error().message;
    // A failed move must leave the file where it was, since the trash holds no copy of it.
    EXPECT_TRUE(testing::exists(repo + "/x.yml"));
}

TEST(IgnorePattern, Table) {
    struct Case {
        char const* path;
        bool folder;
        char const* want;
    };
    Case const cases[] = {
        {"docs", true, "/docs/"},
        {"docs/", false, "/docs/"},
        {"#notes.yml", false, "/\\#notes.yml"},
        {"!bang", false, "/\\!bang"},
        {"a*b.yml", false, "/a\\*b.yml"},
        {"q?[x]\\y", false, "/q\\?\\[x]\\\\y"},
        {"ends with blank ", false, "/ends with blank\\ "},
        {"in#side", false, "/in#side"},
        {"dir/sub//", false, "/dir/sub/"},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::ignore_pattern(c.path, c.folder), c.want) << c.path;
}

TEST(IgnoreFile, AppendsOnceAndKeepsMode) {
    TempDir dir;
    std::string file = dir / "ignore";
    // The file does not exist yet, so this call has to create it.
    EXPECT_EQ(*git_repo::append_ignore_line(file, "/a"), IgnoreOutcome::Added);
    EXPECT_EQ(testing::read_file(file), "/a\n");
    // "/b" is found in spite of the two \r after it, so line ends do not count in the comparison.
    // The last line has no newline; one must be written before "/c", or the two would merge into
    // "no-newline/c". The old line ends stay as they were.
    testing::write_file(file, "/x\r\n/b\r\r\nno-newline");
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    EXPECT_EQ(*git_repo::append_ignore_line(file, "/b"), IgnoreOutcome::AlreadyPresent);
    EXPECT_EQ(*git_repo::append_ignore_line(file, "/c"), IgnoreOutcome::Added);
    EXPECT_EQ(testing::read_file(file), "/x\r\n/b\r\r\nno-newline\n/c\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(IgnoreFile, BytesThatAreNotUtf8AreKept) {
    TempDir dir;
    std::string file = dir / "ignore";
    // A lone E9 byte is not valid UTF-8. Replacing it while rewriting the file would change the
    // rule so that it no longer matches its file.
    testing::write_file(file, "/caf\xE9\n");
    EXPECT_EQ(*git_repo::append_ignore_line(file, "/n"), IgnoreOutcome::Added);
    EXPECT_EQ(testing::read_file(file), "/caf\xE9\n/n\n");
}

TEST(IgnoreFile, UnreadableFileIsNeverRewritten) {
    TempDir dir;
    // A folder at the file's place cannot be read as a file, also for root.
    fs::create_directories(dir / "ignore/inner");
    // A failed read must end the call. Taking it for an empty file would replace existing rules
    // with the single new line.
    auto r = git_repo::append_ignore_line(dir / "ignore", "/a");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Could not read " + (dir / "ignore") + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(dir / "ignore/inner"));
}

TEST(IgnoreFile, LineBreaksAreRefused) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // A break would split one path into two rules: after "evil" the second line would be a bare *,
    // which ignores everything.
    for (std::string path : {"evil\n*", "cr\rname"}) {
        auto g = git_repo::add_to_gitignore(dir.path, path, false);
        ASSERT_FALSE(g) << path;
        EXPECT_EQ(g.error().message, "A path with a line break can't be an ignore rule");
        EXPECT_FALSE(git_repo::add_to_info_exclude(dir.path, path, false));
    }
    EXPECT_FALSE(testing::exists(dir / ".gitignore"));
    EXPECT_FALSE(git_repo::append_ignore_line(dir / "x", "/a\n/b"));
}

TEST(IgnoreFile, GitignoreAndInfoExcludeTakeEffect) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "#notes.yml", "n\n");
    testing::write_file(dir / "build/out.yml", "o\n");
    EXPECT_EQ(*git_repo::add_to_gitignore(dir.path, "#notes.yml", false), IgnoreOutcome::Added);
    EXPECT_EQ(*git_repo::add_to_gitignore(dir.path, "#notes.yml", false), IgnoreOutcome::AlreadyPresent);
    // Without the info folder the call has to create it, and the default exclude file is gone as
    // well, so the new rule is the only line expected.
    fs::remove_all(dir / ".git/info");
    EXPECT_EQ(*git_repo::add_to_info_exclude(dir.path, "build", true), IgnoreOutcome::Added);
    EXPECT_EQ(testing::read_file(dir / ".git/info/exclude"), "/build/\n");
    auto s = git_status(dir.path, false);
    ASSERT_TRUE(s);
    // Git itself judges the rules: one file hides #notes.yml, the other hides build/, and only the
    // new .gitignore is left as untracked.
    ASSERT_EQ(s->entries.size(), 1u);
    EXPECT_EQ(s->entries[0].path, ".gitignore");
}

}  // namespace
}  // namespace app::collection_git
