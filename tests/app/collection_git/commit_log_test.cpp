/*
 * Checks how git log output becomes commit data. The first tests feed hand-built records to the
 * parsers, including short, malformed and overflowing ones. The later tests build small
 * repositories in temporary directories and run the functions that call git there, covering
 * merges, renames, a repository without commits and one with a lost object. The expected counts in
 * those tests follow from the order in which the commits are made.
 */
#include "app/collection_git/commit_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/collection_git/git_errors.h"
#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::commit_all;
using testing::git;
using testing::init_local_repo;
using testing::TempDir;
using testing::write_file;

// The control character that stands between the fields of one log record.
constexpr char US = '\x1f';

// Puts separators only between fields, so an empty last field leaves a trailing separator while a
// missing one leaves none. The record tests rely on that difference.
std::string line(std::vector<std::string> const& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? std::string(1, US) : "") + fields[i];
    return out;
}

TEST(CommitLog, RefLabels) {
    struct Case {
        char const* field;
        std::vector<RefLabel> want;
    };
    // A slash is what marks a remote branch, so a local "feature/x" is labelled as one too, and
    // origin/HEAD is dropped. Items split at a comma followed by a space, which keeps "v1,x" as
    // one tag and leaves a blank item to be skipped.
    Case const cases[] = {
        {"HEAD -> main, origin/main, origin/HEAD, tag: release",
         {{"main", RefKind::Head}, {"origin/main", RefKind::RemoteBranch}, {"release", RefKind::Tag}}},
        {"HEAD", {{"HEAD", RefKind::Head}}},
        {"feature/x", {{"feature/x", RefKind::RemoteBranch}}},
        {"dev,  , tag: v1,x", {{"dev", RefKind::Branch}, {"v1,x", RefKind::Tag}}},
        {"", {}},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::parse_ref_labels(c.field), c.want) << c.field;
}

TEST(CommitLog, GraphLines) {
    // Commits m, o, r, t and u are kept. Five fields are enough, since r has no field for refs,
    // while the four-field "short" record and the blank line are dropped. A seventh field, like
    // "extra" in u, is ignored.
    std::string out = line({"m", "p1 p2", "Merge", "Ann", "1700000000", "HEAD -> main"}) + "\r\n" +
                      line({"o", "a  b\tc", "Octopus", "Bo", "+5", ""}) + "\n" +
                      line({"r", "", "Root", "Cy", "-20"}) + "\n" + line({"short", "", "s", "x"}) + "\n\n" +
                      line({"t", "", "s", "x", "12ab"}) + "\n" +
                      line({"u", "", "s", "x", "99999999999999999999", "tag: v", "extra"});
    auto commits = git_repo::parse_graph_log(out);
    ASSERT_EQ(commits.size(), 5u);
    EXPECT_EQ(commits[0].parents, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(commits[0].time, 1700000000);
    EXPECT_EQ(commits[0].refs, (std::vector<RefLabel>{{"main", RefKind::Head}}));
    // A run of spaces or a tab counts as one gap between parents, so "a  b\tc" gives three names
    // and no empty ones.
    EXPECT_EQ(commits[1].parents, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(commits[1].time, 5);
    EXPECT_TRUE(commits[2].parents.empty());
    EXPECT_EQ(commits[2].time, -20);
    EXPECT_TRUE(commits[2].refs.empty());
    // A time that is not wholly a number ("12ab") or does not fit in 64 bits (the long run of
    // nines) becomes 0; the commit itself is kept.
    EXPECT_EQ(commits[3].time, 0);
    EXPECT_EQ(commits[4].time, 0);
    EXPECT_EQ(commits[4].refs, (std::vector<RefLabel>{{"v", RefKind::Tag}}));
}

TEST(CommitLog, HistoryLinesKeepTagsOnly) {
    // History records have the email as a field of their own, ahead of the time. From the refs
    // only named tags are taken, so "tag: " with nothing after it adds no entry, and the
    // four-field record is dropped.
    auto commits = git_repo::parse_history_log(
        line({"s", "Subject", "Ann", "ann@x", "10", "HEAD -> main, tag: v1, origin/main, tag: , tag: v2"}) +
        "\n" + line({"bad", "x", "y", "z"}));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].email, "ann@x");
    EXPECT_EQ(commits[0].tags, (std::vector<std::string>{"v1", "v2"}));
}

