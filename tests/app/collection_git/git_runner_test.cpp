/*
 * Runs the git runners against real repositories and checks the exact text they return or report.
 * Most tests build a TempDir repository through the fixture, call one runner and compare either
 * its value or its error message. Two of them install a git alias that runs a script, which lets a
 * child of git print the environment it was given. Others cover the joining of the two output
 * streams, the fetch summary and the second attempt made when a patch does not apply.
 */
#include "app/collection_git/git_runner.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/collection_git/askpass.h"
#include "app/collection_git/git_text.h"
#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

TEST(GitRunner, NotARepositoryGivesGitsOwnMessage) {
    TempDir dir;
    auto r = run_git(dir.path, {"status"});
    ASSERT_FALSE(r);
    // The prefix names the subcommand, and what follows is git's own error text.
    EXPECT_TRUE(r.error().message.starts_with("git status failed: fatal: not a git repository"))
        << r.error().message;
    // Git ends its message with a line break, which the runner has to strip.
    EXPECT_FALSE(r.error().message.ends_with("\n"));
}

TEST(GitRunner, SilentFailureIsUnknownError) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // rev-parse -q exits 1 and prints nothing.
    auto r = git_repo::run_git_trimmed(dir.path, {"rev-parse", "--verify", "-q", "no-such-ref"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "git rev-parse failed: unknown error");
}

TEST(GitRunner, MissingFolderCannotRunGit) {
    // The child cannot enter its working folder, so git never runs. The message therefore has the
    // "Could not run git" form with the system's error text, not the "git status failed" form.
    auto r = run_git("/nonexistent/velmor/folder", {"status"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Could not run git: No such file or directory");
}

TEST(GitRunner, LongErrorIsCutAtCharactersNotBytes) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    std::string name;
    // Each character takes two bytes, so the name is 400 characters but 800 bytes. Git repeats the
    // name in its error, which makes the detail longer than the limit being tested.
    for (int i = 0; i < 400; ++i) name += "\xC3\xA9";  // é
    auto r = run_git(dir.path, {"checkout", name});
    ASSERT_FALSE(r);
    std::string_view detail = r.error().message;
    constexpr std::string_view kPrefix = "git checkout failed: ";
    ASSERT_TRUE(detail.starts_with(kPrefix));
    detail.remove_prefix(kPrefix.size());
    // A cut in the middle of a two-byte character would leave invalid UTF-8.
    EXPECT_TRUE(is_valid_utf8(detail));
    EXPECT_EQ(first_chars(detail, 1000).size(), detail.size());
    // Together with the next line this pins the length to exactly 300 characters: taking 299 loses
    // something, taking 300 loses nothing. A cut at 300 bytes would leave well under 299
    // characters of this text and fail here.
    EXPECT_EQ(first_chars(detail, 299).size() < detail.size(), true);
    EXPECT_EQ(first_chars(detail, 300).size(), detail.size());
}

TEST(GitRunner, OutputIsUntrimmedAndTrimmedVariantTrims) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    EXPECT_EQ(*run_git(dir.path, {"rev-parse", "--abbrev-ref", "HEAD"}), "main\n");
    EXPECT_EQ(*git_repo::run_git_trimmed(dir.path, {"rev-parse", "--abbrev-ref", "HEAD"}), "main");
}

TEST(GitRunner, ArgumentsReachGitWhole) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // Quotes, a dollar sign, backticks and a double space would each be changed if a shell read
    // the command line, so an unchanged subject shows that the argument arrived as one piece.
    std::string message = "it's a \"quoted\" $HOME `message` with  spaces";
    ASSERT_TRUE(run_git(dir.path, {"commit", "--allow-empty", "-q", "-m", message}));
    EXPECT_EQ(*git_repo::run_git_trimmed(dir.path, {"log", "-1", "--pretty=%s"}), message);
}

