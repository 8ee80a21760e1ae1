// The git question modal: which pending question it shows, its title and
// masking, and what dismissing it ends.
#include <gtest/gtest.h>

#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

struct Prompting : Shell {
    std::shared_ptr<RecordingGit> git = std::make_shared<RecordingGit>();
    Prompting() {
        with([&](VelmorApp& a) { a.git_host = git; });
    }
    std::optional<VelmorApp::GitPrompt> prompt() { return get().git_prompt(); }
};

TEST(KeyDispatchGitPrompt, QuestionsTitlesAndMasking) {
    struct Case {
        char const* question;
        char const* busy;
        char const* title;
        bool masked;
    };
    Case const cases[] = {
        {"Are you sure you want to continue connecting (yes/no)?", "Pulling", "git pull", false},
        {"Username for 'https://host': ", "Pushing", "git push", false},
        {"Password for 'https://me@host': ", "Fetching", "git fetch", true},
        {"Password for 'https://me@host': ", "Committing", "git", true},
        {"username: ", "", "git", true},  // compared case-sensitively
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.question);
        Prompting p;
        p.with([&](VelmorApp&) {
            p.git->credential_question = c.question;
            p.git->busy_label = c.busy;
        });
        auto prompt = p.prompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->title, c.title);
        EXPECT_EQ(prompt->question, c.question);
        EXPECT_EQ(prompt->field.tag(), Tag::GitSecret);
        EXPECT_EQ(prompt->masked, c.masked);
    }
    Prompting none;
    EXPECT_FALSE(none.prompt());
}

TEST(KeyDispatchGitPrompt, FirstPendingQuestionWinsAndDismissEndsIt) {
    Prompting p;
    p.with([&](VelmorApp& a) {
        p.git->sync_state = shell::kSyncAwaitingAnswer;
        p.git->sync_question = "Password: ";
        p.git->credential_question = "Username for 'https://host': ";
        p.git->asks_origin_url = true;
        p.git->sync_url_prompt = true;
        a.boxes.git_remote_url = "https://typed";
        a.focus_field(InputField(Tag::SyncSecret));
    });
    struct Step {
        char const* title;
        Tag field;
        char const* call;
    };
    Step const steps[] = {
        {"git sync", Tag::SyncSecret, "cancel sync"},
        {"git push", Tag::GitSecret, "cancel askpass"},
        {"git push", Tag::GitRemoteUrl, nullptr},
        {"git clone", Tag::SyncRemoteUrl, nullptr},
    };
    p.with([&](VelmorApp&) { p.git->busy_label = "Pushing"; });
    for (auto const& s : steps) {
        SCOPED_TRACE(s.title);
        auto prompt = p.prompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->title, s.title);
        EXPECT_EQ(prompt->field.tag(), s.field);
        p.git->calls.clear();
        p.with([](VelmorApp& a) { a.dismiss_git_prompt(); });
        EXPECT_EQ(p.git->calls, s.call ? std::vector<std::string>{s.call} : std::vector<std::string>{});
        EXPECT_FALSE(p.get().focus.focused_field);
    }
    EXPECT_FALSE(p.prompt());
    // The origin URL typed before is gone, so the question starts empty next time.
    EXPECT_TRUE(p.get().boxes.git_remote_url.empty());
    EXPECT_FALSE(p.git->asks_origin_url);
    EXPECT_FALSE(p.git->sync_url_prompt);
    // With nothing pending, dismissing changes nothing.
    p.with([](VelmorApp& a) { a.dismiss_git_prompt(); });
    EXPECT_TRUE(p.git->calls.empty());
}

TEST(KeyDispatchGitPrompt, SyncUrlQuestionForAPush) {
    Prompting p;
    p.with([&](VelmorApp&) {
        p.git->sync_url_prompt = true;
        p.git->sync_url_push = true;
    });
    auto prompt = p.prompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, "git push");
    EXPECT_EQ(prompt->question, "Git URL of the sync repository:");
    EXPECT_FALSE(prompt->masked);
}

}  // namespace
}  // namespace app::keymap_runtime::testing