TEST(CommitLog, HeaderFilesTotalsAuthors) {
    // The message is the last field and takes all the text after the fourth separator, so a
    // separator inside the body is kept. White space around the whole message is trimmed.
    auto header = git_repo::parse_commit_header(
        line({"abc", "Ann", "a@x", "77", "  Subject\n\nBody with " + std::string(1, US) + " kept\n"}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->time, 77);
    EXPECT_EQ(header->message, "Subject\n\nBody with \x1f kept");
    // Without a time field there is no header; with one but no message, as on the next line, the
    // header is valid and its message is empty.
    EXPECT_FALSE(git_repo::parse_commit_header(line({"abc", "Ann", "a@x"})));
    EXPECT_EQ(git_repo::parse_commit_header(line({"abc", "Ann", "a@x", "5\n"}))->message, "");

    // A rename gives the old path first and the new one second, and its score is cut down to the
    // letter R. A copy with a single path uses that path and has no old name. Lines with no status
    // or no path are skipped.
    auto files = git_repo::parse_name_status("R087\told.yml\tnew.yml\nM\tm.yml\nC\tonly.yml\n\tx\nD\n");
    EXPECT_EQ(files, (std::vector<CommitFile>{{"new.yml", "old.yml", 'R'},
                                              {"m.yml", std::nullopt, 'M'},
                                              {"only.yml", std::nullopt, 'C'}}));

    // Additions are 3 + 10 = 13 and deletions 1 + 0 = 1. A line whose numbers cannot both be read
    // counts for nothing: if half of it counted, the 1 in line c would make the deletions 2.
    EXPECT_EQ(git_repo::parse_numstat_totals("3\t1\ta\n-\t-\tbin\n10\t0\tb\n+\t1\tc\n+2\tx\td\n"),
              (std::pair<std::uint64_t, std::uint64_t>(13, 1)));

    std::string log = line({"Me", "ME@example.com"}) + "\n" + line({"Pat", "pat@x.org"}) + "\n" +
                      line({"Patricia", "PAT@x.org"}) + "\n" + line({"NoMail", ""}) + "\nno separator\n" +
                      line({"Quinn", "q@x"});
    // The user's own address and repeated addresses are matched without regard to case, and the
    // first spelling of a repeated author wins, so Pat stays and Patricia goes. Lines without an
    // email or a separator are skipped.
    EXPECT_EQ(git_repo::parse_log_authors(log, "me@example.com", 8),
              (std::vector<CommitAuthor>{{"Pat", "pat@x.org"}, {"Quinn", "q@x"}}));
    // An empty own address excludes nobody, and a limit of 0 still gives one author.
    EXPECT_EQ(git_repo::parse_log_authors(log, "", 0), (std::vector<CommitAuthor>{{"Me", "ME@example.com"}}));
}

TEST(CommitLog, SummaryDetails) {
    EXPECT_EQ(join_summary_details("Pulled", "  \n "), "Pulled");
    // Details that are not blank are appended exactly as they are, with their outer white space.
    EXPECT_EQ(join_summary_details("Pulled", " out\n"), "Pulled\x1e out\n");
    // Only the first separator splits the text; a later one stays inside the details.
    EXPECT_EQ(split_summary_details("Pulled\x1e out\x1e more"),
              (std::pair<std::string, std::optional<std::string>>("Pulled", " out\x1e more")));
    EXPECT_EQ(split_summary_details("plain").second, std::nullopt);
}

std::string head_sha(std::string const& dir) {
    auto s = git(dir, {"rev-parse", "HEAD"});
    // Drops the newline that git prints after the hash.
    return s.substr(0, s.size() - 1);
}

TEST(CommitLog, RealHistoryWithMergesAndOctopus) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "a\n");
    commit_all(dir.path, "root");
    auto root = head_sha(dir.path);
    for (std::string b : {"b1", "b2", "b3"}) {
        // Each branch starts from main, which is still at the root commit, and adds a file of its
        // own, so the merges below cannot conflict.
        git(dir.path, {"checkout", "-q", "-b", b, "main"});
        write_file(dir / (b + ".yml"), b + "\n");
        commit_all(dir.path, "on " + b);
    }
    git(dir.path, {"checkout", "-q", "main"});
    // Without --no-ff, main would simply move forward to b1 and there would be no merge commit to
    // count.
    git(dir.path, {"merge", "-q", "--no-ff", "-m", "merge b1", "b1"});
    git(dir.path, {"merge", "-q", "--no-ff", "-m", "octopus", "b2", "b3"});
    git(dir.path, {"tag", "v1"});
    auto commits = git_repo::graph_log(dir.path, 100);
    // The root, three branch commits and two merges make six. The octopus has three parents: the
    // former main, b2 and b3.
    ASSERT_EQ(commits.size(), 6u);
    EXPECT_EQ(commits[0].subject, "octopus");
    EXPECT_EQ(commits[0].parents.size(), 3u);
    EXPECT_EQ(commits[0].author, "Local Tester");
    EXPECT_EQ(commits[0].refs, (std::vector<RefLabel>{{"main", RefKind::Head}, {"v1", RefKind::Tag}}));
    EXPECT_EQ(commits.back().sha, root);
    EXPECT_TRUE(commits.back().parents.empty());
    EXPECT_EQ(git_repo::graph_log(dir.path, 2).size(), 2u);

    auto history = git_repo::history_log(dir.path, 3);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].tags, (std::vector<std::string>{"v1"}));
    EXPECT_EQ(history[0].email, "local@example.com");

    auto sha = head_sha(dir.path);
    auto header = git_repo::commit_header(dir.path, sha);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->message, "octopus");
    // Against the first parent only.
    auto files = git_repo::commit_files(dir.path, sha);
    // b1.yml is missing from the list because the first parent already had it from the earlier
    // merge.
    EXPECT_EQ(files, (std::vector<CommitFile>{{"b2.yml", std::nullopt, 'A'}, {"b3.yml", std::nullopt, 'A'}}));
    EXPECT_FALSE(git_repo::commit_header(dir.path, "nope"));
    EXPECT_TRUE(git_repo::commit_files(dir.path, "nope").empty());
    // The root has no parent to compare with, yet its one line counts as added.
    EXPECT_EQ(git_repo::commit_line_totals(dir.path, root), (std::pair<std::uint64_t, std::uint64_t>(1, 0)));

    EXPECT_TRUE(git_repo::log_authors(dir.path, 300, 8).empty());  // only the user's own address
    EXPECT_FALSE(git_repo::head_log_failure(dir.path));
}

