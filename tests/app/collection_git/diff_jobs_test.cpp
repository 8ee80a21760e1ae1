/*
 * Checks the jobs that gather the diffs of a working tree, a commit range or a single commit. Each
 * test builds a small repository, runs one job and looks at the files, the number hidden by the
 * cap of 400 and the stage states. Stage states that are present but empty mean that they do not
 * apply, while absent ones mean that reading them failed and the files are still usable.
 */
#include "app/collection_git/diff_jobs.h"

#include <gtest/gtest.h>

#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::commit_all;
using testing::git;
using testing::init_local_repo;
using testing::TempDir;
using testing::write_file;

// Writes the files and returns the status entries that git would list for them. The range test
// ignores the entries and only needs the files.
std::vector<GitStatusEntry> untracked_files(std::string const& dir, int count) {
    std::vector<GitStatusEntry> entries;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.yml", i);
        write_file(dir + "/" + name, "v\n");
        entries.push_back({name, std::nullopt, '?', '?'});
    }
    return entries;
}

TEST(DiffJobs, WorkingTreeReadsAtMost400Entries) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "s\n");
    commit_all(dir.path, "seed");
    auto entries = untracked_files(dir.path, 450);
    auto out = project_diff_job({dir.path, entries, 450, DiffScope::Head, 50, std::nullopt, "", ""});
    ASSERT_TRUE(out) << out.error().message;
    EXPECT_EQ(out->files.size(), 400u);
    EXPECT_EQ(out->hidden, 50u);
    ASSERT_TRUE(out->stage_states);
    // One state for each file here, because each new file is a single hunk.
    EXPECT_EQ(out->stage_states->size(), 400u);
}

TEST(DiffJobs, RangeCountsFilesBeyondTheCap) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "seed", "s\n");
    commit_all(dir.path, "seed");
    untracked_files(dir.path, 400);
    commit_all(dir.path, "four hundred");
    write_file(dir / "one-more.yml", "x\n");
    commit_all(dir.path, "one more");
    // The range holds the last two commits, 400 + 1 = 401 files, so one is hidden. The seed file
    // belongs to HEAD~2 and is not counted.
    auto capped = project_diff_job({dir.path, {}, 0, DiffScope::Head, 0, "HEAD~2..HEAD", "HEAD~2", "HEAD"});
    ASSERT_TRUE(capped) << capped.error().message;
    EXPECT_EQ(capped->files.size(), 400u);
    EXPECT_EQ(capped->hidden, 1u);
    EXPECT_TRUE(capped->stage_states->empty());
    // Exactly 400 files fill the cap without hiding any.
    auto exact = project_diff_job({dir.path, {}, 0, DiffScope::Head, 0, "HEAD~2..HEAD~1", "", ""});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->files.size(), 400u);
    EXPECT_EQ(exact->hidden, 0u);
    EXPECT_FALSE(project_diff_job({dir.path, {}, 0, DiffScope::Head, 0, "nope..HEAD", "", ""}));
}

TEST(DiffJobs, StagedScopeHasNoStageStates) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    commit_all(dir.path, "base");
    write_file(dir / "a.yml", "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    git(dir.path, {"add", "a.yml"});
    write_file(dir / "a.yml", "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\ntwelve\n");
    std::vector<GitStatusEntry> entries{{"a.yml", std::nullopt, 'M', 'M'}};
    auto staged = project_diff_job({dir.path, entries, 1, DiffScope::Staged, 0, std::nullopt, "", ""});
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->stage_states->empty());
    auto head = project_diff_job({dir.path, entries, 1, DiffScope::Head, 0, std::nullopt, "", ""});
    ASSERT_TRUE(head);
    ASSERT_TRUE(head->stage_states);
    // States are counted by hunk, not by file.
    EXPECT_EQ(head->stage_states->size(), head->files.at(0).hunks.size());
}

TEST(DiffJobs, StageStateFailureKeepsTheFiles) {
    TempDir dir;
    // The repository sits one level down, so that "../outside.yml" still lies inside the temporary
    // directory.
    std::string repo = dir / "repo";
    write_file(repo + "/.keep", "");
    init_local_repo(repo);
    // A path the working tree can read but git refuses as outside the repository.
    write_file(dir / "outside.yml", "x\n");
    auto out = project_diff_job(
        {repo, {{"../outside.yml", std::nullopt, 'A', ' '}}, 1, DiffScope::Head, 0, std::nullopt, "", ""});
    ASSERT_TRUE(out) << out.error().message;
    EXPECT_EQ(out->files.at(0).added, 1u);
    EXPECT_FALSE(out->stage_states);
}

TEST(DiffJobs, CommitDiffJob) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\n");
    commit_all(dir.path, "Add a\n\nWith body");
    auto out = commit_diff_job(dir.path, "HEAD");
    ASSERT_TRUE(out.files);
    EXPECT_EQ(out.files->size(), 1u);
    ASSERT_TRUE(out.header);
    EXPECT_EQ(out.header->message, "Add a\n\nWith body");
    // A well-formed hash that names no object leaves both the files and the header unset.
    auto bad = commit_diff_job(dir.path, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_FALSE(bad.files);
    EXPECT_FALSE(bad.header);
}

}  // namespace
}  // namespace app::collection_git
