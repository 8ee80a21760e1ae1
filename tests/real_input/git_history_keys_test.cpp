// The History tab of the git panel driven by the keyboard: Home and End go
// to their own end of the list, also before any row is selected.
#include <cstdlib>

#include "send_steps.h"

namespace real_input {
namespace {

// The shell stops an && chain at the first command that fails, so zero means that every git
// command in the line succeeded.
bool history_git(std::string const& line) { return std::system(line.c_str()) == 0; }

class RealInputGitHistoryKeys : public ::testing::Test {
protected:
    void SetUp() override {
        folder = put_orders_collection(root.path());
        // Name and email are passed with each command, so commits need no git identity set on the
        // machine; the trailing space lets a subcommand be appended directly.
        std::string const q =
            "git -C '" + folder.string() + "' -c user.name=Ann -c user.email=ann@example.com ";
        ASSERT_TRUE(history_git(q + "init -q -b main && " + q + "add -A && " + q + "commit -q -m first"));
        // Each round writes different text to the file, because a commit without changes would
        // fail; with "first" this makes three commits.
        for (char const* subject : {"second", "third"}) {
            put_file(folder / "notes.txt", subject);
            ASSERT_TRUE(history_git(q + "add -A && " + q + "commit -q -m " + subject));
        }
    }
    TempDir root;
    fs::path folder;
};

TEST_F(RealInputGitHistoryKeys, HomeAndEndReachTheirOwnEndWithNothingSelected) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().git.status.has_value(); }, 20s)) << "no status read";
    ASSERT_TRUE(w.click("git-tab-history")) << "no History tab";
    // Waiting for the bounds of row 2, the last of the three, makes sure the list is laid out
    // before a key is pressed.
    ASSERT_TRUE(w.wait_for(
        [&] {
            auto const& g = w.model().git;
            return g.history_tab && g.history_loaded && g.history.size() == 3 && w.bounds("git-commit-2");
        },
        20s))
        << "the three commits are not listed";
    ASSERT_FALSE(w.model().focus.focused_field) << "a text field keeps the keyboard";
    ASSERT_FALSE(w.model().git.history_selection);

    // Rows count from 0 with the newest commit on top, so "third" is row 0 and "first" is row 2.
    struct Step {
        char const* key;
        std::size_t row;
        char const* subject;
    };
    // The first Home is pressed with nothing selected.
    Step const steps[] = {{"Home", 0, "third"}, {"End", 2, "first"}, {"Home", 0, "third"}};
    for (auto const& s : steps) {
        ASSERT_TRUE(w.tap(s.key));
        // An empty selection equals no row, so a key that selects nothing fails here after 5
        // seconds.
        EXPECT_TRUE(w.wait_for([&] { return w.model().git.history_selection == s.row; }, 5s))
            << s.key << " left the selection on "
            << (w.model().git.history_selection ? std::to_string(*w.model().git.history_selection) : "none");
        EXPECT_EQ(w.model().git.history[s.row].subject, s.subject);
    }
    if (auto img = w.read_back()) RealWindow::save_png("real-input-git-history-keys", *img);
}

}  // namespace
}  // namespace real_input
