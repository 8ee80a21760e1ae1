/*
 * Checks how commit messages are split, how a commit's files become list or tree rows, and how
 * commits are searched. The first two are plain functions compared with literal values. The search
 * runs against a real repository with commits on two branches, where the number of hits shows
 * which rule applied.
 */
#include "app/collection_git/history.h"

#include <gtest/gtest.h>

#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::commit_all;
using testing::git;
using testing::init_local_repo;
using testing::TempDir;
using testing::write_file;

TEST(History, SplitCommitMessage) {
    using P = std::pair<std::string, std::string>;
    // The subject keeps its leading blanks and loses its trailing ones, and the empty line before
    // the body is dropped.
    EXPECT_EQ(git_repo::split_commit_message("  Subject \n\nBody line\n"), (P{"  Subject", "Body line"}));
    EXPECT_EQ(git_repo::split_commit_message("  only \t"), (P{"only", ""}));
    EXPECT_EQ(git_repo::split_commit_message(""), (P{"", ""}));
    // A Windows line end counts as one break, so no carriage return stays on the subject.
    EXPECT_EQ(git_repo::split_commit_message("s\r\nb"), (P{"s", "b"}));
}

TEST(History, FileRows) {
    std::vector<CommitFile> files{
        {"b.txt", std::nullopt, 'M'}, {"a/z.txt", std::nullopt, 'A'}, {"a/b/c.txt", std::nullopt, 'D'}};
    using K = CommitFileRowKind;
    // A row holds its kind, the file's index in the input, its text and its depth. Rows are sorted
    // by path while the index still points into the unsorted list: "a/b/c.txt" was third, so it
    // comes first among the files with index 2 at depth 2. Folder rows carry 0 as their index.
    EXPECT_EQ(commit_file_rows(files, true), (std::vector<CommitFileRow>{{K::Folder, 0, "a", 0},
                                                                         {K::Folder, 0, "b", 1},
                                                                         {K::File, 2, "c.txt", 2},
                                                                         {K::File, 1, "z.txt", 1},
                                                                         {K::File, 0, "b.txt", 0}}));
    EXPECT_EQ(commit_file_rows(files, false),
              (std::vector<CommitFileRow>{
                  {K::File, 2, "a/b/c.txt", 0}, {K::File, 1, "a/z.txt", 0}, {K::File, 0, "b.txt", 0}}));
    EXPECT_TRUE(commit_file_rows({}, true).empty());
    // A folder that reopens after another one is listed again; a prefix comes first.
    std::vector<CommitFile> more{
        {"x/1", std::nullopt, 'M'}, {"x", std::nullopt, 'M'}, {"x/y/2", std::nullopt, 'M'}};
    // The file "x" and the folder "x" can both appear, as when a commit turns one into the other,
    // and each gets its own row at depth 0.
    EXPECT_EQ(commit_file_rows(more, true), (std::vector<CommitFileRow>{{K::File, 1, "x", 0},
                                                                        {K::Folder, 0, "x", 0},
                                                                        {K::File, 0, "1", 1},
                                                                        {K::Folder, 0, "y", 1},
                                                                        {K::File, 2, "2", 2}}));
}

TEST(History, SearchCommits) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\n");
    commit_all(dir.path, "Add [login] request");
    write_file(dir / "b.yml", "b\n");
    commit_all(dir.path, "add LOGIN check");
    git(dir.path, {"checkout", "-q", "-b", "side"});
    write_file(dir / "a.yml", "a2\n");
    commit_all(dir.path, "login on side");
    // Main is checked out again, so the hit on side shows that the search is not limited to the
    // current branch.
    git(dir.path, {"checkout", "-q", "main"});

    auto insensitive = git_repo::search_commits(dir.path, "login", false, std::nullopt);
    ASSERT_TRUE(insensitive) << insensitive.error().message;
    EXPECT_EQ(insensitive->size(), 3u);
    // The commit with LOGIN drops out when case counts, leaving two.
    EXPECT_EQ(git_repo::search_commits(dir.path, "login", true, std::nullopt)->size(), 2u);
    EXPECT_EQ(git_repo::search_commits(dir.path, "LOGIN", true, std::nullopt)->size(), 1u);
    // The text is matched literally. As a regular expression the brackets would mean any one of
    // those letters and "login on side" would match too.
    EXPECT_EQ(git_repo::search_commits(dir.path, "[login]", true, std::nullopt)->size(), 1u);
    // Only the first and the third commit touched a.yml.
    EXPECT_EQ(git_repo::search_commits(dir.path, "login", false, "a.yml")->size(), 2u);
    // Text that starts with dashes is searched for and not read as a git option: the call succeeds
    // and finds nothing.
    EXPECT_TRUE(git_repo::search_commits(dir.path, "--nothing", false, std::nullopt)->empty());
    EXPECT_FALSE(git_repo::search_commits(dir / "none", "x", false, std::nullopt));
}

}  // namespace
}  // namespace app::collection_git
