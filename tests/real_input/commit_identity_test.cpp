// A commit from the git panel on a machine where git knows no author: the
// panel says what is missing and the commands that set it, not git's raw
// "Author identity unknown" text.
#include <cstdlib>

#include "app/collection_git/git_errors.h"
#include "send_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

// Runs a shell command line; whether it exited with 0.
bool run(std::string const& line) { return std::system(line.c_str()) == 0; }

// Sets an environment variable for the test's life, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(char const* name, std::optional<std::string> value) : name_(name) {
        if (char const* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    char const* name_;
    std::optional<std::string> old_;
};

class RealInputCommitIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        folder = put_orders_collection(root.path());
        // The repository's first commit is the test's, made with an author
        // of its own; the window's git then finds none anywhere.
        std::string const q = "'" + folder.string() + "'";
        ASSERT_TRUE(run("git -C " + q + " init -q -b main && git -C " + q + " add -A && git -C " + q +
                        " -c user.name=Setup -c user.email=setup@example.com commit -q -m init"));
        put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders?page=2", 1);
        put_file(home.path() / "gitconfig", "[user]\n\tuseConfigOnly = true\n[commit]\n\tgpgsign = false\n");
        for (char const* name : {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME",
                                 "GIT_COMMITTER_EMAIL", "EMAIL", "GIT_DIR", "GIT_WORK_TREE"})
            env.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
        env.push_back(std::make_unique<ScopedEnv>("GIT_CONFIG_GLOBAL", (home.path() / "gitconfig").string()));
        env.push_back(std::make_unique<ScopedEnv>("GIT_CONFIG_NOSYSTEM", "1"));
        env.push_back(std::make_unique<ScopedEnv>("HOME", home.path().string()));
    }
    TempDir root;
    TempDir home;
    fs::path folder;
    std::vector<std::unique_ptr<ScopedEnv>> env;
};

TEST_F(RealInputCommitIdentity, ACommitWithoutAnAuthorSaysHowToSetOne) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "List orders"));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for(
        [&] {
            auto const& s = w.model().git.status;
            return s && !s->entries.empty();
        },
        20s))
        << "the change is not listed";
    auto message = w.window().bounds_of(platform::ui::ElementId(
        "field", static_cast<std::int64_t>(InputField(Tag::GitCommitMessage).element_number())));
    ASSERT_TRUE(message) << "no commit message field";
    w.click_at({message->origin.x + 20, message->origin.y + message->size.height / 2});
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::GitCommitMessage); }));
    ASSERT_TRUE(w.type("Show the second page"));
    ASSERT_TRUE(w.click("git-commit")) << "no Commit button";
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().git.notice.text.has_value() && !w.model().git.busy_label; }, 20s));
    // The status read that follows the commit redraws the panel when it lands.
    auto const git_quiet = [&] {
        auto const& g = w.model().git;
        return !g.refresh_in_flight && !g.refresh_requested && !g.light_refresh_requested;
    };
    ASSERT_TRUE(w.wait_for(git_quiet, 20s));
    auto const& notice = *w.model().git.notice.text;
    EXPECT_TRUE(w.model().git.notice.is_error);
    EXPECT_EQ(notice.find("Author identity unknown"), std::string::npos) << notice;
    EXPECT_NE(notice.find("git config --global user.name"), std::string::npos) << notice;
    EXPECT_NE(notice.find("git config --global user.email"), std::string::npos) << notice;
    EXPECT_TRUE(drawn(w, "user.email")) << "the way to set it is not drawn";
    EXPECT_EQ(w.model().git.message, "Show the second page") << "the typed message was lost";
    EXPECT_TRUE(on_screen(w, "real-input-commit-identity"));

    // The way on: the commands, ready to paste into a terminal.
    ASSERT_TRUE(w.click("git-notice-copy-identity")) << "no Copy Commands button";
    char* copied = SDL_GetClipboardText();
    std::string const clipboard = copied ? copied : "";
    SDL_free(copied);
    EXPECT_EQ(clipboard, app::collection_git::kIdentityCommands);
    // Ends with no git read still running to answer a window that is gone.
    EXPECT_TRUE(w.wait_for(git_quiet, 20s));
}

}  // namespace
}  // namespace real_input