TEST(GitRunner, ArgumentWithNulIsRefusedNotCut) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // The explicit length 9 keeps the NUL and the text after it (4 + 1 + 4); built from the
    // literal alone, the string would end at "kept".
    auto r = run_git(dir.path, {"commit", "--allow-empty", "-q", "-m", std::string("kept\0lost", 9)});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Could not run git: a command line may not contain NUL bytes");
    // The last commit is still the fixture's, so no commit with the shortened message "kept" was
    // made.
    EXPECT_EQ(*git_repo::run_git_trimmed(dir.path, {"log", "-1", "--pretty=%s"}), "First");
}

TEST(GitRunner, InvalidUtf8OutputIsReplaced) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "bad\xFF.yml", "x");
    auto r = run_git(dir.path, {"ls-files", "-z", "--others"});
    ASSERT_TRUE(r);
    // The single bad byte becomes U+FFFD, three bytes in UTF-8. With -z git ends each name with
    // NUL and does not quote it, and that final NUL must survive in the untrimmed output.
    EXPECT_EQ(*r, std::string("bad\xEF\xBF\xBD.yml") + '\0');
}

TEST(GitRunner, ChildSeesFixedEnvironment) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // git's own var command shows what a child of git would see.
    testing::write_file(dir / "env.sh", "#!/bin/sh\nprintf '%s|%s' \"$LC_ALL\" \"$GIT_TERMINAL_PROMPT\"\n");
    // An alias starting with "!" is run by the shell from the top folder of the repository, so the
    // relative script path resolves.
    testing::git(dir.path, {"config", "alias.showenv", "!sh ./env.sh"});
    EXPECT_EQ(*run_git(dir.path, {"showenv"}), "C|0");
}

// What each runner starts git with, as a child of that git sees it:
// --no-optional-locks and --literal-pathspecs show in the environment git
// hands its children, -c core.longpaths=true in their configuration; the
// askpass variables come only with a session.
TEST(GitRunner, EachRunnerStartsGitWithItsOwnOptions) {
    using testing::ScopedEnv;
    // Whatever the machine's session holds, this test decides.
    ScopedEnv no_git_askpass("GIT_ASKPASS", std::nullopt), no_ssh_askpass("SSH_ASKPASS", std::nullopt),
        no_require("SSH_ASKPASS_REQUIRE", std::nullopt), no_socket("VELMOR_ASKPASS_SOCKET", std::nullopt),
        no_locks("GIT_OPTIONAL_LOCKS", std::nullopt), no_literal("GIT_LITERAL_PATHSPECS", std::nullopt);
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // Prints seven fields split by six bars, so an unset variable shows as an empty field. In
    // "0|1|true||||" the last four, the askpass ones, are empty; in "0|1|||||" the long-path
    // setting is empty as well.
    testing::write_file(dir / "env.sh",
                        "#!/bin/sh\nprintf '%s|%s|%s|%s|%s|%s|%s' \"$GIT_OPTIONAL_LOCKS\" "
                        "\"$GIT_LITERAL_PATHSPECS\" \"$(git config core.longpaths)\" \"$GIT_ASKPASS\" "
                        "\"$SSH_ASKPASS\" \"$SSH_ASKPASS_REQUIRE\" \"$VELMOR_ASKPASS_SOCKET\"\n");
    testing::git(dir.path, {"config", "alias.showenv", "!sh ./env.sh"});
    AskpassSession session;
    session.exe = "/opt/velmor/velmor";
    session.socket_path = "/run/velmor/askpass.sock";
    // Holds the last four fields with their leading bars: the program for GIT_ASKPASS and again
    // for SSH_ASKPASS, the "force" requirement, and the socket. Appended to "0|1|" it leaves the
    // third field empty, which is what the remote runner gives.
    std::string const bridge = "|/opt/velmor/velmor|/opt/velmor/velmor|force|/run/velmor/askpass.sock";
    struct Case {
        char const* name;
        std::function<platform::Result<std::string>()> run;
        std::string want;
    } const cases[] = {
        {"run_git", [&] { return run_git(dir.path, {"showenv"}); }, "0|1|true||||"},
        {"run_git with a session", [&] { return run_git(dir.path, {"showenv"}, &session); },
         "0|1|true" + bridge},
        {"run_git_trimmed", [&] { return git_repo::run_git_trimmed(dir.path, {"showenv"}); }, "0|1|true||||"},
        {"run_git_remote", [&] { return git_repo::run_git_remote(dir.path, {"showenv"}); }, "0|1|||||"},
        {"run_git_remote with a session",
         [&] { return git_repo::run_git_remote(dir.path, {"showenv"}, &session); }, "0|1|" + bridge},
    };
    for (auto const& c : cases) {
        auto got = c.run();
        ASSERT_TRUE(got) << c.name << ": " << got.error().message;
        EXPECT_EQ(*got, c.want) << c.name;
    }
}