TEST(CommitLog, PathHistoryFollowsRenames) {
    TempDir dir;
    init_local_repo(dir.path);
    write_file(dir / "a.yml", "name: a\nline 2\nline 3\n");
    commit_all(dir.path, "one");
    write_file(dir / "other.yml", "o\n");
    commit_all(dir.path, "unrelated");
    git(dir.path, {"mv", "a.yml", "b c.yml"});
    commit_all(dir.path, "rename");
    write_file(dir / "b c.yml", "name: a\nline 2\nline 3\nline 4\n");
    commit_all(dir.path, "edit");
    auto commits = git_repo::graph_commits(dir.path, "b c.yml", 50);
    ASSERT_TRUE(commits) << commits.error().message;
    // Three of the four commits remain: "unrelated" touches only other.yml, and "one" is reached
    // through the old name a.yml.
    ASSERT_EQ(commits->size(), 3u);
    EXPECT_EQ((*commits)[0].subject, "edit");
    EXPECT_EQ((*commits)[2].subject, "one");
    EXPECT_EQ((*commits)[0].parents, (std::vector<std::string>{(*commits)[1].sha}));
    EXPECT_TRUE((*commits)[2].parents.empty());
}

TEST(CommitLog, EmptyAndBrokenRepositories) {
    TempDir dir;
    init_local_repo(dir.path);
    // Git log itself fails on a branch without commits. That case is expected to come back as
    // success with an empty list, with or without a path, and not as an error.
    auto all = git_repo::graph_commits(dir.path, std::nullopt, 400);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->empty());
    auto path = git_repo::graph_commits(dir.path, "a.yml", 400);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->empty());
    EXPECT_FALSE(git_repo::head_log_failure(dir.path));
    EXPECT_TRUE(git_repo::history_log(dir.path, 10).empty());

    // HEAD names a commit whose object is gone: the unfiltered graph fails
    // with the classified message.
    git(dir.path, {"commit", "-q", "--allow-empty", "-m", "lost"});
    auto sha = head_sha(dir.path);
    // A newly made commit is stored as a loose object, in a directory named after the first two
    // digits of its hash and a file named after the rest.
    std::filesystem::remove(dir / (".git/objects/" + sha.substr(0, 2) + "/" + sha.substr(2)));
    auto broken = git_repo::graph_commits(dir.path, std::nullopt, 400);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message, classify_git_error("git log failed: fatal: bad object HEAD"));
    EXPECT_EQ(git_repo::head_log_failure(dir.path), broken.error().message);
}

}  // namespace
}  // namespace app::collection_git
