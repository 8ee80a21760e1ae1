/*
 * Checks how classify_git_error turns the text of a failed git command into a short message. The
 * first tests provoke failures with the installed git, so that a change in its wording shows up,
 * and the table adds further wordings as fixed text. A known cause gives one of the constant
 * messages; other text is reduced to its first useful lines.
 */
#include "app/collection_git/git_errors.h"

#include <gtest/gtest.h>

#include "app/collection_git/git_runner.h"
#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

// Returns the error text of a run that is meant to fail. If git succeeds, the test is marked as
// failed and the empty string avoids reading an error that isn't there.
std::string failure_of(platform::Result<std::string> r) {
    EXPECT_FALSE(r.has_value());
    return r ? std::string() : r.error().message;
}

TEST(GitErrors, PushWithoutRemoteFromRealGit) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    // Git words the two cases differently: with a name it can't find the repository "origin",
    // without one it has no push destination. Both must lead to the same message.
    auto text = failure_of(run_git(dir.path, {"push", "origin", "main"}));
    EXPECT_EQ(classify_git_error(text), kNoRemoteMessage) << text;
    auto plain = failure_of(run_git(dir.path, {"push"}));
    EXPECT_EQ(classify_git_error(plain), kNoRemoteMessage) << plain;
}

TEST(GitErrors, RejectedPushFromRealGit) {
    TempDir remote, first, second;
    testing::git(remote.path, {"init", "-q", "--bare", "-b", "main"});
    testing::init_repo_with_commit(first.path);
    testing::git(first.path, {"push", "-q", remote.path, "main"});
    // The clone is made before the first repository pushes again, so the later commit in second
    // does not build on the remote's main and git has to reject its push.
    testing::git(second.path, {"clone", "-q", remote.path, "."});
    testing::write_file(first / "b.yml", "b\n");
    testing::commit_all(first.path, "from first");
    testing::git(first.path, {"push", "-q", remote.path, "main"});
    testing::write_file(second / "c.yml", "c\n");
    testing::commit_all(second.path, "from second");
    auto text = failure_of(run_git(second.path, {"push", "origin", "main"}));
    // Makes sure that the real text contains hint lines, so the classification is tested with them
    // in place.
    EXPECT_NE(text.find("hint:"), std::string::npos) << text;
    EXPECT_EQ(classify_git_error(text), kRejectedPushMessage) << text;
}

TEST(GitErrors, CheckoutBlockedByLocalChangesFromRealGit) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::git(dir.path, {"checkout", "-q", "-b", "other"});
    testing::write_file(dir / "a.yml", "name: other\n");
    testing::commit_all(dir.path, "other");
    testing::git(dir.path, {"checkout", "-q", "main"});
    testing::write_file(dir / "a.yml", "name: local\n");
    auto text = failure_of(run_git(dir.path, {"checkout", "other"}));
    // a.yml differs between the branches and has an uncommitted edit, so git refuses to switch. No
    // constant message fits this cause: the first two lines are kept, and the file name from its
    // own indented line is joined on with one blank.
    EXPECT_EQ(classify_git_error(text),
              "error: Your local changes to the following files would be overwritten by checkout: a.yml")
        << text;
}

TEST(GitErrors, CommitWithoutAnAuthorFromRealGit) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "b.yml", "b\n");
    testing::git(dir.path, {"add", "-A"});
    // The test config names an author; this repository takes none from it.
    testing::git(dir.path, {"config", "user.useConfigOnly", "true"});
    testing::git(dir.path, {"config", "user.name", ""});
    testing::git(dir.path, {"config", "user.email", ""});
    auto text = failure_of(run_git(dir.path, {"commit", "-m", "b"}));
    EXPECT_EQ(classify_git_error(text), kNoIdentityMessage) << text;
    // Ties the two constants together: the message has to contain the commands word for word.
    EXPECT_NE(kNoIdentityMessage.find(kIdentityCommands), std::string_view::npos);
}

TEST(GitErrors, Table) {
    struct Case {
        char const* name;
        std::string text;
        std::string want;
    };
    // Known causes match in any letter case, and a credential problem wins over a rejected push
    // when both appear. Other text loses everything up to the first "failed: " in small letters,
    // so the later one in "error: patch failed: f.txt:1" stays. Empty lines and lines starting
    // with a small "hint:" are then dropped, the rest trimmed, and the first two joined by a
    // blank: "one", "", "  two  ", "three" gives "one two".
    Case const cases[] = {
        {"capital letters", "git fetch failed: fatal: AUTHENTICATION FAILED for 'https://x'",
         std::string(kAuthFailedMessage)},
        {"no username",
         "git push failed: fatal: could not read Username for 'https://h': terminal prompts disabled",
         std::string(kAuthFailedMessage)},
        {"publickey", "git fetch failed: git@h: Permission denied (publickey).",
         std::string(kAuthFailedMessage)},
        {"credentials beat fetch first",
         "git push failed: authentication failed\n ! [rejected] (fetch first)",
         std::string(kAuthFailedMessage)},
        {"no such remote", "git fetch failed: error: No such remote 'x'", std::string(kNoRemoteMessage)},
        {"no remote repository specified",
         "git pull failed: fatal: No remote repository specified.  Please, specify either a URL or a\n"
         "remote name from which new revisions should be fetched.",
         std::string(kNoRemoteMessage)},
        {"non-fast-forward", "git push failed: ! [rejected] main -> main (non-fast-forward)",
         std::string(kRejectedPushMessage)},
        {"no separator", "Could not run git: No such file or directory\n\nsecond\nthird",
         "Could not run git: No such file or directory second"},
        {"only hints", "git pull failed: hint: one\nhint: two\n", ""},
        {"a capital Hint is no hint", "git x failed: Hint: kept\nhint: dropped\nlast", "Hint: kept last"},
        {"capital Failed is no separator", "git merge Failed: x\nFailed: y", "git merge Failed: x Failed: y"},
        {"first separator only",
         "git apply failed: error: patch failed: f.txt:1\nerror: f.txt: patch does not apply",
         "error: patch failed: f.txt:1 error: f.txt: patch does not apply"},
        {"crlf lines", "git x failed: one\r\n\r\n  two  \r\nthree", "one two"},
    };
    // The name is printed when a case fails, as the texts are too alike to tell apart. The case
    // with only hints expects an empty string, so callers can get a message without any text.
    for (auto const& c : cases) EXPECT_EQ(classify_git_error(c.text), c.want) << c.name;
}

}  // namespace
}  // namespace app::collection_git
