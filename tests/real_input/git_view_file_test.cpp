// A changed request opened from the git panel with "view file" as the entry
// click, while the commit graph page is in front: the request's tab comes to
// the front with the request as the folder now holds it.
#include <cstdlib>

#include "real_steps.h"

namespace real_input {
namespace {

// Runs the line through the shell, so commands chained with && stop at the first that fails, and
// the result is true only when the whole chain exits with 0.
bool view_git(std::string const& line) { return std::system(line.c_str()) == 0; }

class RealInputGitViewFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        folder = put_orders_collection(root.path());
        // The identity is passed on the command line, so the commit does not depend on a git
        // configuration on the machine. The trailing space lets each subcommand be appended
        // directly.
        std::string const q =
            "git -C '" + folder.string() + "' -c user.name=Ann -c user.email=ann@example.com ";
        ASSERT_TRUE(view_git(q + "init -q -b main && " + q + "add -A && " + q + "commit -q -m first"));
        // Written after the commit, so it shows up as an uncommitted change; the test waits for
        // exactly one entry and clicks git-entry-0.
        put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders?changed=1", 1);
        // Must be on disk before the test constructs its window, which is expected to start with
        // this entry click.
        put_file(app::storage::root::settings_file(root.path()),
                 "{" + app::storage::load_testing::header("velmor-settings") +
                     R"(, "onboarding_done": true, "starter_collection_seeded": true,)"
                     R"( "git_panel": {"entry_click": "view_file"}})");
    }
    TempDir root;
    fs::path folder;
};

TEST_F(RealInputGitViewFile, TheChangedRequestComesToTheFrontOverTheGraphPage) {
    RealWindow w(root.path());
    if (!w.error.empty()) VELMOR_NO_WINDOW(w.error);
    ASSERT_TRUE(w.loaded()) << w.error;
    ASSERT_EQ(w.model().settings.git_panel.entry_click, domain::persistence::GitEntryClick::view_file);
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for(
        [&] {
            auto const& s = w.model().git.status;
            return s && s->entries.size() == 1 && w.bounds("git-entry-0") && w.bounds("git-history-button");
        },
        20s))
        << "no changed file and no commit in the git panel";
    ASSERT_TRUE(w.click("git-history-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().pages.git_graph_page_active; }, 5s)) << "no graph page";

    ASSERT_TRUE(w.click("git-entry-0"));
    ASSERT_TRUE(w.wait_for(
        [&] {
            // The tab list is checked for being empty before the active tab is read. The changed=1
            // query was never committed, so a match means the request came from the working file.
            auto const& v = w.model();
            return !v.pages.git_graph_page_active && !v.tabs.tabs.empty() &&
                   v.active_tab().request.url == "http://127.0.0.1:9/orders?changed=1";
        },
        5s))
        << "the request did not come to the front";
    // The model can switch before the page is laid out, so the button's bounds are awaited
    // separately.
    EXPECT_TRUE(w.wait_for([&] { return w.bounds("send-button").has_value(); }, 5s)) << "no request page";
    if (auto img = w.read_back()) RealWindow::save_png("real-input-git-view-file", *img);
}

}  // namespace
}  // namespace real_input