TEST(GitRunner, RemoteOutputJoinsStreams) {
    struct Case {
        char const* name;
        std::string out, err, want;
    };
    // The streams are joined by exactly one line break, whether or not the first already ends with
    // one, and the end of the result is trimmed. An error stream of blanks adds nothing: "a\n"
    // with "  \n" gives "a".
    Case const cases[] = {
        {"both", "a", "b\n", "a\nb"},
        {"blank error", "a\n", "  \n", "a"},
        {"error only", "", "one line\n", "one line"},
        {"out ends with break", "a\n", "b", "a\nb"},
        {"nothing", "", "", ""},
    };
    for (auto const& c : cases) EXPECT_EQ(combine_remote_output(c.out, c.err), c.want) << c.name;
}

TEST(GitRunner, RemoteRunnerCarriesFetchSummary) {
    TempDir remote, work, other;
    testing::git(remote.path, {"init", "-q", "--bare", "-b", "main"});
    testing::init_repo_with_commit(work.path);
    // The bare repository gets main from one clone, while the other has never fetched. Its first
    // fetch must therefore report a new branch.
    testing::git(work.path, {"remote", "add", "origin", remote.path});
    testing::git(work.path, {"push", "-q", "origin", "main"});
    testing::git(other.path, {"init", "-q", "-b", "main"});
    testing::git(other.path, {"remote", "add", "origin", remote.path});
    auto r = git_repo::run_git_remote(other.path, {"fetch", "origin"});
    ASSERT_TRUE(r) << r.error().message;
    // Git writes the fetch summary to its error stream, so it is found here only if a successful
    // remote run returns that stream too.
    EXPECT_NE(r->find("[new branch]"), std::string::npos) << *r;
    auto bad = git_repo::run_git_remote(other.path, {"fetch", "nowhere"});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("git fetch failed: fatal: 'nowhere' does not appear"));
}

TEST(GitRunner, ApplyPatchRetriesIgnoringWhiteSpace) {
    TempDir dir;
    testing::git(dir.path, {"init", "-q", "-b", "main"});
    testing::write_file(dir / "f.txt", "one\n  two\nthree\n");
    testing::commit_all(dir.path, "base");
    // The context line's indentation differs from the file: only the
    // white-space-blind retry applies it.
    std::string patch = "--- a/f.txt\n+++ b/f.txt\n@@ -1,3 +1,3 @@\n one\n-    two\n+    TWO\n three\n";
    // With --cached the patch goes to the index and leaves the file alone, so the check below
    // reads the staged diff.
    auto r = git_repo::apply_patch(dir.path, patch, {"--cached"});
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_NE(testing::git(dir.path, {"diff", "--cached"}).find("TWO"), std::string::npos);

    // No line of the file reads "nothing", so ignoring white space cannot help and git's error has
    // to come back.
    auto bad =
        git_repo::apply_patch(dir.path, "--- a/f.txt\n+++ b/f.txt\n@@ -1,1 +1,1 @@\n-nothing\n+here\n", {});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("git apply failed: error: patch failed: f.txt:1"))
        << bad.error().message;
}

}  // namespace
}  // namespace app::collection_git
